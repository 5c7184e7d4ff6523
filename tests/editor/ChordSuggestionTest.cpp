// "Suggest Chord" in the real window: the chords of the library that the trigger roots spell on
// the selected trigger's root.
#include "support/ChordEditorFixture.h"

#include <algorithm>

namespace krelto {
namespace {

using namespace test;

constexpr int kSuggestChordRow = 0;

class ChordSuggestion : public TChordEditorFixture {
 protected:
  void Select(int32_t trigger) {
    { Core->EditSetup().Setup().Triggers.SelectedIndex = trigger; }
    Idle(); // the editor hears of it at its next idle
  }
  // Opens the chord menu and hovers "Suggest Chord"; the captions it then shows.
  std::vector<std::string> Suggestions() {
    TfrmEditor& e = Editor();
    OpenChordMenu();
    const TOverlay& menu = *e.Overlays().back();
    e.HandleMouseMove(
        {menu.Left() + 20,
         menu.Top() + kMenuInset + kSuggestChordRow * kMenuRowHeight + kMenuRowHeight / 2});
    EXPECT_EQ(e.Overlays().size(), 2u) << "the submenu opened";
    return VisibleCaptions(*e.ccmChord_SuggestChord);
  }
  void CloseMenus() {
    Key(Editor(), TKey::Escape);
    Key(Editor(), TKey::Escape);
    Editor().RunPosted();
  }
};

TEST_F(ChordSuggestion, AFreshSetupOffersTheChordsOfCMajorInLibraryOrder) {
  Open();
  Select(0);
  const std::vector<std::string> names = {
      "Major",         "Sus 2",   "Sus 4",   "6 Sus 4",        "Maj7 Sus 4",
      "Maj9 Sus 4",    "Add 9",   "Add 11",  "Major 7 Add 11", "Major 6",
      "Major 6 Add 9", "Major 7", "Major 9", "Major 11",       "Major 13"};
  std::vector<std::string> expected;
  for (const std::string& name : names)
    expected.push_back("C " + name);
  EXPECT_EQ(Suggestions(), expected);
  // Each suggestion's tag is its chord line + 1000.
  EXPECT_EQ(Editor().ccmChord_SuggestChord->Items().front()->Tag, 7 + 1000);
  CloseMenus();
  EXPECT_EQ(Suggestions(), expected) << "made anew, nothing left over";
  CloseMenus();

  Select(2);
  const std::vector<std::string> onD = Suggestions();
  ASSERT_GE(onD.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(onD.begin(), onD.begin() + 3),
            (std::vector<std::string>{"D Minor", "D Sus 2", "D Sus 4"}));
  EXPECT_EQ(std::count(onD.begin(), onD.end(), "D Major"), 0);
  EXPECT_EQ(std::count(onD.begin(), onD.end(), "D Minor 7"), 1);
  CloseMenus();
}

TEST_F(ChordSuggestion, NoticesWhenThereIsNothingToSuggest) {
  Open();
  Select(1); // C#: no root in a fresh setup
  EXPECT_EQ(Suggestions(), std::vector<std::string>{"No Root Note"});
  EXPECT_EQ(Editor().ccmChord_SuggestChord->Items().front()->Tag, -1);
  CloseMenus();
  {
    auto edit = Core->EditSetup();
    for (TTriggerItem& t : edit.Setup().Triggers)
      t.RootNote = kUnassignedRoot;
    edit.Setup().Triggers[1].RootNote = 1;
  }
  Idle(); // the editor hears of it at its next idle
  EXPECT_EQ(Suggestions(), std::vector<std::string>{"No Suggestions"});
  CloseMenus();
}

TEST_F(ChordSuggestion, ASuggestionSetsItsChordOnTheSelectedTrigger) {
  Open();
  Select(2);
  {
    auto edit = Core->EditSetup();
    edit.Setup().Triggers[2].ChordNotes.AddNote(5, true); // replaced, not kept
  }
  Idle(); // the editor hears of it at its next idle
  Host.TakeAutomation();
  ASSERT_TRUE(ChooseChord("Suggest Chord/D Minor 7"));
  EXPECT_EQ(Notes(2), (TNotes{{2, 0}, {5, 1}, {9, 2}, {12, 3}}));
  EXPECT_EQ(ChordID(2), "Min7");
  EXPECT_FALSE(Host.TakeAutomation().empty());
}

} // namespace
} // namespace krelto
