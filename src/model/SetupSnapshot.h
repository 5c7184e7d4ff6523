#pragma once
// A fixed-size, trivially copyable copy of the parts of the chord setup that the engine reads
// besides NoteSetup (which it reads live through its atomics): the trigger range, the
// transpositions, FollowTriggerNotes and every trigger's root and chord.
//
// Thread rules: Capture runs on whichever thread holds the module's setup lock (it reads the
// setup's plain fields) and neither allocates nor throws, so the lock stays short. The plugin
// layer hands the captured copy to the audio thread; a given snapshot object is then read by
// one thread at a time. MapNote and OctaveOffset are pure.
#include "model/KreltoSetup.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace krelto {

// A valid chord's notes are unique within kMinChordNote..kMaxChordNote. Capture keeps the first
// kMaxChordNotes of a bigger chord and drops the rest.
inline constexpr int32_t kMaxChordNotes = kMaxChordNote - kMinChordNote + 1;

struct TSnapshotChordNote {
  int32_t Note;
  int32_t NotePosition;
};

struct TSnapshotChord {
  int32_t Count;
  std::array<TSnapshotChordNote, kMaxChordNotes> Notes;
};

constexpr TRootNotes UnassignedRoots() noexcept {
  TRootNotes roots{};
  roots.fill(kUnassignedRoot);
  return roots;
}

// A snapshot that has not captured a setup yet plays nothing: every trigger is unassigned.
struct TSetupSnapshot {
  int32_t OctaveRangeFrom = kDefaultOctaveRangeFrom;
  int32_t OctaveRangeTo = kDefaultOctaveRangeTo;
  int32_t TransposeOctave = 0;
  int32_t TransposeOctaveAbove = 0;
  int32_t TransposeOctaveBelow = 0;
  bool FollowTriggerNotes = true;
  TRootNotes RootNotes = UnassignedRoots();
  std::array<TSnapshotChord, kTriggerCount> Chords{};

  void Capture(const TKreltoSetup& setup) noexcept;
  int32_t MapNote(int32_t note) const noexcept {
    return MapNoteThroughRoots(RootNotes, FollowTriggerNotes, note);
  }
  int32_t OctaveOffset(int32_t triggerNote) const noexcept {
    return OctaveOffsetOfRoots(RootNotes, triggerNote);
  }
};

static_assert(std::is_trivially_copyable_v<TSetupSnapshot>,
              "the audio thread receives snapshots by plain copy");

} // namespace krelto
