/*
 * Tests TSetupSnapshot, which Capture fills from a TKreltoSetup without allocating. The snapshot
 * must answer MapNote and OctaveOffset exactly as the setup does and hold each trigger's chord
 * notes with their positions. Randomize builds varied setups from a seeded TQvlRandom for the
 * comparison test. The other tests cover chords longer than kMaxChordNotes and a snapshot that was
 * never captured.
 */
#include "model/SetupSnapshot.h"

#include "Units/QvlRandom.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace krelto {
namespace {

void Randomize(TKreltoSetup& Setup, TQvlRandom& Random) {
  Setup.FollowTriggerNotes = Random.Random(2) == 1;
  Setup.OctaveRangeFrom = Random.Random(11);
  // The range ends are drawn independently, so the snapshot is also compared on ranges whose start
  // lies above their end.
  Setup.OctaveRangeTo = Random.Random(11);
  Setup.TransposeOctave = Random.Random(11) - 5;
  Setup.TransposeOctaveAbove = Random.Random(11) - 5;
  Setup.TransposeOctaveBelow = Random.Random(11) - 5;
  for (TTriggerItem& trigger : Setup.Triggers) {
    trigger.Clear();
    // Unassigned triggers are common in real setups, so give them a fair share.
    trigger.RootNote = Random.Random(3) == 0 ? kUnassignedRoot : Random.Random(12);
    const int32_t count = Random.Random(8);
    for (int32_t i = 0; i < count; ++i)
      trigger.ChordNotes.AddNote(Random.Random(60) - 24, Random.Random(2) == 1);
  }
}

TEST(SetupSnapshot, AnswersExactlyLikeTheSetup) {
  TQvlRandom random(20240611);
  TKreltoSetup setup;
  // On the heap: a snapshot is several kilobytes.
  auto snapshot = std::make_unique<TSetupSnapshot>();
  for (int round = 0; round < 500; ++round) {
    Randomize(setup, random);
    snapshot->Capture(setup);
    ASSERT_EQ(snapshot->OctaveRangeFrom, setup.OctaveRangeFrom);
    ASSERT_EQ(snapshot->OctaveRangeTo, setup.OctaveRangeTo);
    ASSERT_EQ(snapshot->TransposeOctave, setup.TransposeOctave);
    ASSERT_EQ(snapshot->TransposeOctaveAbove, setup.TransposeOctaveAbove);
    ASSERT_EQ(snapshot->TransposeOctaveBelow, setup.TransposeOctaveBelow);
    ASSERT_EQ(snapshot->FollowTriggerNotes, setup.FollowTriggerNotes);
    // The sweep goes two notes past each end of the MIDI range, where the snapshot and the setup
    // must agree as well.
    for (int32_t note = -2; note <= kMaxMidiNote + 2; ++note) {
      ASSERT_EQ(snapshot->MapNote(note), setup.MapNote(note)) << round << " " << note;
      ASSERT_EQ(snapshot->OctaveOffset(note), setup.OctaveOffset(note)) << round << " " << note;
    }
    for (int32_t t = 0; t < kTriggerCount; ++t) {
      // Snapshot chord t belongs to trigger t and keeps the setup's note order.
      const TSnapshotChord& chord = snapshot->Chords[static_cast<size_t>(t)];
      const TChordNotes& notes = setup.Triggers[t].ChordNotes;
      ASSERT_EQ(chord.Count, notes.Count());
      for (int32_t i = 0; i < chord.Count; ++i) {
        ASSERT_EQ(chord.Notes[static_cast<size_t>(i)].Note, notes[i].Note);
        ASSERT_EQ(chord.Notes[static_cast<size_t>(i)].NotePosition, notes[i].NotePosition());
      }
    }
  }
}

TEST(SetupSnapshot, KeepsTheFirstNotesOfAnOversizedChordAndNeverAllocates) {
  TKreltoSetup setup;
  for (int32_t n = 0; n < kMaxChordNotes + 5; ++n)
    setup.Triggers[3].ChordNotes.Append(n - 24, n % kNotePositionCount);
  setup.Triggers[5].ChordNotes.AddNote(7, false);
  auto snapshot = std::make_unique<TSetupSnapshot>();
  {
    test::TAllocationCounter allocations;
    snapshot->Capture(setup);
    EXPECT_EQ(allocations.Count(), 0);
  }
  EXPECT_EQ(snapshot->Chords[3].Count, kMaxChordNotes);
  // The last stored entry is the one appended at n = kMaxChordNotes - 1, so the surplus was cut
  // from the end.
  EXPECT_EQ(snapshot->Chords[3].Notes[kMaxChordNotes - 1].Note, kMaxChordNotes - 1 - 24);
  EXPECT_EQ(snapshot->Chords[5].Count, 1);

  // A later capture replaces the chords rather than adding to them.
  setup.Triggers[3].ChordNotes.Clear();
  snapshot->Capture(setup);
  EXPECT_EQ(snapshot->Chords[3].Count, 0);
  EXPECT_EQ(snapshot->Chords[5].Count, 1);
}

TEST(SetupSnapshot, AnUncapturedSnapshotPlaysNothing) {
  const auto snapshot = std::make_unique<TSetupSnapshot>();
  for (int32_t note = 0; note < kMidiNoteCount; ++note) {
    // A default-built snapshot maps nothing and reports every key unassigned, unlike a fresh
    // TKreltoSetup, whose white keys play.
    EXPECT_EQ(snapshot->MapNote(note), kNoOutputNote);
    EXPECT_EQ(snapshot->OctaveOffset(note), kUnassignedRoot);
  }
  for (const TSnapshotChord& chord : snapshot->Chords)
    EXPECT_EQ(chord.Count, 0);
}

} // namespace
} // namespace krelto
