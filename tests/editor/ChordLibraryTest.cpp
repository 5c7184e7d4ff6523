// The chord editor's template libraries in the real window: the files it writes and reads, the
// chord menu it builds from them, and choosing a chord there.
#include "support/ChordEditorFixture.h"

#include "Units/QvlUnicode.h"
#include "model/TemplateLibrary.h"

#include <sys/stat.h>

namespace krelto {
namespace {

using namespace test;

using ChordLibrary = TChordEditorFixture;

// Copies the string views from sthFileSetup.Lines into owned strings, so they compare directly
// with the editor's ChordList and ScaleTemplateList vectors.
std::vector<std::string> Lines(std::span<const std::string_view> lines) {
  return {lines.begin(), lines.end()};
}

// On a fresh data folder, Open writes each default library with exactly the text sthFileSetup
// holds for it. The editor then keeps one list entry per line of that text.
TEST_F(ChordLibrary, FirstOpeningWritesBothDefaultFilesAndBuildsTheMenus) {
  Open();
  TfrmEditor& e = Editor();
  for (std::string_view name : {kChordsFileName, kScaleTemplatesFileName})
    EXPECT_EQ(ReadFile(DataFile(name)), e.sthFileSetup.Text(name)) << name;
  EXPECT_EQ(e.ChordList, Lines(e.sthFileSetup.Lines(kChordsFileName)));
  EXPECT_EQ(e.ScaleTemplateList, Lines(e.sthFileSetup.Lines(kScaleTemplatesFileName)));

  TMenuItem& chords = e.ddmChord.Items();
  // The first two items, "Suggest Chord" and a separator, are always there. The library's
  // top-level lines follow from item 2 on. Group lines show here by their caption; their entries
  // go into a submenu.
  EXPECT_EQ(VisibleCaptions(chords),
            (std::vector<std::string>{
                "Suggest Chord", "-",         "Major 3rd",  "Minor 3rd", "Fifth",
                "Fifth Octave",  "Octave",    "Octave 2",   "-",         "Major",
                "Minor",         "Augmented", "Diminished", "Suspended", "Added",
                "Sixth",         "Seventh",   "Ninth",      "Eleventh",  "Thirteenth"}));
  // The fixed first item is the very object the editor keeps as ccmChord_SuggestChord, not a copy
  // with the same caption.
  EXPECT_EQ(&chords[0], e.ccmChord_SuggestChord);
  EXPECT_TRUE(chords[0].HasSubmenu());
  // Every group line opens a submenu holding the entries up to the next group; an entry's tag is
  // its line, a group's -1.
  struct TGroup {
    size_t Item;
    int First, Last;
  };
  for (const TGroup& g :
       {TGroup{13, 12, 18}, TGroup{14, 20, 26}, TGroup{15, 28, 31}, TGroup{16, 33, 42},
        TGroup{17, 44, 52}, TGroup{18, 54, 60}, TGroup{19, 62, 65}}) {
    SCOPED_TRACE(chords[g.Item].Caption);
    EXPECT_EQ(chords[g.Item].Tag, -1);
    std::vector<intptr_t> tags;
    for (const auto& item : chords[g.Item].Items())
      tags.push_back(item->Tag);
    std::vector<intptr_t> expected;
    for (int line = g.First; line <= g.Last; ++line)
      expected.push_back(line);
    EXPECT_EQ(tags, expected);
  }
  EXPECT_EQ(chords[2].Tag, 0);
  EXPECT_EQ(chords[12].Tag, 10);
  EXPECT_EQ(VisibleCaptions(chords[16]).back(), "Half Diminished 7 (m7b5)");

  TMenuItem& templates = e.ddmScaleTemplate.Items();
  EXPECT_EQ(VisibleCaptions(templates),
            (std::vector<std::string>{"Major", "Minor", "Harmonic Minor", "Melodic Minor",
                                      "Major Pentatonic", "Minor Pentatonic", "-", "Variations",
                                      "Harmonized", "-", "Scale Only"}));
  EXPECT_EQ(templates[6].Tag, -1) << "separators of the template menu";
  EXPECT_EQ(templates[7].Count(), 5u);
  EXPECT_EQ(templates[8].Count(), 10u);
  ASSERT_EQ(templates[10].Count(), 25u);
  EXPECT_EQ(templates[10][1].Caption, "Major");
  EXPECT_EQ(templates[10][1].Tag, 28);
  EXPECT_TRUE(templates[10][8].IsSeparator);
  // The tonic menu has twelve items, one per pitch class. An item's Name spells the sharp out
  // while its Caption shows "#".
  EXPECT_EQ(e.ddmTonic.Items().Count(), 12u);
  EXPECT_EQ(e.ddmTonic.Items()[1].Caption, "C#");
  EXPECT_EQ(e.ddmTonic.Items()[1].Name, "ddmTonic_CSharp");
}

// Lines: "Plain" has a number right after the semicolon, so it counts as an interval, not a short
// name. "Twice" repeats interval 0. "Range" mixes offsets inside and outside -24..35 with a value
// too big for 32 bits. "Long" has a ten-character short name. "High" sits inside a group, so its
// path is "Group/High".
TEST_F(ChordLibrary, AChordLineReplacesTheSelectedTriggersChord) {
  WriteFile(DataFile(kChordsFileName), "Plain;0,7\r\n"
                                       "Twice;Tw,0,0,7\r\n"
                                       "Range;Rng,36,-25,-24,35,9999999999\r\n"
                                       "Long;Augmented7,0\r\n"
                                       ">Group\r\n"
                                       "High;H,0,35\r\n");
  struct TCase {
    std::string Path;
    int32_t Trigger;
    TNotes Notes;
    std::string ChordID;
  };
  // Notes are the trigger plus each interval, with positions in line order. For example, Twice on
  // trigger 2 gives 2+0=2 at position 0 and 2+7=9 at position 1; the second 0 adds nothing. Range
  // keeps only -24 and 35, dropping 36, -25 and the overflowing value. Long keeps the first six
  // characters, "Augmen".
  const TCase cases[] = {
      {"Plain", 0, {{0, 0}, {7, 1}}, "Old"}, // no short name: the chord ID stays
      {"Twice", 2, {{2, 0}, {9, 1}}, "Tw"},  // a repeated interval is one note
      {"Range", 0, {{-24, 0}, {35, 1}}, "Rng"},
      {"Long", 4, {{4, 0}}, "Augmen"},
      {"Group/High", 0, {{0, 0}, {35, 1}}, "H"},
      {"Group/High", 11, {{11, 0}}, "H"}, // 11 + 35 lies past the chord keyboard
  };
  Open();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    {
      // The edit object lives only inside this block, so it has ended before Idle lets the editor
      // see the setup.
      auto edit = Core->EditSetup();
      TTriggers& triggers = edit.Setup().Triggers;
      triggers.SelectedIndex = c.Trigger;
      triggers[c.Trigger].SetChordID("Old");
      triggers[c.Trigger].ChordNotes.Clear();
      // A stale note at trigger+1 and the ID "Old" make the check prove that the chosen line
      // replaces the chord rather than adding to it.
      triggers[c.Trigger].ChordNotes.AddNote(c.Trigger + 1, true);
    }
    Idle(); // the editor hears of it at its next idle
    // Drains earlier automation, so the check below sees only what choosing the chord sent.
    Host.TakeAutomation();
    ASSERT_TRUE(ChooseChord(c.Path));
    EXPECT_EQ(Notes(c.Trigger), c.Notes);
    EXPECT_EQ(ChordID(c.Trigger), c.ChordID);
    EXPECT_EQ(PinnedOffsets(), SortedOffsets(c.Trigger)) << "the chord keyboard shows it";
    EXPECT_FALSE(Host.TakeAutomation().empty()) << "the host hears of the change";
  }
}

// With no root on the selected trigger, choosing a chord only shows an information box. After OK,
// the trigger's notes and chord ID are still empty.
TEST_F(ChordLibrary, AChordForATriggerWithoutRootIsRefused) {
  Open();
  {
    auto edit = Core->EditSetup();
    edit.Setup().Triggers.SelectedIndex = 1; // C#: no root in a fresh setup
  }
  Idle(); // the editor hears of it at its next idle
  ASSERT_TRUE(ChooseChord("Major"));
  TMessageDialog* box = MessageBoxShown();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Text(), "Root note not specified.");
  EXPECT_EQ(box->Caption(), "Set Chord");
  EXPECT_EQ(box->Kind(), TMsgDlgType::Information);
  EXPECT_TRUE(Answer(TMsgDlgBtn::OK));
  EXPECT_EQ(Notes(1), TNotes{});
  EXPECT_EQ(ChordID(1), "");
}

