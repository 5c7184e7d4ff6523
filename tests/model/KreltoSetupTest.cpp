/*
 * Tests TKreltoSetup, which turns incoming MIDI trigger notes into output notes. Each pitch-class
 * trigger holds a root note (or kUnassignedRoot) and a chord of note offsets with positions.
 * MapNote and OctaveOffset read the trigger roots, ChordOutputNote builds one chord note from a
 * trigger note and its offsets, and Reset restores every default. SetupWithRoots builds setups
 * where only the listed pitch classes have roots. Smaller tests cover the chord ID cut,
 * TChordNotes position bookkeeping, TChordNote clamping, TNoteSetupItem activity and TTriggers
 * selection.
 */
#include "model/KreltoSetup.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace krelto {
namespace {

// Pitch classes with the given roots; every other trigger unassigned.
TKreltoSetup SetupWithRoots(const std::vector<std::pair<int32_t, int32_t>>& TriggerRoots) {
  TKreltoSetup setup;
  // Reset(false) leaves every trigger unassigned, as the TTriggers test checks, so only the listed
  // pitch classes get roots.
  setup.Triggers.Reset(false);
  for (const auto& [trigger, root] : TriggerRoots)
    setup.Triggers[trigger].RootNote = root;
  return setup;
}

TEST(KreltoSetup, FreshSetupPlaysWhiteKeysAsThemselves) {
  const TKreltoSetup setup;
  const std::set<int32_t> white = {0, 2, 4, 5, 7, 9, 11};
  for (int32_t note = 0; note < kMidiNoteCount; ++note) {
    const bool isWhite = white.count(note % 12) > 0;
    // A fresh setup gives each white pitch class itself as root, so white keys map to themselves
    // with offset 0 and black keys give kNoOutputNote.
    EXPECT_EQ(setup.MapNote(note), isWhite ? note : kNoOutputNote) << note;
    EXPECT_EQ(setup.OctaveOffset(note), isWhite ? 0 : kUnassignedRoot) << note;
  }
  for (const TTriggerItem& trigger : setup.Triggers) {
    EXPECT_EQ(trigger.ChordNotes.Count(), 0);
    EXPECT_EQ(trigger.ChordID(), "");
  }
  // With the default range every MIDI note is a trigger.
  EXPECT_EQ(setup.OctaveRangeFrom, 0);
  // kMaxMidiNote / 12 is the octave of the top MIDI note; the Reset test below expects 10 here.
  EXPECT_EQ(setup.OctaveRangeTo, kMaxMidiNote / 12);
}

TEST(KreltoSetup, ResetRestoresEveryDefault) {
  TKreltoSetup setup;
  setup.ShowTimingVelocity = true;
  setup.EasyMode = false;
  setup.FollowTriggerNotes = false;
  setup.NoteSetup.RelativeTiming = true;
  setup.NoteSetup.RandomNoteAssignment = true;
  setup.NoteSetup.SameRandomVelocity = true;
  setup.NoteSetup[3].VelocityScale = -40;
  setup.NoteSetup[4].EndRandom = 900;
  setup.OctaveRangeFrom = 3;
  setup.OctaveRangeTo = 4;
  setup.ScaleTemplateName = "Dorian";
  setup.ScaleTemplateIndex = 7;
  setup.Tonic = 9;
  setup.TransposeOctave = -2;
  setup.TransposeOctaveAbove = 1;
  setup.TransposeOctaveBelow = 5;
  setup.Triggers.SelectedIndex = 6;
  setup.Triggers[1].RootNote = 3;
  setup.Triggers[0].SetChordID("maj7");
  setup.Triggers[0].ChordNotes.AddNote(4, true);

  // Reset must undo every field set above, including per-note setup items and trigger chords;
  // trigger 0 gets root 0 back while trigger 1 becomes unassigned, so defaults differ per pitch
  // class.
  setup.Reset();
  EXPECT_FALSE(setup.ShowTimingVelocity);
  EXPECT_TRUE(setup.EasyMode);
  EXPECT_TRUE(setup.FollowTriggerNotes);
  EXPECT_FALSE(setup.NoteSetup.RelativeTiming);
  EXPECT_FALSE(setup.NoteSetup.RandomNoteAssignment);
  EXPECT_FALSE(setup.NoteSetup.SameRandomVelocity);
  for (const TNoteSetupItem& item : setup.NoteSetup)
    EXPECT_FALSE(item.IsActive());
  EXPECT_EQ(setup.OctaveRangeFrom, 0);
  EXPECT_EQ(setup.OctaveRangeTo, 10);
  EXPECT_EQ(setup.ScaleTemplateName, "");
  EXPECT_EQ(setup.ScaleTemplateIndex, -1);
  EXPECT_EQ(setup.Tonic, 0);
  EXPECT_EQ(setup.TransposeOctave, 0);
  EXPECT_EQ(setup.TransposeOctaveAbove, 0);
  EXPECT_EQ(setup.TransposeOctaveBelow, 0);
  EXPECT_EQ(setup.Triggers.SelectedIndex, 0);
  EXPECT_EQ(setup.Triggers[1].RootNote, kUnassignedRoot);
  EXPECT_EQ(setup.Triggers[0].RootNote, 0);
  EXPECT_EQ(setup.Triggers[0].ChordID(), "");
  EXPECT_EQ(setup.Triggers[0].ChordNotes.Count(), 0);
}

TEST(KreltoSetup, OctaveOffsetComparesWithTheLowestAssignedTriggerBelow) {
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> Roots;
    int32_t TriggerNote;
    int32_t Offset;
  };
  // tonicA sends C, D and E to A, B and C; E's root 0 lies below C's root 9, which is why E is
  // lifted.
  const std::vector<std::pair<int32_t, int32_t>> tonicA = {{0, 9}, {2, 11}, {4, 0}};
  const std::vector<std::pair<int32_t, int32_t>> gapped = {{2, 5}, {4, 7}, {5, 2}};
  // A trigger's root is compared with the root of the lowest assigned pitch class below it, and a
  // higher lower root gives 12. For gapped and note 65, F (5) has root 2; the lowest assigned
  // below is D (2) with root 5, and 5 > 2 gives 12. A negative note gives -1, like an unassigned
  // key.
  const Case cases[] = {
      {tonicA, 64, 12},
      {tonicA, 62, 0},
      {tonicA, 60, 0},
      {tonicA, 4, 12},
      {tonicA, 61, -1},                  // unassigned
      {gapped, 65, 12},                  // D's root 5 is above F's root 2
      {gapped, 64, 0},                   // nothing below is higher
      {{{0, 0}, {2, 9}, {4, 4}}, 64, 0}, // D is higher, but only C, the lowest, is compared
      {gapped, 62, 0},                   // nothing assigned below
      {{{0, 4}, {1, 4}}, 61, 0},         // an equal root does not lift
      {tonicA, -4, -1},
  };
  for (const Case& c : cases) {
    const TKreltoSetup setup = SetupWithRoots(c.Roots);
    EXPECT_EQ(setup.OctaveOffset(c.TriggerNote), c.Offset) << c.TriggerNote;
  }
}

