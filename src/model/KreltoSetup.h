#pragma once
// The chord setup: what every trigger key plays, where triggers act, the octave transpositions,
// the timing and velocity of the five chord-note positions, and the editor choices that travel
// with presets.
//
// Thread rules:
// - The six TNoteSetupItem fields and the three TNoteSetup flags are relaxed atomics: automation
//   and MIDI controllers write them from any thread and the engine reads them live, one field
//   at a time. The six fields are the parameters' own values: the parameter store reads and
//   writes them in place.
// - Everything else (triggers, chords, ranges, transpositions, FollowTriggerNotes, texts) is
//   written by one thread at a time under the module's setup lock. The plugin layer owns that
//   lock; the model takes none. The audio thread never reads these fields here: it reads a
//   TSetupSnapshot (SetupSnapshot.h) captured under the lock, so it never sees a half-edited
//   chord.
// - The free mapping functions below are pure and may be called from any thread.
#include "Units/QvlAtomic.h"
#include "Units/QvlCommon.h"
#include "model/QvlMidi.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

inline constexpr int32_t kNotePositionCount = 5;
inline constexpr int32_t kMinNotePosition = 0;
inline constexpr int32_t kMaxNotePosition = kNotePositionCount - 1;
// Position that AddNote falls back to once the first four are taken.
inline constexpr int32_t kLastAutoPosition = kMaxNotePosition;
inline constexpr int32_t kTriggerCount = kNotesPerOctave;
// What previewing a trigger presses: this note plus the trigger's pitch class (raw octave 4), at
// the engine's preview velocity. Whatever is made from a preview (the editor's, a chord export)
// sounds the same.
inline constexpr int32_t kTriggerPreviewNote = 48;
inline constexpr int32_t kUnassignedRoot = -1;
inline constexpr int32_t kNoOutputNote = -1;
inline constexpr int32_t kNoIndex = -1;
inline constexpr int kMaxChordIDLength = 6; // UTF-16 units
inline constexpr int32_t kDefaultOctaveRangeFrom = 0;
// The raw octaves a trigger range can name, and the whole octaves a transposition moves by. By
// default every octave triggers.
inline constexpr int32_t kMaxRawOctave = kMaxMidiNote / kNotesPerOctave;
inline constexpr int32_t kDefaultOctaveRangeTo = kMaxRawOctave;
inline constexpr int32_t kMaxTransposeOctaves = 5;
// Chord notes are semitones from the C of the trigger's octave; the editor keeps them unique
// within this range.
inline constexpr int32_t kMinChordNote = -24;
inline constexpr int32_t kMaxChordNote = 35;
inline constexpr int32_t kNoScaleTemplate = -1;

// The RootNote of each trigger, indexed by pitch class; kUnassignedRoot where none.
using TRootNotes = std::array<int32_t, kTriggerCount>;

// 0, 12 (the lowest assigned trigger below has a higher root, so this one is lifted an octave
// to keep the roots rising), or kUnassignedRoot when the trigger of triggerNote has no root.
// Notes below 0 have no trigger.
int32_t OctaveOffsetOfRoots(const TRootNotes& roots, int32_t triggerNote) noexcept;
// Pass-through mapping: the note itself when not following the triggers, else the root of its
// trigger in the note's octave (plus the octave offset), or kNoOutputNote for an unassigned one.
int32_t MapNoteThroughRoots(const TRootNotes& roots, bool followTriggerNotes,
                            int32_t note) noexcept;
// The note a chord note (semitone offset from the C of the trigger's octave) sounds as. A
// trigger with a root and no chord notes plays its RootNote as the single offset.
constexpr int32_t ChordOutputNote(int32_t triggerNote, int32_t octaveOffset, int32_t chordNote,
                                  int32_t transposeOctave) noexcept {
  return kNotesPerOctave * (triggerNote / kNotesPerOctave) + octaveOffset + chordNote +
         kNotesPerOctave * transposeOctave;
}

// The ranges of the timing and velocity values. A preset written elsewhere may carry delays
// beyond kMaxDelayMs; random spreads never push a delay past it.
inline constexpr int32_t kMaxDelayMs = 1000;
inline constexpr int32_t kMaxVelocityScale = 100; // percent, either way
inline constexpr int32_t kMaxVelocityRandom = 200;

// One timing or velocity value of a note position, and the one place it is kept: it holds the
// value of its parameter as set (a host may set 0.5 ms, and that is what presets store), and
// reads as the whole number the engine plays, rounded half to even.
class TNoteValue {
 public:
  TNoteValue(float value = 0) noexcept : FValue(value) {}
  TNoteValue& operator=(float value) noexcept {
    FValue.Store(value);
    return *this;
  }
  // What the engine plays.
  operator int32_t() const noexcept { return RoundSingle(FValue.Load()); }
  // The parameter's value as set.
  float Value() const noexcept { return FValue.Load(); }
  TRelaxed<float>& Storage() noexcept { return FValue; }

 private:
  TRelaxed<float> FValue;
};

// Timing (ms) and velocity shaping (percent) of one chord-note position.
class TNoteSetupItem {
 public:
  TNoteValue EndDelay;
  TNoteValue EndRandom;
  TNoteValue StartDelay;
  TNoteValue StartRandom;
  TNoteValue VelocityScale;
  TNoteValue VelocityRandom;

  void Reset() noexcept;
  bool IsActive() const noexcept;
};

