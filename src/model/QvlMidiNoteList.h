#pragma once
// The notes the plugin is sounding, kept for the editor's info line ("D2 => D3 / C3 => E3 - G3").
//
// Thread rules: editor thread only. The engine does not touch this list: the plugin layer
// passes what it plays through its own hand-over queue, and the editor applies it here.
#include <cstdint>
#include <string>
#include <vector>

namespace krelto {

struct TMidiNoteItem {
  int32_t InputNote = 0;    // the trigger note, or the pass-through note
  int32_t OutputNote = 0;   // the note sent to the host
  int32_t NotePosition = 0; // chord-note position 0..4; 0 for pass-through notes
  int32_t Velocity = 0;
};

class TMidiNoteList {
 public:
  // Two triggers sounding the same output note are two entries when duplicates are allowed.
  bool AllowDuplicates = false;

  int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
  const TMidiNoteItem& operator[](int32_t Index) const {
    return FItems.at(static_cast<size_t>(Index));
  }
  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }

  // Without AllowDuplicates an entry with the same OutputNote is returned unchanged.
  // The reference stays valid until the next change of the list.
  TMidiNoteItem& AddNote(int32_t InputNote, int32_t OutputNote, int32_t Velocity,
                         int32_t NotePosition);
  int32_t IndexOfOutputNote(int32_t Note) const noexcept;
  // Removes every entry of the input note at once, delayed note-offs included.
  bool RemoveByInputNote(int32_t Note);
  void Clear() noexcept { FItems.clear(); }

  // Grouped by input note, lowest first: "<input> => <output> - <output> / <input> => ...".
  std::string DescribeNotes() const;

 private:
  std::vector<TMidiNoteItem> FItems;
};

} // namespace krelto
