// MIDI CC learn, set and remove, and what a press on a parameter control does first, on the
// start delay sliders of the timing page's first two rows.
#include "support/EditorTestUtil.h"

#include "controls/QvlNumericEdit.h"
#include "controls/QvlSlider.h"
#include "editor/InputDlgNumeric.h"

namespace krelto {
namespace {

using namespace test;
using testhost::CC;

// Each test starts with the editor open on the timing page. The two sliders are read after the
// page switch, so clicks aimed at them land on controls that are shown.
class MidiCC : public TEditorFixture {
 protected:
  void SetUp() override {
    // The transport starting ends any learn: let it start before the tests learn anything.
    Host.Block(64);
    Open();
    // The page button is clicked before the slider pointers are taken, so every later Click on
    // First or Second reaches a visible control.
    Click(Editor(), *Editor().btnTimingVelocityPanel);
    First = Editor().sliderNoteStart[0];
    Second = Editor().sliderNoteStart[1];
  }
  // Reads the value the core holds for the parameter, not what the slider shows. Tests compare the
  // two to tell whether the editor has caught up.
  float Value(const std::string& name) { return (*Core->ParameterValues)[name].Value.Load(); }
  // Returns -1 when no mapping carries this name. Otherwise it returns the controller number
  // stored in the core's MIDI CC list.
  int32_t MappedCC(const std::string& name) {
    const int32_t i = Core->EditSetup().MidiCCList().IndexOfName(name);
    return i < 0 ? -1 : Core->EditSetup().MidiCCList().GetItem(i).CC;
  }
  // The tests treat nullptr as "no numeric input dialog on top", for example after Enter or Escape
  // has closed it.
  TfrmInputDlgNumeric* NumberDialog() { return TopOverlayAs<TfrmInputDlgNumeric>(Editor()); }
  // Captions are collected in menu order, so a test can check the sorting the editor applied.
  std::vector<std::string> RemoveItems() {
    std::vector<std::string> captions;
    for (auto& item : Editor().ddmMenu_MidiCCRemove->Items())
      captions.push_back(item->Caption);
    return captions;
  }

