#pragma once
// Trigger keys held on the MIDI input, so that the editor's trigger keyboard can light them.
// The editor keeps pitch classes 0..11 here.
//
// Thread rules: editor thread only. The engine reports trigger note-ons and note-offs through
// the plugin layer's hand-over queue; the editor applies them with PressKey and ReleaseKey and
// then calls UpdateKeys once per idle.
#include "model/QvlMidi.h"

#include <cstdint>
#include <vector>

namespace krelto {

enum THighlightState : uint8_t {
  hsShown = 0,    // lit
  hsPressed = 1,  // to be lit at the next idle
  hsReleased = 2, // to be unlit and removed at the next idle
};

struct THighlightedNote {
  int32_t Note = 0;
  THighlightState State = hsPressed;
};

class THighlightedNotes {
 public:
  int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
  THighlightedNote& operator[](int32_t Index) { return FItems.at(static_cast<size_t>(Index)); }
  const THighlightedNote& operator[](int32_t Index) const {
    return FItems.at(static_cast<size_t>(Index));
  }

  // The existing entry unchanged, or a new one in state hsPressed. The reference stays valid
  // until the next change of the list.
  THighlightedNote& AddNote(int32_t Note);
  int32_t IndexOfNote(int32_t Note) const noexcept;
  int32_t IndexOfPitchClass(int32_t PitchClass) const noexcept;
  void Delete(int32_t Index);
  void Clear() noexcept { FItems.clear(); }

  // A trigger note-on: its pitch class gets an entry unless it has one. An entry released
  // since the last idle is pressed again, so a key pressed, released and pressed again between
  // two idles stays lit.
  void PressKey(int32_t TriggerNote);
  // A trigger note-off: the pitch class's entry is released, whichever octave was played.
  void ReleaseKey(int32_t TriggerNote);
  // Lights pressed keys and unlights and removes released ones: SetLit(PitchClass, bool Lit).
  // A key pressed and released between two idles is removed without ever being lit.
  template <class TSetLit> void UpdateKeys(TSetLit&& SetLit);

 private:
  std::vector<THighlightedNote> FItems;
};

template <class TSetLit> void THighlightedNotes::UpdateKeys(TSetLit&& SetLit) {
  for (size_t i = FItems.size(); i-- > 0;) {
    THighlightedNote& item = FItems[i];
    if (item.State == hsPressed) {
      item.State = hsShown;
      SetLit(item.Note, true);
    } else if (item.State == hsReleased) {
      const int32_t note = item.Note;
      FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
      SetLit(note, false);
    }
  }
}

} // namespace krelto