class TNoteSetup {
 public:
  TRelaxed<bool> RandomNoteAssignment;
  TRelaxed<bool> RelativeTiming;
  TRelaxed<bool> SameRandomVelocity;

  static constexpr int32_t Count() noexcept { return kNotePositionCount; }
  // The position must be 0..4.
  TNoteSetupItem& operator[](int32_t position) noexcept {
    return FItems[static_cast<size_t>(position)];
  }
  const TNoteSetupItem& operator[](int32_t position) const noexcept {
    return FItems[static_cast<size_t>(position)];
  }
  auto begin() noexcept { return FItems.begin(); }
  auto end() noexcept { return FItems.end(); }
  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }

  void Reset() noexcept;

 private:
  std::array<TNoteSetupItem, kNotePositionCount> FItems;
};

class TChordNote {
 public:
  TChordNote() = default;
  TChordNote(int32_t note, int32_t position) noexcept : Note(note) { SetNotePosition(position); }

  // Semitones above the C of the trigger key's octave, kMinChordNote..kMaxChordNote.
  int32_t Note = 0;

  int32_t NotePosition() const noexcept { return FNotePosition; }
  // Clamped to 0..4: every position indexes the five NoteSetup items.
  void SetNotePosition(int32_t value) noexcept;
  void Assign(const TChordNote& source) noexcept { *this = source; }

  bool operator==(const TChordNote&) const = default;

 private:
  int32_t FNotePosition = kMinNotePosition;
};

// The notes of one chord, in the order they are played and stored. The collection keeps no
// pointer to its trigger: nothing needs to find the trigger from its chord, and a plain value
// type copies safely. References returned by AddNote and Append stay valid until the next
// change of the collection.
class TChordNotes {
 public:
  int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
  TChordNote& operator[](int32_t index) { return FItems.at(static_cast<size_t>(index)); }
  const TChordNote& operator[](int32_t index) const {
    return FItems.at(static_cast<size_t>(index));
  }
  auto begin() noexcept { return FItems.begin(); }
  auto end() noexcept { return FItems.end(); }
  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }

  void Clear() noexcept { FItems.clear(); }
  int32_t IndexOfNote(int32_t note) const noexcept;
  int32_t IndexOfPosition(int32_t position) const noexcept;
  // The first of positions 0..3 that no note uses; 4 when all four are used, even if 4 is too.
  int32_t FirstFreePosition() const noexcept;
  // The existing note unchanged, or a new note at position 0 (FirstFreePosition with
  // autoPosition).
  TChordNote& AddNote(int32_t note, bool autoPosition);
  // Appends without looking for duplicates, as stored chords are read back.
  TChordNote& Append(int32_t note, int32_t position);
  bool RemoveNote(int32_t note);
  void Delete(int32_t index);
  void Assign(const TChordNotes& source) { FItems = source.FItems; }

  bool operator==(const TChordNotes&) const = default;

 private:
  std::vector<TChordNote> FItems;
};

class TTriggerItem {
 public:
  // Pitch class 0..11 of the chord's root; kUnassignedRoot: the trigger plays nothing.
  int32_t RootNote = kUnassignedRoot;
  TChordNotes ChordNotes;

  const std::string& ChordID() const noexcept { return FChordID; }
  // Trims blanks and keeps at most six characters.
  void SetChordID(std::string_view text);
  void Clear() noexcept;

 private:
  std::string FChordID;
};

class TTriggers {
 public:
  // The trigger the editor is working on, 0..11.
  int32_t SelectedIndex = 0;

  static constexpr int32_t Count() noexcept { return kTriggerCount; }
  // The index must be 0..11 (a pitch class).
  TTriggerItem& operator[](int32_t index) noexcept { return FItems[static_cast<size_t>(index)]; }
  const TTriggerItem& operator[](int32_t index) const noexcept {
    return FItems[static_cast<size_t>(index)];
  }
  auto begin() noexcept { return FItems.begin(); }
  auto end() noexcept { return FItems.end(); }
  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }

  // Throws std::out_of_range when SelectedIndex is not 0..11.
  TTriggerItem& Selected() { return FItems.at(static_cast<size_t>(SelectedIndex)); }
  const TTriggerItem& Selected() const { return FItems.at(static_cast<size_t>(SelectedIndex)); }
  // With defaults the white keys play their own pitch class; the black keys stay unassigned.
  void Reset(bool withDefaults) noexcept;
  TRootNotes RootNotes() const noexcept;

 private:
  std::array<TTriggerItem, kTriggerCount> FItems;
};

class TKreltoSetup {
 public:
  TKreltoSetup() { Reset(); }

  bool ShowTimingVelocity = false;
  bool EasyMode = true;
  bool FollowTriggerNotes = true;
  TNoteSetup NoteSetup;
  // Raw octaves (note / 12) in which notes act as triggers.
  int32_t OctaveRangeFrom = kDefaultOctaveRangeFrom;
  int32_t OctaveRangeTo = kDefaultOctaveRangeTo;
  std::string ScaleTemplateName;
  int32_t ScaleTemplateIndex = kNoScaleTemplate;
  int32_t Tonic = 0;
  int32_t TransposeOctave = 0;
  int32_t TransposeOctaveAbove = 0;
  int32_t TransposeOctaveBelow = 0;
  TTriggers Triggers;

  void Reset() noexcept;
  int32_t MapNote(int32_t note) const noexcept;
  int32_t OctaveOffset(int32_t triggerNote) const noexcept;
};

} // namespace krelto