TEST_F(ChordLibrary, TheMenuMarksTheChordOfTheSelectedTrigger) {
  Open();
  TfrmEditor& e = Editor();
  struct TCase {
    std::string ChordID;
    std::vector<std::string> Checked;
  };
  // Each ChordID is matched against the short names in the library. "Min7" marks both the group
  // holding the entry and the entry itself. An ID matching no line marks nothing.
  const TCase cases[] = {
      {"Min7", {"Seventh", "Minor 7"}},
      {"Maj", {"Major"}},
      {"min7", {}}, // the comparison keeps case
      {"", {}},     // matches the separator line, which has no item
      {"Custom", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ChordID);
    {
      auto edit = Core->EditSetup();
      edit.Setup().Triggers.Selected().SetChordID(c.ChordID);
    }
    Idle(); // the editor hears of it at its next idle
    OpenChordMenu();
    std::vector<std::string> checked;
    // Declared as a std::function so the lambda can call itself. It visits each item before its
    // submenu, so a checked group comes before its checked entry.
    std::function<void(const TMenuItem&)> collect = [&](const TMenuItem& parent) {
      for (const auto& item : parent.Items()) {
        if (item->Checked)
          checked.push_back(item->Caption);
        collect(*item);
      }
    };
    collect(e.ddmChord.Items());
    EXPECT_EQ(checked, c.Checked);
    // Escape and the posted work close the menu before the next case opens it again.
    Key(e, TKey::Escape);
    e.RunPosted();
  }
}