TEST(KreltoSetup, MapNoteFollowsTheTriggerRoots) {
  // MapNote adds the trigger's root and its OctaveOffset to the start of its octave: 64 gives 60 +
  // 0 + 12 = 72, and 16 gives 12 + 0 + 12 = 24.
  TKreltoSetup setup = SetupWithRoots({{0, 9}, {2, 11}, {4, 0}});
  EXPECT_EQ(setup.MapNote(60), 69); // C -> A
  EXPECT_EQ(setup.MapNote(62), 71); // D -> B
  EXPECT_EQ(setup.MapNote(64), 72); // E -> C one octave up
  EXPECT_EQ(setup.MapNote(16), 24);
  EXPECT_EQ(setup.MapNote(61), kNoOutputNote);
  EXPECT_EQ(setup.MapNote(-3), kNoOutputNote);

  // With FollowTriggerNotes off, MapNote passes every input through unchanged, unassigned and
  // negative notes included.
  setup.FollowTriggerNotes = false;
  for (const int32_t note : {60, 61, 64, 127, -3})
    EXPECT_EQ(setup.MapNote(note), note);
}

TEST(KreltoSetup, ChordOutputNotes) {
  // E4 with the chord offsets 4, 7, 11 of a default E trigger sounds E, G, B of its octave.
  const TKreltoSetup setup;
  // ChordOutputNote adds the chord offset, the trigger's octave offset and 12 times the last
  // argument to the start of the trigger's octave: 60 + 11 + 0 - 12 = 59, and for note 5 it gives
  // 0 - 24 = -24.
  const int32_t offset = setup.OctaveOffset(64);
  EXPECT_EQ(ChordOutputNote(64, offset, 4, 0), 64);
  EXPECT_EQ(ChordOutputNote(64, offset, 7, 0), 67);
  EXPECT_EQ(ChordOutputNote(64, offset, 11, -1), 59);
  EXPECT_EQ(ChordOutputNote(64, 12, 0, 0), 72);  // a lifted trigger's root
  EXPECT_EQ(ChordOutputNote(5, 0, -24, 0), -24); // callers drop notes outside 0..127
}

