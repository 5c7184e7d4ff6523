/*
 * Tests the functions that parse a scale-template line and apply it to a TKreltoSetup. A line
 * holds a name, a template part and variation groups after '|'. TemplateGroups turns a part into
 * degree and chord groups, NextEasyModeKey chooses the key each group lands on, and
 * ApplyScaleTemplateLine rewrites every trigger and stores the chosen name, index and tonic. The
 * find and caption functions are checked against the default template list from
 * TMultiStringHolder.
 */
#include "model/ScaleTemplates.h"

#include "model/TemplateLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krelto {
namespace {

std::vector<std::string> DefaultTemplates() {
  const auto lines = TMultiStringHolder().Lines(kScaleTemplatesFileName);
  return {lines.begin(), lines.end()};
}

// Root per trigger key, -1 for unassigned.
std::vector<int32_t> Roots(const TKreltoSetup& setup) {
  std::vector<int32_t> roots;
  for (const TTriggerItem& t : setup.Triggers)
    roots.push_back(t.RootNote);
  return roots;
}

TEST(ScaleTemplates, ALineSplitsIntoNameTemplateAndVariations) {
  struct TCase {
    std::string Line;
    std::string Name, Template, Variations;
  };
  // The name ends at the first ';', and variations start at the first '|' after it, so "A|B" stays
  // a name; spaces are kept and quotes are not honoured here.
  const TCase cases[] = {
      {"Major;0;2;4", "Major", "0;2;4", ""},
      {" Odd ; 0,Maj,0,4,7 | 2,Min,0,3,7 ", " Odd ", "0,Maj,0,4,7", "2,Min,0,3,7"},
      {"A|B;0|1|2", "A|B", "0", "1|2"},
      {"Name only", "Name only", "", ""},
      {"\"Quoted;Name\";0", "\"Quoted", "Name\";0", ""},
  };
  for (const TCase& c : cases) {
    const TScaleTemplateParts parts = SplitScaleTemplate(c.Line);
    EXPECT_EQ(parts.Name, c.Name) << c.Line;
    EXPECT_EQ(parts.TemplatePart, c.Template) << c.Line;
    EXPECT_EQ(parts.VariationPart, c.Variations) << c.Line;
  }
}

TEST(ScaleTemplates, GroupsWithAUsableDegreeAreKeptInDegreeOrderUpToTheLimit) {
  struct TCase {
    std::string Part;
    size_t Max;
    std::vector<int32_t> Degrees;
    std::vector<std::string> Chords;
  };
  // A group's degree is the text before its first comma, which must be a whole number 0..12, so x,
  // 13, -1 and the overflowing value are dropped. The first Max usable groups in input order are
  // kept and then sorted by degree, with equal degrees staying in input order. Unlike
  // SplitScaleTemplate, a quoted group here may hold ';'.
  const TCase cases[] = {
      {"7,Maj,0,4,7;0,Min,0,3,7; 2 ", 12, {0, 2, 7}, {"Min,0,3,7", "", "Maj,0,4,7"}},
      {"x;13;-1;9999999999;12;0", 12, {0, 12}, {"", ""}},
      {"0;1;2;3;4;5;6;7;8;9;10;11;12", 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
      {"x;9;8;7;6;5;4", 5, {5, 6, 7, 8, 9}, {}},
      {"5,B;5,A", 12, {5, 5}, {"B", "A"}},
      {"\"3,X;Y\";1", 12, {1, 3}, {"", "X;Y"}},
      {"", 12, {}, {}},
  };
  for (const TCase& c : cases) {
    const std::vector<TTemplateGroup> groups = TemplateGroups(c.Part, c.Max);
    std::vector<int32_t> degrees;
    std::vector<std::string> chords;
    for (const TTemplateGroup& g : groups) {
      degrees.push_back(g.Degree);
      chords.push_back(g.ChordText);
    }
    EXPECT_EQ(degrees, c.Degrees) << c.Part;
    if (!c.Chords.empty()) {
      EXPECT_EQ(chords, c.Chords) << c.Part;
    }
  }
}

TEST(ScaleTemplates, EasyModeFillsTheWhiteKeysFirst) {
  const std::vector<std::vector<int32_t>> keysByCount = {
      {0},
      {0, 2},
      {0, 2, 4},
      {0, 2, 4, 5},
      {0, 2, 4, 5, 7},
      {0, 2, 4, 5, 7, 9},
      {0, 2, 4, 5, 7, 9, 11},
      {0, 1, 2, 4, 5, 7, 9, 11},
      {0, 1, 2, 3, 4, 5, 7, 9, 11},
      {0, 1, 2, 3, 4, 5, 6, 7, 9, 11},
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11},
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
  };
  for (size_t n = 1; n <= keysByCount.size(); ++n) {
    std::vector<int32_t> keys;
    // Starting from key 0, NextEasyModeKey walks the white keys first; each group past seven adds
    // a black key, in the order 1, 3, 6, 8 and 10.
    for (int32_t key = 0; keys.size() < n; key = NextEasyModeKey(key, static_cast<int32_t>(n)))
      keys.push_back(key);
    EXPECT_EQ(keys, keysByCount[n - 1]) << n << " groups";
  }
}

TEST(ScaleTemplates, ApplyingReplacesEveryTriggerAndStoresTheChoice) {
  TKreltoSetup setup;
  setup.Triggers.SelectedIndex = 5;
  setup.Triggers[1].RootNote = 4;
  setup.Triggers[1].SetChordID("Old");
  setup.Triggers[1].ChordNotes.AddNote(3, true);

  // Degrees 0 and 12 meet on the tonic's key without Easy Mode; both chords add their notes.
  ApplyScaleTemplateLine(setup, " Two ;12,Hi,0,12;0,Lo,0,7;x,Bad,0", 4, 2, false);
  const int32_t n = kUnassignedRoot;
  // With tonic 2 and Easy Mode off, degrees 0 and 12 both reach key 2, the x group is dropped, and
  // every other trigger, the old one at 1 included, is cleared.
  EXPECT_EQ(Roots(setup), (std::vector<int32_t>{n, n, 2, n, n, n, n, n, n, n, n, n}));
  std::vector<int32_t> notes;
  for (const TChordNote& note : setup.Triggers[2].ChordNotes)
    notes.push_back(note.Note);
  // Each chord offset is added to the key's root 2. Lo, at degree 0, comes first and gives 2 and
  // 9; Hi then adds 14, while its 0 is already present.
  EXPECT_EQ(notes, (std::vector<int32_t>{2, 9, 14}));
  EXPECT_EQ(setup.Triggers[2].ChordID(), "Hi") << "the higher degree comes last";
  EXPECT_EQ(setup.Triggers[1].ChordID(), "");
  EXPECT_EQ(setup.Triggers[1].ChordNotes.Count(), 0);
  EXPECT_EQ(setup.Triggers.SelectedIndex, 0);
  EXPECT_EQ(setup.ScaleTemplateName, " Two ");
  EXPECT_EQ(setup.ScaleTemplateIndex, 4);
  EXPECT_EQ(setup.Tonic, 2);
  EXPECT_FALSE(setup.EasyMode);

  // A template with more than seven groups has used black keys before its variations add to them.
  ApplyScaleTemplateLine(setup, "Eight;0;1;2;3;4;5;6;7|0,V,0,1", 9, 0, true);
  // With tonic 0 the roots equal the degrees; the variation "0,V" ends up on key 1 with root 0.
  EXPECT_EQ(Roots(setup), (std::vector<int32_t>{0, 0, 2, n, 3, 4, n, 5, n, 6, n, 7}));
  EXPECT_EQ(setup.Triggers[1].ChordID(), "V");
  EXPECT_TRUE(setup.EasyMode);

  // Nothing usable leaves every trigger cleared.
  ApplyScaleTemplateLine(setup, "Empty;x;13", 0, 0, true);
  // A line with no usable group still clears every trigger and records its name.
  EXPECT_EQ(Roots(setup), std::vector<int32_t>(kTriggerCount, n));
  EXPECT_EQ(setup.ScaleTemplateName, "Empty");
}

TEST(ScaleTemplates, StoredChoicesAreFoundAgainByNameAndIndex) {
  const std::vector<std::string> list = DefaultTemplates();
  struct TCase {
    std::string Name;
    int32_t Hint;
    int32_t First;
    int32_t Last;
  };
  // Names match case-insensitively. The hint index wins when that line has the name, and otherwise
  // the first match is returned. FindLastScaleTemplate returns the last match. Separator lines "-"
  // and headers such as ">Scale Only" match as names too.
  const TCase cases[] = {
      {"Major", -1, 0, 28},        {"major", 28, 28, 28},  {"Minor", 1, 1, 29},
      {"Minor", 29, 29, 29},       {"Minor", 5, 1, 29}, // the hint names another template
      {"Minor", 999, 1, 29},       {"Dorian", -1, 36, 36}, {"-", -1, 6, 41},
      {">Scale Only", -1, 26, 26}, {"Gone", 3, -1, -1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FindScaleTemplate(list, c.Name, c.Hint), c.First) << c.Name << " " << c.Hint;
    EXPECT_EQ(FindLastScaleTemplate(list, c.Name), c.Last) << c.Name;
  }
  EXPECT_EQ(FindScaleTemplate({}, "Major", 0), -1);

  // A caption is prefixed with the name of the group header above it, without its '>'; index -1
  // gives empty text.
  const std::pair<int32_t, std::string> captions[] = {
      {-1, ""},
      {0, "Major"},
      {9, "Variations: Major - Sevenths"},
      {14, "Harmonized: Major - Thirds"},
      {28, "Scale Only: Major"},
      {51, "Scale Only: Whole Tone"},
  };
  for (const auto& [index, caption] : captions)
    EXPECT_EQ(ScaleTemplateCaption(list, index), caption) << index;
  const std::vector<std::string> ended = {">Group", "A;0", ">", "B;0", "> ", "C;0"};
  // A header of only ">" or "> " ends a group, so B and C get no prefix; an index past the end
  // gives empty text.
  EXPECT_EQ(ScaleTemplateCaption(ended, 1), "Group: A");
  EXPECT_EQ(ScaleTemplateCaption(ended, 3), "B") << "after a group end";
  EXPECT_EQ(ScaleTemplateCaption(ended, 5), "C");
  EXPECT_EQ(ScaleTemplateCaption(ended, 6), "");
}

} // namespace
} // namespace krelto
