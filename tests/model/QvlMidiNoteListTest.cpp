/*
 * Tests TMidiNoteList, the list of sounding notes, in which each entry ties an input note to an
 * output note with a velocity and a chord position. DescribeNotes groups the entries by input note
 * and writes each group as "input => outputs", with outputs in position order and groups joined by
 * " / ". The fixture allows duplicates and sets the lowest displayed octave to -2 through
 * test::TLowestOctaveGuard, so 60 reads as C3.
 */
#include "model/QvlMidiNoteList.h"

#include "support/LowestOctaveGuard.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

class SoundingNotes : public ::testing::Test {
 protected:
  SoundingNotes() { List.AllowDuplicates = true; }
  test::TLowestOctaveGuard Lowest{-2};
  TMidiNoteList List;
};

TEST_F(SoundingNotes, DescribesGroupsInInputOrder) {
  EXPECT_EQ(List.DescribeNotes(), "");
  List.AddNote(60, 64, 100, 0);
  List.AddNote(60, 67, 100, 1);
  List.AddNote(50, 62, 90, 0); // pass-through, added last but sorted first
  // Groups are ordered by input note, not by when they were added, so 50 (D2) comes before 60.
  EXPECT_EQ(List.DescribeNotes(), "D2 => D3 / C3 => E3 - G3");
}

TEST_F(SoundingNotes, PositionOrdersTheNotesOfAChord) {
  List.AddNote(60, 67, 100, 1);
  List.AddNote(60, 72, 100, 0);
  List.AddNote(60, 55, 100, 2);
  EXPECT_EQ(List.DescribeNotes(), "C3 => C4 - G3 - G2");
  // Keys compare as zero-padded text, so 99 comes before 100.
  List.AddNote(99, 99, 100, 0);
  List.AddNote(100, 100, 100, 0);
  EXPECT_EQ(List.DescribeNotes(), "C3 => C4 - G3 - G2 / D#6 => D#6 / E6 => E6");
}

TEST_F(SoundingNotes, DuplicatesAreListedTwice) {
  List.AddNote(60, 64, 100, 0);
  List.AddNote(60, 67, 100, 1);
  List.AddNote(64, 67, 100, 0);
  List.AddNote(64, 67, 100, 0);
  EXPECT_EQ(List.Count(), 4);
  EXPECT_EQ(List.DescribeNotes(), "C3 => E3 - G3 / E3 => G3 - G3");
}

TEST_F(SoundingNotes, WithoutDuplicatesTheFirstEntryOfAnOutputNoteIsKept) {
  List.AllowDuplicates = false;
  TMidiNoteItem& first = List.AddNote(60, 67, 100, 1);
  // With duplicates off, a second entry for output 67 returns the first item, still holding input
  // 60 and velocity 100, and nothing is added.
  TMidiNoteItem& again = List.AddNote(64, 67, 50, 0);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(List.Count(), 1);
  EXPECT_EQ(again.InputNote, 60);
  EXPECT_EQ(again.Velocity, 100);
  EXPECT_EQ(List.IndexOfOutputNote(67), 0);
  EXPECT_EQ(List.IndexOfOutputNote(64), -1);
}

TEST_F(SoundingNotes, RemoveByInputNoteTakesTheWholeChord) {
  List.AddNote(60, 64, 100, 0);
  List.AddNote(62, 65, 100, 0);
  List.AddNote(60, 67, 100, 1);
  List.AddNote(60, 71, 100, 2);
  // Removing by input note drops every entry of the 60 chord; a second call finds nothing and
  // returns false.
  EXPECT_TRUE(List.RemoveByInputNote(60));
  EXPECT_FALSE(List.RemoveByInputNote(60));
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List[0].OutputNote, 65);
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
}

} // namespace
} // namespace krelto