TEST(TTriggerItem, ChordIDIsTrimmedAndCutToSixCharacters) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  struct Case {
    std::string Text;
    std::string Stored;
  };
  // Whitespace is trimmed first and at most six places are kept after that. "ab" + emoji + "cd"
  // fills 2 + 2 + 2 = 6 places, while "abcde" leaves one place, too few for the emoji, so the
  // emoji is dropped whole.
  const Case cases[] = {
      {"  Cmaj7sus4  ", "Cmaj7s"},
      {"\tm7\t", "m7"},
      {"sus2", "sus2"},
      {"   ", ""},
      {"ab" + emoji + "cdef", "ab" + emoji + "cd"}, // the pair counts as two
      {"abcde" + emoji, "abcde"},                   // and is never split
      {"m7 b5 #11", "m7 b5 "}, // trimmed before the cut, so the cut may end in a blank
  };
  for (const Case& c : cases) {
    TTriggerItem item;
    item.SetChordID(c.Text);
    EXPECT_EQ(item.ChordID(), c.Stored) << c.Text;
  }
}

TEST(TChordNotes, FirstFreePosition) {
  struct Case {
    std::vector<int32_t> Positions;
    int32_t Free;
  };
  // FirstFreePosition returns the lowest position 0..4 that no note uses, whatever the note order;
  // when all five are taken, as in {3, 2, 1, 0, 4}, it answers 4.
  const Case cases[] = {
      {{}, 0},  {{0}, 1},          {{1, 2}, 0},          {{0, 2, 3}, 1},
      {{4}, 0}, {{0, 1, 2, 3}, 4}, {{3, 2, 1, 0, 4}, 4},
  };
  for (const Case& c : cases) {
    TChordNotes notes;
    for (size_t i = 0; i < c.Positions.size(); ++i)
      notes.Append(static_cast<int32_t>(i), c.Positions[i]);
    EXPECT_EQ(notes.FirstFreePosition(), c.Free);
  }
}

TEST(TChordNotes, AddNoteKeepsNotesUnique) {
  TChordNotes notes;
  // With true a new note takes FirstFreePosition; with false it starts at position 0, as note 11
  // shows.
  EXPECT_EQ(notes.AddNote(0, true).NotePosition(), 0);
  EXPECT_EQ(notes.AddNote(4, true).NotePosition(), 1);
  notes.AddNote(7, false).SetNotePosition(3);
  EXPECT_EQ(notes.AddNote(11, false).NotePosition(), 0);

  // A present note is returned as it is: no second entry, no new position.
  TChordNote& again = notes.AddNote(7, true);
  EXPECT_EQ(again.NotePosition(), 3);
  EXPECT_EQ(notes.Count(), 4);
  EXPECT_EQ(&again, &notes[2]);

  // The used positions are now 0, 1, 3 and 0, so 14 takes 2, 17 takes the last free 4, and 19,
  // with none free, also gets 4.
  EXPECT_EQ(notes.AddNote(14, true).NotePosition(), 2);
  EXPECT_EQ(notes.AddNote(17, true).NotePosition(), 4);
  EXPECT_EQ(notes.AddNote(19, true).NotePosition(), 4);
  EXPECT_EQ(notes.IndexOfNote(14), 4);
  EXPECT_EQ(notes.IndexOfPosition(3), 2);
  EXPECT_EQ(notes.IndexOfNote(99), kNoIndex);
}