TEST_F(ChordLibrary, EditsToTheFilesTakeEffectWhenTheEditorOpensAgain) {
  Open();
  // 66 is the line count of the default chord library that the first Open wrote.
  EXPECT_EQ(Editor().ChordList.size(), 66u);
  WriteFile(DataFile(kChordsFileName), "Mine;M,0,3,6,9\r\n");
  WriteFile(DataFile(kScaleTemplatesFileName), "Mine;0,M,0,3,6,9\r\n");
  EXPECT_EQ(Editor().ChordList.size(), 66u) << "the open window keeps what it read";
  Host.Dispatch(vst::effEditClose);
  Open();
  // The rewritten file has one line, so the menu is the two fixed items plus "Mine". The templates
  // have no "Major", so the button shows the first template.
  EXPECT_EQ(VisibleCaptions(Editor().ddmChord.Items()),
            (std::vector<std::string>{"Suggest Chord", "-", "Mine"}));
  EXPECT_EQ(Editor().btnScaleTemplate->Caption(), "Mine") << "no Major: the first template";
  ASSERT_TRUE(ChooseChord("Mine"));
  // Intervals 0,3,6,9 on trigger 0 (root C) become notes 0, 3, 6 and 9 at positions 0 to 3.
  EXPECT_EQ(Notes(0), (TNotes{{0, 0}, {3, 1}, {6, 2}, {9, 3}}));
}