  // Both stay null until SetUp has switched to the timing page.
  TQvlSlider* First = nullptr;
  TQvlSlider* Second = nullptr;
};

// With no mapping the dialog proposes 1. Escape leaves the list empty and ends the command. With
// Note1 Start already on CC 74, it proposes 74, and Enter with 20 overwrites that entry.
TEST_F(MidiCC, SetCCProposesOneOrTheMappedNumberAndStoresTheAnswer) {
  ASSERT_TRUE(Choose("MIDI Set CC"));
  EXPECT_EQ(Info(), "MIDI Set CC: Click control");
  const float before = First->Value();
  // The press is taken by the Set CC command, so the slider's value stays where it was.
  Click(Editor(), *First);
  EXPECT_EQ(First->Value(), before) << "the press went to the command, not the slider";
  ASSERT_NE(NumberDialog(), nullptr);
  EXPECT_EQ(NumberDialog()->Caption(), "MIDI Set CC: Note1 Start");
  EXPECT_EQ(NumberDialog()->txtNumeric->Text(), "1");
  Key(Editor(), TKey::Escape);
  EXPECT_EQ(MappedCC("Note1 Start"), -1);
  EXPECT_EQ(Core->LearnMode(), lmNone);
  EXPECT_EQ(Info(), "");

  {
    // The braces end the edit object's life before the menu is used again.
    auto edit = Core->EditSetup();
    edit.MidiCCList().SetMapping("Note1 Start", 74);
  }
  ASSERT_TRUE(Choose("MIDI Set CC"));
  Click(Editor(), *First);
  ASSERT_NE(NumberDialog(), nullptr);
  EXPECT_EQ(NumberDialog()->txtNumeric->Text(), "74");
  // Ctrl+A selects the proposed 74, so typing "20" replaces it instead of adding to it.
  Key(Editor(), TKey::A, TShiftKey::Ctrl);
  Type(Editor(), "20");
  // Drains the automation recorded so far, so the check after Enter sees only what storing the
  // mapping reported.
  Host.TakeAutomation();
  Key(Editor(), TKey::Enter);
  EXPECT_EQ(MappedCC("Note1 Start"), 20);
  EXPECT_EQ(Core->EditSetup().MidiCCList().Count(), 1) << "replaced, not added";
  EXPECT_EQ(Info(), "Note1 Start = CC# 20");
  EXPECT_EQ(Core->LearnMode(), lmNone);
  EXPECT_FALSE(Host.TakeAutomation().empty()) << "the host is told";
}

// The proposed "1" arrives selected, so typing "74" yields 74, not 174 or 741.
TEST_F(MidiCC, TypingReplacesTheProposedNumber) {
  ASSERT_TRUE(Choose("MIDI Set CC"));
  Click(Editor(), *First); // the dialog opens inside this press
  ASSERT_NE(NumberDialog(), nullptr);
  EXPECT_EQ(NumberDialog()->txtNumeric->SelText(), "1");
  Type(Editor(), "74");
  Key(Editor(), TKey::Enter);
  EXPECT_EQ(NumberDialog(), nullptr);
  EXPECT_EQ(MappedCC("Note1 Start"), 74);
}

// Learn binds the control clicked last, here Note2 Start, to the first controller that arrives
// afterwards. The mapping then answers that controller number on another channel too: CC 21 at 127
// on channel 1 drives Note2 Start to 1000.
TEST_F(MidiCC, LearnTakesTheLastClickedControlAndTheNextController) {
  ASSERT_TRUE(Choose("MIDI CC Learn"));
  Click(Editor(), *First);
  EXPECT_EQ(Info(), "MIDI Learn: Move MIDI controller");
  Editor().ShowInfo(""); // the prompt is shown again for the second control
  Click(Editor(), *Second);
  EXPECT_EQ(Info(), "MIDI Learn: Move MIDI controller");
  EXPECT_EQ(Value("Note2 Start"), 0) << "learn clicks move nothing";

  Host.Block(64, {CC(15, 21, 90)}); // channel 16, any value
  Idle();
  EXPECT_EQ(MappedCC("Note2 Start"), 21);
  EXPECT_EQ(MappedCC("Note1 Start"), -1);
  EXPECT_EQ(Info(), "Note2 Start = CC# 21");
  EXPECT_EQ(Core->LearnMode(), lmNone);
  EXPECT_EQ(Value("Note2 Start"), 0) << "the learning controller's value plays no part";

  // This time the channel is 1 and the value is 127. The learned mapping turns that into 1000 for
  // Note2 Start.
  Host.Block(64, {CC(0, 21, 127)});
  Idle();
  EXPECT_EQ(Value("Note2 Start"), 1000);
  EXPECT_EQ(Second->Value(), 1000) << "the slider follows at the editor idle";
}

// For each learn mode, the main menu shows the running command checked and in bold, and the other
// command neither.
TEST_F(MidiCC, TheMenuMarksTheRunningCommand) {
  for (TLearnMode mode : {lmNone, lmLearnCC, lmSetCC}) {
    SCOPED_TRACE(int(mode));
    Core->SetLearnMode(mode);
    // Idle lets the editor pick up the mode that was set directly on the core, before the menu is
    // opened.
    Idle();
    Click(Editor(), *Editor().btnMenu);
    EXPECT_EQ(Editor().ddmMenu_MidiCCLearn->Checked, mode == lmLearnCC);
    EXPECT_EQ(Editor().ddmMenu_MidiCCLearn->Bold, mode == lmLearnCC);
    EXPECT_EQ(Editor().ddmMenu_MidiSetCC->Checked, mode == lmSetCC);
    EXPECT_EQ(Editor().ddmMenu_MidiSetCC->Bold, mode == lmSetCC);
    // Escape shuts the menu, so the next round's click on btnMenu opens it again instead of
    // closing it.
    Key(Editor(), TKey::Escape);
  }
}

// The remove submenu starts disabled and empty. Three mappings are set out of order, so the test
// can check the sort. Removing one entry deletes only that mapping, informs the host and leaves
// the info line empty.
TEST_F(MidiCC, RemoveListsByControllerThenNameAndIsDisabledWhenEmpty) {
  Click(Editor(), *Editor().btnMenu);
  EXPECT_TRUE(RemoveItems().empty());
  EXPECT_FALSE(Editor().ddmMenu_MidiCCRemove->Enabled);
  Key(Editor(), TKey::Escape);

  {
    auto edit = Core->EditSetup();
    edit.MidiCCList().SetMapping("Note3 Start", 10);
    edit.MidiCCList().SetMapping("Note1 Start", 7);
    edit.MidiCCList().SetMapping("Note2 End", 10);
  }
  // Lets the editor hear of the new mappings before its menu is opened.
  Idle();
  Click(Editor(), *Editor().btnMenu);
  EXPECT_TRUE(Editor().ddmMenu_MidiCCRemove->Enabled);
  // The order is by controller number first: CC 7 comes before CC 10. The two entries on CC 10 are
  // then ordered by name, so Note2 End precedes Note3 Start, although they were set the other way
  // round.
  EXPECT_EQ(RemoveItems(), (std::vector<std::string>{"CC# 7 - Note1 Start", "CC# 10 - Note2 End",
                                                     "CC# 10 - Note3 Start"}));
  Host.TakeAutomation();
  ASSERT_TRUE(
      ClickMenuPath(Editor(), Editor().ddmMenu.Items(), "MIDI CC Remove/CC# 10 - Note2 End"));
  EXPECT_EQ(MappedCC("Note2 End"), -1);
  EXPECT_EQ(Core->EditSetup().MidiCCList().Count(), 2);
  EXPECT_FALSE(Host.TakeAutomation().empty());
  EXPECT_EQ(Info(), "");
}

// A Ctrl-click sets Note1 Start back to 0 and makes the slider show the parameter again. The host
// hears of it only if the value actually changed: from 300 it does, from 0 it does not.
TEST_F(MidiCC, CtrlClickResetsTheParameterAndRefreshesTheControl) {
  struct TCase {
    float Start;
    bool HostTold;
  };
  for (const TCase& c : {TCase{300, true}, TCase{0, false}}) {
    SCOPED_TRACE(c.Start);
    Core->SetParameterByName("Note1 Start", c.Start);
    Idle();
    // The flag lets the slider take 500 while Note1 Start keeps c.Start. This is the mismatch the
    // Ctrl-click must repair.
    Editor().Updating = true; // out of step with its parameter, which stays as it is
    First->SetValue(500);
    Editor().Updating = false;
    Host.TakeAutomation();
    Click(Editor(), *First, TMouseButton::Left, TShiftKey::Ctrl);
    EXPECT_EQ(Value("Note1 Start"), 0);
    EXPECT_EQ(First->Value(), 0) << "the control shows its parameter again";
    // For Start 300 the reset changes the value, so automation is expected. For Start 0 the value
    // is already 0 and nothing is sent.
    EXPECT_EQ(!Host.TakeAutomation().empty(), c.HostTold);
  }
}

// A plain click first reports a touch at the parameter's old value, and only then moves it to the
// clicked position.
TEST_F(MidiCC, APlainClickReportsATouchAndThenMovesTheControl) {
  Host.TakeAutomation();
  // Clicking three quarters of the way along the slider gives a position whose value is above 0.
  // That separates the slider's setting from the touch at 0.
  ClickAt(Editor(), First->ClientToForm({First->Width() * 3 / 4, First->Height() / 2}));
  const auto automation = Host.TakeAutomation();
  // There must be at least two entries: the touch, then the value the slider set.
  ASSERT_GE(automation.size(), 2u);
  EXPECT_EQ(automation.front().Index, 0) << "Note1 Start touched at its old value";
  EXPECT_EQ(automation.front().Value, 0);
  EXPECT_GT(Value("Note1 Start"), 0) << "then the slider set it";
  EXPECT_EQ(Value("Note1 Start"), First->Value());
}

} // namespace
} // namespace krelto
