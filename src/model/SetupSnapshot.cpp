#include "model/SetupSnapshot.h"

namespace krelto {

void TSetupSnapshot::Capture(const TKreltoSetup& Setup) noexcept {
  OctaveRangeFrom = Setup.OctaveRangeFrom;
  OctaveRangeTo = Setup.OctaveRangeTo;
  TransposeOctave = Setup.TransposeOctave;
  TransposeOctaveAbove = Setup.TransposeOctaveAbove;
  TransposeOctaveBelow = Setup.TransposeOctaveBelow;
  FollowTriggerNotes = Setup.FollowTriggerNotes;
  RootNotes = Setup.Triggers.RootNotes();
  for (int32_t t = 0; t < kTriggerCount; ++t) {
    TSnapshotChord& chord = Chords[static_cast<size_t>(t)];
    chord.Count = 0;
    for (const TChordNote& note : Setup.Triggers[t].ChordNotes) {
      if (chord.Count == kMaxChordNotes)
        break;
      chord.Notes[static_cast<size_t>(chord.Count++)] = {note.Note, note.NotePosition()};
    }
  }
}

} // namespace krelto