// Whatever lies where a library should be, the window opens with the entries its lines give.
TEST_F(ChordLibrary, BadLibraryFilesStillOpenTheWindow) {
  // 64 KiB from a linear congruential step that wraps at 2^32, taking the top byte of each state.
  // The fixed start value makes the same bytes on every run.
  std::string garbage;
  uint32_t state = 12345;
  for (int i = 0; i < 64 * 1024; ++i) {
    state = state * 1664525u + 1013904223u;
    garbage += static_cast<char>(state >> 24);
  }
  std::string manyLines;
  for (int i = 0; i < 100000; ++i)
    manyLines += "Chord " + std::to_string(i) + ";C" + std::to_string(i % 10) + ",0,4,7\r\n";
  std::string longIntervals = "Wide;W";
  for (int i = 0; i < 500000; ++i)
    longIntervals += i % 2 ? ",7" : ",0";
  // One mebibyte of 'N' as a name, far past the caption limit.
  const std::string longName = std::string(1 << 20, 'N') + ";L,0,4";

  struct TCase {
    const char* What;
    std::string Chords;
    size_t Lines;
    std::vector<std::string> Captions; // the library's items, after the two fixed ones
  };
  // CR alone ends lines too: ">G" opens a group that takes B, so the top level shows A and G. In
  // the third case the blank line and the bare ">" add no item, while the spaced dash still makes
  // a separator. The byte 0xE4 is read as Windows-1252 "ä" and stored as its UTF-8 form.
  const TCase cases[] = {
      {"LF only", "A;a,0\n-\nB;b,0\n", 3, {"A", "-", "B"}},
      {"CR only", "A;a,0\r>G\rB;b,0\r", 3, {"A", "G"}},
      {"blank, spaced separator and group end", "\r\n  -  \r\n>\r\nA;a,0", 4, {"-", "A"}},
      {"invalid UTF-8 read as Windows-1252", "Dur\xE4;D,0,4,7\r\n", 1, {"Dur\xC3\xA4"}},
      {"unclosed quotes", "\"Open;Q,0,4\r\nShut;S,\"0,4\r\n", 2, {"", "Shut"}},
      {"no semicolon", "just words\r\n", 1, {"just words"}},
      {"a megabyte of intervals", longIntervals, 1, {"Wide"}},
      {"a megabyte of name", longName, 1, {std::string(kMaxCaptionLength, 'N') + "\xE2\x80\xA6"}},
      {"binary garbage", garbage, SplitLibraryText(garbage, kMaxLibraryLines).size(), {}},
      {"100000 lines", manyLines, 100000, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFile(DataFile(kChordsFileName), c.Chords);
    // Both libraries get the same text, so each case checks the chord reader and the template
    // reader together.
    WriteFile(DataFile(kScaleTemplatesFileName), c.Chords);
    Open();
    TfrmEditor& e = Editor();
    EXPECT_EQ(e.ChordList.size(), c.Lines);
    EXPECT_EQ(e.ScaleTemplateList.size(), c.Lines);
    EXPECT_EQ(MessageBoxShown(), nullptr);
    if (!c.Captions.empty()) {
      std::vector<std::string> captions = VisibleCaptions(e.ddmChord.Items());
      // Drops "Suggest Chord" and its separator, leaving only the library's own items.
      captions.erase(captions.begin(), captions.begin() + 2);
      EXPECT_EQ(captions, c.Captions);
    }
    for (const auto& item : e.ddmChord.Items().Items())
      EXPECT_LE(Utf16Length(item->Caption), kMaxCaptionLength + 1); // and an ellipsis
    // The menus open, and every entry can be chosen: the last one here, by the keyboard.
    OpenChordMenu();
    Key(e, TKey::End);
    Key(e, TKey::Enter);
    e.RunPosted();
    Click(e, *e.btnScaleTemplate);
    Key(e, TKey::Escape);
    e.RunPosted();
    // Choosing the last entry may answer with a message box, for example for a chord the trigger
    // cannot take. Apart from that, no menu or dialog may stay open.
    EXPECT_TRUE(e.Overlays().empty() || MessageBoxShown() != nullptr);
    Host.Dispatch(vst::effEditClose);
  }
  // The megabyte of intervals gives the two notes it names.
  WriteFile(DataFile(kChordsFileName), longIntervals);
  Open();
  ASSERT_TRUE(ChooseChord("Wide"));
  EXPECT_EQ(Notes(0), (TNotes{{0, 0}, {7, 1}}));
}

TEST_F(ChordLibrary, WithoutUsableFilesTheDefaultsServe) {
  // A folder in the chord file's place; no data folder can be made for the templates.
  std::filesystem::create_directories(DataFile(kChordsFileName));
  Open();
  EXPECT_EQ(Editor().ChordList, Lines(Editor().sthFileSetup.Lines(kChordsFileName)));
  EXPECT_EQ(MessageBoxShown(), nullptr);
  Host.Dispatch(vst::effEditClose);

  // A regular file in the path of the data folder means no folder can be made under it. Both
  // libraries come from the built-in text, and the template button shows that text's default
  // choice.
  WriteFile(Data.Root / "blocked", "a file where a folder should be");
  Core->DataFolder = (Data.Root / "blocked" / "Krelto").string() + "/";
  Open();
  EXPECT_EQ(Editor().ChordList, Lines(Editor().sthFileSetup.Lines(kChordsFileName)));
  EXPECT_EQ(Editor().ScaleTemplateList,
            Lines(Editor().sthFileSetup.Lines(kScaleTemplatesFileName)));
  EXPECT_EQ(Editor().btnScaleTemplate->Caption(), "Scale Only: Major");
  EXPECT_EQ(MessageBoxShown(), nullptr);
}

TEST_F(ChordLibrary, AFileThatCannotBeReadIsReportedOnceTheWindowShows) {
  std::filesystem::create_directories(DataFile(kChordsFileName).parent_path());
  // The named pipe needs its parent folder to exist first. The template file is one byte over
  // kMaxLibraryFileSize.
  ASSERT_EQ(mkfifo(DataFile(kChordsFileName).c_str(), 0600), 0);
  WriteFile(DataFile(kScaleTemplatesFileName), std::string(kMaxLibraryFileSize + 1, '-'));
  Open(); // a named pipe is never opened, so nothing waits for a writer
  TfrmEditor& e = Editor();
  // When a file cannot be read, the library is left empty, not replaced by defaults. The chord
  // menu keeps only its two fixed items, and the template button has no caption.
  EXPECT_EQ(e.ChordList.size(), 0u);
  EXPECT_EQ(VisibleCaptions(e.ddmChord.Items()), (std::vector<std::string>{"Suggest Chord", "-"}));
  EXPECT_EQ(e.ScaleTemplateList.size(), 0u);
  EXPECT_EQ(e.btnScaleTemplate->Caption(), "");

  // One box per library, the later one on top.
  TMessageDialog* box = MessageBoxShown();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Caption(), "Scale Templates");
  EXPECT_EQ(box->Text(), "Error loading scale template library.\r\n\r\n\"Cannot read " +
                             DataFile(kScaleTemplatesFileName).string() + " (larger than 16 MB)\"");
  ASSERT_TRUE(Answer(TMsgDlgBtn::OK));
  // The posted work after OK brings up the next queued box, the chord library's, shown as a
  // warning.
  e.RunPosted();
  box = MessageBoxShown();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Caption(), "Chord Library");
  EXPECT_EQ(box->Kind(), TMsgDlgType::Warning);
  EXPECT_EQ(box->Text(), "Error loading chord library.\r\n\r\n\"Cannot read " +
                             DataFile(kChordsFileName).string() + " (not a regular file)\"");
  ASSERT_TRUE(Answer(TMsgDlgBtn::OK));
  e.RunPosted();

  // With no template loaded, Apply refuses with a message.
  Click(e, *e.btnApply);
  box = MessageBoxShown();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Text(), "Scale template not selected.");
}

} // namespace
} // namespace krelto
