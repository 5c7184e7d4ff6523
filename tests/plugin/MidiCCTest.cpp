// Controllers driving parameters, and learning which controller drives which parameter.
#include "support/FakeEditor.h"
#include "support/PluginFixture.h"

using namespace krelto;
using namespace krelto::test;
using testhost::CC;

namespace {

constexpr int kBlock = 128;

// Names are matched exactly and case counts: setting "Note1 Start" twice keeps one item and the
// later controller (10, then 11), while "note1 start" becomes a second item at index 1. Deleting
// index 0 leaves only that lower-case item.
TEST(MidiCCList, OneItemPerExactName) {
  TMidiCCList list;
  list.SetMapping("Note1 Start", 10);
  list.SetMapping("Note1 Start", 11);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].CC, 11);
  list.SetMapping("note1 start", 12);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOfName("note1 start"), 1);
  list.Delete(0);
  EXPECT_EQ(list.IndexOfName("Note1 Start"), -1);
  EXPECT_EQ(list.Count(), 1);
}

struct CCTest : ::testing::Test, TPluginFixture {
  // The inner block ends the setup edit before NotifyHostOfChange is called.
  void Map(const char* name, int cc) {
    {
      auto edit = Core->EditSetup();
      edit.MidiCCList().SetMapping(name, cc);
    }
    Core->NotifyHostOfChange();
  }
};

// A controller value maps linearly onto the parameter's range, on any channel. For value 64, the
// velocity scale is -100 + 200 * 64 / 127 = 0.787 and the start is 1000 * 64 / 127 = 503.937. The
// two automation notices arrive in list order, index 4 before index 6.
TEST_F(CCTest, ControllerValuesSpanTheParameterRange) {
  Map("Note1 Velocity Scale", 20);
  Map("Note2 Start", 20); // two parameters follow one controller, in list order
  struct Case {
    int Channel;
    int Value;
    float Scale;
    float Start;
  } cases[] = {{0, 0, -100, 0}, {15, 127, 100, 1000}, {7, 64, 0.78740f, 503.937f}};
  for (const Case& c : cases) {
    Host.TakeAutomation();
    Host.Block(kBlock, {CC(c.Channel, 20, c.Value)});
    EXPECT_NEAR((*Core->ParameterValues)[4].Value, c.Scale, 1e-3) << c.Value;
    EXPECT_NEAR((*Core->ParameterValues)[6].Value, c.Start, 1e-2) << c.Value;
    auto notices = Host.TakeAutomation();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].Index, 4);
    EXPECT_EQ(notices[1].Index, 6);
    // The controller itself passes through too.
    auto out = Host.TakeOutput();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Status, 0xB0 | c.Channel);
  }
  // Controller 21 has no mapping, so the scale keeps the 0.787 set by the last case.
  Host.Block(kBlock, {CC(0, 21, 127)});
  EXPECT_NEAR((*Core->ParameterValues)[4].Value, 0.787f, 1e-3);
}

// The first mapping resolves to no parameter. The second mapping on the same controller still
// drives index 2 to its maximum of 1000.
TEST_F(CCTest, MappingThatNamesNoParameterIsSkipped) {
  Map("Note9 Start", 30); // only a stream written elsewhere can hold this
  Map("Note1 End", 30);
  Host.Block(kBlock, {CC(0, 30, 127)});
  EXPECT_FLOAT_EQ((*Core->ParameterValues)[2].Value, 1000.0f);
}

TEST_F(CCTest, LearnCompletesInOrder) {
  auto* editor = new TFakeEditor;
  Module->EditorFormClass = TFakeEditor::FormClass(editor);
  Host.Dispatch(vst::effEditOpen);
  Host.Block(kBlock); // the transport is running already: its start would end the learn
  Map("Note3 End", 40);
  Core->SetLearnMode(lmLearnCC);
  // No control clicked yet: controllers drive nothing.
  Host.Block(kBlock, {CC(0, 40, 127)});
  EXPECT_FLOAT_EQ((*Core->ParameterValues)[14].Value, 0.0f);

  Core->CaptureLearnParameter("Note2 End");
  Host.TakeAutomation();
  // Both controllers arrive in one block. The learned item lands at index 1 because "Note3 End"
  // already holds index 0.
  Host.Block(kBlock, {CC(4, 41, 99), CC(4, 42, 10)});
  // The idle call comes before the checks of the learn state and the editor's info lines.
  Host.Dispatch(vst::effEditIdle);
  EXPECT_EQ(Core->LearnMode(), lmNone);
  ASSERT_EQ(Core->EditSetup().MidiCCList().IndexOfName("Note2 End"), 1);
  EXPECT_EQ(Core->EditSetup().MidiCCList()[1].CC, 41) << "the first controller completes the learn";
  ASSERT_FALSE(editor->Info.empty());
  EXPECT_EQ(editor->Info.back(), "Note2 End = CC# 41");
  auto notices = Host.TakeAutomation();
  ASSERT_EQ(notices.size(), 1u); // the host hears of the new state
  EXPECT_EQ(notices[0].Index, 0);
  EXPECT_FLOAT_EQ((*Core->ParameterValues)[8].Value, 0.0f) << "learning moves no value";

  Host.Block(kBlock, {CC(0, 41, 127)});
  EXPECT_FLOAT_EQ((*Core->ParameterValues)[8].Value, 1000.0f);
  Host.Dispatch(vst::effEditClose);
}

TEST_F(CCTest, TransportStartAndEditorCloseEndALearn) {
  auto* editor = new TFakeEditor;
  Module->EditorFormClass = TFakeEditor::FormClass(editor);
  Host.Dispatch(vst::effEditOpen);
  Host.Playing = false;
  Host.Block(kBlock);
  Core->SetLearnMode(lmLearnCC);
  Core->CaptureLearnParameter("Note1 End");
  Host.Playing = true;
  // The transport starts in this block, so the learn ends before controller 50 can be taken. The
  // empty list after the idle shows that nothing was learned.
  Host.Block(kBlock, {CC(0, 50, 1)});
  EXPECT_EQ(Core->LearnMode(), lmNone);
  Host.Dispatch(vst::effEditIdle);
  EXPECT_EQ(Core->EditSetup().MidiCCList().Count(), 0);

  // lmSetCC is entered with no capture, so only the editor close can return the mode to lmNone.
  Core->SetLearnMode(lmSetCC);
  Host.Dispatch(vst::effEditClose);
  EXPECT_EQ(Core->LearnMode(), lmNone);
}

} // namespace
