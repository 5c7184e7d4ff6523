/*
 * Tests parsing of chord library lines: telling line kinds apart, taking captions and short names,
 * and reading the interval lists of chord texts. It then checks how AddChordText places intervals
 * above a trigger's root into note positions and sets the chord ID. It also checks how
 * ChordCandidates and SuggestChords pick library lines whose pitch classes fit a scale spelled by
 * the assigned roots. The last test runs the candidate count against the default library.
 */
#include "model/ChordTemplates.h"

#include "model/TemplateLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace krelto {
namespace {

using TNotes = std::vector<std::pair<int32_t, int32_t>>; // note, position

// The pairs keep ChordNotes order, so comparisons check order as well as content.
TNotes NotesOf(const TTriggerItem& trigger) {
  TNotes notes;
  for (const TChordNote& n : trigger.ChordNotes)
    notes.emplace_back(n.Note, n.NotePosition());
  return notes;
}

TEST(ChordTemplates, LinesAreToldApartAfterTrimming) {
  using K = TLibraryLineKind;
  // Control characters trim away like spaces. A line is a separator or group marker only when,
  // after trimming, it is exactly "-" or starts with '>', so "--" and "->" are entries.
  const std::pair<std::string, K> cases[] = {
      {"", K::Blank},
      {" \t\x01", K::Blank},
      {"-", K::Separator},
      {"  -\t", K::Separator},
      {"--", K::Entry},
      {"->", K::Entry},
      {">", K::GroupEnd},
      {" > ", K::GroupEnd},
      {">Seventh", K::GroupStart},
      {" >>", K::GroupStart},
      {"Major;Maj,0,4,7", K::Entry},
      {"no semicolon", K::Entry},
  };
  for (const auto& [line, kind] : cases)
    EXPECT_EQ(LibraryLineKind(line), kind) << '"' << line << '"';
  // Only the marker and the outer spaces go; spaces after the '>' stay.
  EXPECT_EQ(GroupCaption(" >  Seventh "), "  Seventh");
  EXPECT_EQ(EntryCaption("  Major 7;Maj7,0,4,7,11 "), "Major 7");
  // A quoted caption may hold a semicolon.
  EXPECT_EQ(EntryCaption("\"Odd;Name\";X,0"), "Odd;Name");
  EXPECT_EQ(EntryCaption("whole line"), "whole line");
}

TEST(ChordTemplates, ChordTextsGiveShortNameAndAcceptedIntervals) {
  struct TCase {
    std::string Text;
    bool HasShortName;
    std::string ShortName;
    std::vector<int32_t> Intervals;
  };
  // In the X case, 36, −25, the number too large for int32, text and the empty field are all
  // dropped. That leaves −24 and 35, the ends of the accepted range.
  const TCase cases[] = {
      {"Maj,0,4,7", true, "Maj", {0, 4, 7}},
      {"0,7", false, "", {0, 7}},
      {"Min,0,0,7", true, "Min", {0, 0, 7}},
      {"X,36,-25,-24,35,9999999999,abc,,4", true, "X", {-24, 35, 4}},
      {"\"Sus,2\",0,2", true, "Sus", {}}, // the short name is taken plainly, the rest quoted
      {"Q,\"4\",7", true, "Q", {4, 7}},
      {"Q,\"4,7", true, "Q", {}}, // an unclosed quote swallows the rest
      {"Oct 2,0,-12,12", true, "Oct 2", {0, -12, 12}},
      {"Maj", true, "Maj", {}},
      {"", true, "", {}},
      {" 4,7", false, "", {4, 7}},
  };
  for (const TCase& c : cases) {
    const TChordText chord = ParseChordText(c.Text);
    EXPECT_EQ(chord.HasShortName, c.HasShortName) << c.Text;
    EXPECT_EQ(chord.ShortName, c.ShortName) << c.Text;
    EXPECT_EQ(chord.Intervals, c.Intervals) << c.Text;
  }
  // Only the second semicolon field is the chord text; later fields are dropped.
  EXPECT_EQ(ChordTextOfLine("Major;Maj,0,4,7;ignored"), "Maj,0,4,7");
  EXPECT_EQ(ChordTextOfLine("no semicolon"), "");
  EXPECT_EQ(ChordShortNameOfLine("Major;Maj,0,4,7"), "Maj");
  EXPECT_EQ(ChordShortNameOfLine("-"), "");
  EXPECT_EQ(ChordShortNameOfLine("Fifths;0,7"), "0");
}

TEST(ChordTemplates, AChordTextAddsItsNotesOnTheRoot) {
  struct TCase {
    const char* What;
    int32_t Root;
    std::string Text;
    TNotes Expected;
    std::string ChordID;
  };
  // Positions run 0 to 4, and notes beyond the fifth share position 4. With root 11, interval 35
  // would give 46, above the highest note 35, so it is skipped.
  const TCase cases[] = {
      {"triad", 0, "Maj,0,4,7", {{0, 0}, {4, 1}, {7, 2}}, "Maj"},
      {"on the root", 9, "Min,0,3,7", {{9, 0}, {12, 1}, {16, 2}}, "Min"},
      {"no short name keeps the chord ID", 0, "0,7", {{0, 0}, {7, 1}}, "Old"},
      {"a repeated interval is one note", 0, "Min,0,0,7", {{0, 0}, {7, 1}}, "Min"},
      {"seven notes fill the fifth position",
       0,
       "Maj13,0,4,7,11,14,17,21",
       {{0, 0}, {4, 1}, {7, 2}, {11, 3}, {14, 4}, {17, 4}, {21, 4}},
       "Maj13"},
      {"intervals out of range are skipped", 0, "X,36,-25,-24,35", {{-24, 0}, {35, 1}}, "X"},
      {"a note the root puts past the keyboard is skipped",
       11,
       "X,0,24,35",
       {{11, 0}, {35, 1}},
       "X"},
      {"negative intervals on a root", 2, "Oct 2,0,-12,12", {{2, 0}, {-10, 1}, {14, 2}}, "Oct 2"},
      {"a long short name is cut", 0, " Augmented7 ,0", {{0, 0}}, "Augmen"},
      {"an empty chord text clears the chord ID", 0, "", {}, ""},
      {"no root, no notes", kUnassignedRoot, "Maj,0,4,7", {}, "Maj"},
  };
  for (const TCase& c : cases) {
    TTriggerItem trigger;
    trigger.RootNote = c.Root;
    // Each case starts from chord ID "Old" to show when the text's short name replaces it, keeps
    // it, or clears it.
    trigger.SetChordID("Old");
    AddChordText(trigger, c.Text);
    EXPECT_EQ(NotesOf(trigger), c.Expected) << c.What;
    EXPECT_EQ(trigger.ChordID(), c.ChordID) << c.What;
  }

  // Notes already there stay as they are; new ones take the free positions.
  TTriggerItem trigger;
  trigger.RootNote = 0;
  trigger.ChordNotes.Append(4, 3);
  AddChordText(trigger, "0,4,7");
  EXPECT_EQ(NotesOf(trigger), (TNotes{{4, 3}, {0, 0}, {7, 1}}));
}

TEST(ChordTemplates, SuggestionsKeepChordsWhosePitchClassesTheRootsSpell) {
  // The indices count every line, separators and group lines included. A chord becomes a candidate
  // only with three or more distinct pitch classes within the interval range.
  const std::vector<std::string> library = {
      "Major 3rd;Maj3rd,0,4",    // two pitch classes: never suggested
      "Octave 2;Oct 2,0,-12,12", // one
      "-",
      ">Group",
      "Major;Maj,0,4,7",          // 2
      "Low Major;LMaj,-12,-8,-5", // 5: -12 is 0, -8 is 4, -5 is 7
      "Wide;W,0,4,7,36",          // 6: 36 is out of range and does not count
      "Minor;Min,0,3,7",          // 7
      "Major;Maj,0,4,7",          // 8: listed twice, suggested twice
      "Two;T,0,0,7",              // repeats: two pitch classes
  };
  const std::vector<TChordCandidate> candidates = ChordCandidates(library);
  std::vector<int32_t> lines;
  for (const TChordCandidate& c : candidates)
    lines.push_back(c.LineIndex);
  EXPECT_EQ(lines, (std::vector<int32_t>{4, 5, 6, 7, 8}));

  TRootNotes roots;
  roots.fill(kUnassignedRoot);
  for (int32_t pc : {0, 2, 4, 5, 7, 9, 11})
    roots[static_cast<size_t>(pc)] = pc;
  // The bitset string lists bit 11 first, so the set holds 0, 2, 4, 5, 7, 9 and 11.
  EXPECT_EQ(ScalePitchClasses(roots, 0), TPitchClassSet("101010110101"));
  EXPECT_EQ(SuggestChords(candidates, ScalePitchClasses(roots, 0)),
            (std::vector<int32_t>{4, 5, 6, 8}));
  // Relative to root 9 the scale is 0, 2, 3, 5, 7, 8 and 10. Minor (0, 3, 7) fits, while every
  // major shape needs 4.
  EXPECT_EQ(SuggestChords(candidates, ScalePitchClasses(roots, 9)), (std::vector<int32_t>{7}));
  EXPECT_TRUE(ScalePitchClasses(roots, 1).none()) << "the selected trigger has no root";

  TRootNotes alone;
  alone.fill(kUnassignedRoot);
  alone[3] = 3;
  // With one root the set holds only pitch class 0, so no candidate can fit.
  EXPECT_EQ(ScalePitchClasses(alone, 3), TPitchClassSet(1));
  EXPECT_TRUE(SuggestChords(candidates, ScalePitchClasses(alone, 3)).empty());
}

TEST(ChordTemplates, TheDefaultLibraryOffersEveryEntryButTheIntervalsAsCandidates) {
  const auto defaults = TMultiStringHolder().Lines(kChordsFileName);
  const std::vector<std::string> library(defaults.begin(), defaults.end());
  const std::vector<TChordCandidate> candidates = ChordCandidates(library);
  ASSERT_FALSE(candidates.empty());
  // The default library's first six entries are intervals, so the first candidate is the seventh
  // line and the count is entries minus six.
  EXPECT_EQ(candidates.front().LineIndex, 7) << "Major, after the six intervals";
  size_t entries = 0;
  for (const std::string& line : library)
    entries += LibraryLineKind(line) == TLibraryLineKind::Entry;
  EXPECT_EQ(candidates.size(), entries - 6);
}

} // namespace
} // namespace krelto
