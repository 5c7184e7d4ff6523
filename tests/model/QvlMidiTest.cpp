#include "model/QvlMidi.h"

#include "support/LowestOctaveGuard.h"

#include <gtest/gtest.h>

#include <string>

namespace krelto {
namespace {

const std::string kMinus = "\xE2\x88\x92";

TEST(QvlMidi, DisplayedOctavesEqualRawOnesBeforeSettingsLoad) {
  // Every test that changes the value restores it, so this sees the start-up value.
  EXPECT_EQ(GetMidiLowestOctave(), 0);
  EXPECT_EQ(NoteOctave(60, false), NoteOctave(60, true));
  EXPECT_EQ(NoteText(60), "C5");
}

TEST(QvlMidi, LowestOctaveShiftsOnlyTheDisplay) {
  struct Case {
    int8_t Lowest;
    int32_t Note;
    int32_t Octave;
    std::string Text;
  };
  const Case cases[] = {
      {-2, 60, 3, "C3"},
      {-1, 60, 4, "C4"},
      {0, 60, 5, "C5"},
      {-2, 0, -2, "C" + kMinus + "2"},
      {-1, 11, -1, "B" + kMinus + "1"},
      {-2, 127, 8, "G8"},
      {0, 61, 5, "C#5"},
      {-2, 12, -1, "C" + kMinus + "1"},
      {-2, 24, 0, "C0"},
  };
  for (const Case& c : cases) {
    test::TLowestOctaveGuard guard(c.Lowest);
    EXPECT_EQ(NoteOctave(c.Note, false), c.Octave) << c.Note;
    EXPECT_EQ(NoteOctave(c.Note, true), c.Note / 12) << c.Note;
    EXPECT_EQ(NoteText(c.Note), c.Text) << c.Note;
  }
}

TEST(QvlMidi, PitchClassesAndNames) {
  EXPECT_EQ(NoteInOctave(127), 7);
  EXPECT_EQ(NoteName(127), "G");
  EXPECT_EQ(NoteOctave(127, true), 10);
  EXPECT_EQ(NoteName(70), "A#");
  EXPECT_EQ(NoteInOctave(-1), -1); // truncating, as the callers that compare pitch classes expect
  EXPECT_EQ(NoteName(-1), "B");    // but a name never comes from outside the table
  EXPECT_EQ(NoteName(-12), "C");
}

} // namespace
} // namespace krelto
