#include "model/ChordNames.h"

#include "model/TemplateLibrary.h"
#include "support/LowestOctaveGuard.h"

#include <gtest/gtest.h>

using namespace krelto;

namespace {

TEST(ChordNames, BassDecidesBetweenShapesOfTheSameNotes) {
  const auto defaults = TMultiStringHolder().Lines(kChordsFileName);
  const std::vector<std::string> library(defaults.begin(), defaults.end());
  const struct {
    std::vector<int32_t> Notes;
    int32_t Root;
    const char* Name;
    const char* ShortName;
  } cases[] = {
      {{60, 64, 67, 69}, 0, "C Major 6", "Maj6"}, // also A Minor 7: the bass picks
      {{57, 60, 64, 67}, 9, "A Minor 7", "Min7"},
      {{64, 67, 72}, 0, "C Major", "Maj"},         // an inversion: no shape has the bass as root
      {{48, 60, 64, 76, 79}, 0, "C Major", "Maj"}, // doubled and spread
      {{60, 72}, 0, "C Octave", "Oct"},
      {{62, 63}, 2, "D3 D#3", ""}, // unknown: its notes, root the lowest
  };
  const test::TLowestOctaveGuard lowestOctave(-2);
  for (const auto& c : cases) {
    const TChordName name = NameChord(c.Notes, library);
    EXPECT_EQ(name.Root, c.Root) << c.Name;
    EXPECT_EQ(name.Name, c.Name);
    EXPECT_EQ(name.ShortName, c.ShortName) << c.Name;
  }
  EXPECT_EQ(NameChord({}, library).Root, kUnassignedRoot);
}

TEST(ChordNames, UsersLibraryNamesInItsOwnOrder) {
  // Group lines, separators and a line without a short name; the first spelling wins.
  const std::vector<std::string> library = {">Mine", "Power;0,7,12", "-", "Fifth;5th,0,7", ">"};
  const TChordName name = NameChord(std::vector<int32_t>{43, 50}, library);
  EXPECT_EQ(name.Name, "G Power");
  EXPECT_EQ(name.LineIndex, 1);
  EXPECT_EQ(name.ShortName, "");
}

} // namespace
