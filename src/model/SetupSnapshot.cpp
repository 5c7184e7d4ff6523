/*
 * Fills a snapshot from the setup by plain field copies into fixed arrays, so capturing does not
 * allocate.
 */
#include "model/SetupSnapshot.h"

namespace krelto {

void TSetupSnapshot::Capture(const TKreltoSetup& setup) noexcept {
  OctaveRangeFrom = setup.OctaveRangeFrom;
  OctaveRangeTo = setup.OctaveRangeTo;
  TransposeOctave = setup.TransposeOctave;
  TransposeOctaveAbove = setup.TransposeOctaveAbove;
  TransposeOctaveBelow = setup.TransposeOctaveBelow;
  FollowTriggerNotes = setup.FollowTriggerNotes;
  RootNotes = setup.Triggers.RootNotes();
  for (int32_t t = 0; t < kTriggerCount; ++t) {
    TSnapshotChord& chord = Chords[static_cast<size_t>(t)];
    // Count is reset for every trigger. Notes past Count from an earlier capture stay in the array
    // but are not counted.
    chord.Count = 0;
    for (const TChordNote& note : setup.Triggers[t].ChordNotes) {
      if (chord.Count == kMaxChordNotes)
        break;
      chord.Notes[static_cast<size_t>(chord.Count++)] = {note.Note, note.NotePosition()};
    }
  }
}

} // namespace krelto