TEST(TChordNotes, RemoveNoteAndAssign) {
  TChordNotes notes;
  for (const int32_t n : {0, 4, 7})
    notes.AddNote(n, true);
  // RemoveNote reports whether the note was found; note 7 moves up to index 1 but keeps its
  // position 2.
  EXPECT_TRUE(notes.RemoveNote(4));
  EXPECT_FALSE(notes.RemoveNote(4));
  ASSERT_EQ(notes.Count(), 2);
  EXPECT_EQ(notes[1], TChordNote(7, 2));
  // The freed position is offered again.
  EXPECT_EQ(notes.AddNote(5, true).NotePosition(), 1);

  TChordNotes copy;
  copy.AddNote(30, false);
  copy.Assign(notes);
  EXPECT_EQ(copy, notes);
  notes[0].SetNotePosition(4);
  EXPECT_EQ(copy[0].NotePosition(), 0); // copies, not shared items
  // Indexing and Delete check bounds and throw std::out_of_range instead of reading past the list.
  EXPECT_THROW(notes[5], std::out_of_range);
  EXPECT_THROW(notes.Delete(-1), std::out_of_range);
}

TEST(TChordNote, PositionIsAlwaysClamped) {
  TChordNote note;
  for (const auto& [value, stored] :
       std::vector<std::pair<int32_t, int32_t>>{{-3, 0}, {0, 0}, {2, 2}, {4, 4}, {7, 4}}) {
    // Both the setter and the constructor clamp the position into 0..4, and Assign copies the note
    // and the position, a negative note included.
    note.SetNotePosition(value);
    EXPECT_EQ(note.NotePosition(), stored) << value;
    EXPECT_EQ(TChordNote(1, value).NotePosition(), stored) << value;
  }
  TChordNote target;
  target.Assign(TChordNote(-12, 3));
  EXPECT_EQ(target.Note, -12);
  EXPECT_EQ(target.NotePosition(), 3);
}

TEST(TNoteSetupItem, IsActiveWhenAnyValueShapesTheNote) {
  EXPECT_FALSE(TNoteSetupItem().IsActive());
  const auto activeWith = [](auto set) {
    TNoteSetupItem item;
    set(item);
    return item.IsActive();
  };
  // Any nonzero timing or velocity value activates the item; a negative VelocityScale counts, but
  // a negative StartDelay does not.
  EXPECT_TRUE(activeWith([](TNoteSetupItem& i) { i.StartDelay = 1; }));
  EXPECT_TRUE(activeWith([](TNoteSetupItem& i) { i.StartRandom = 1; }));
  EXPECT_TRUE(activeWith([](TNoteSetupItem& i) { i.EndDelay = 1; }));
  EXPECT_TRUE(activeWith([](TNoteSetupItem& i) { i.EndRandom = 1; }));
  EXPECT_TRUE(activeWith([](TNoteSetupItem& i) { i.VelocityScale = -1; }));
  EXPECT_TRUE(activeWith([](TNoteSetupItem& i) { i.VelocityRandom = 1; }));
  EXPECT_FALSE(activeWith([](TNoteSetupItem& i) { i.StartDelay = -5; }));
}

TEST(TTriggers, SelectedAndResetWithoutDefaults) {
  TTriggers triggers;
  // Reset(true) restores the default roots. Reset(false) clears every root and also returns
  // SelectedIndex to 0. Selected() throws std::out_of_range once SelectedIndex is past the last
  // trigger.
  triggers.Reset(true);
  triggers.SelectedIndex = 4;
  EXPECT_EQ(&triggers.Selected(), &triggers[4]);
  triggers.Reset(false);
  EXPECT_EQ(triggers.SelectedIndex, 0);
  for (const TTriggerItem& t : triggers)
    EXPECT_EQ(t.RootNote, kUnassignedRoot);
  triggers.SelectedIndex = 12;
  EXPECT_THROW(triggers.Selected(), std::out_of_range);
}

} // namespace
} // namespace krelto
