/*
 * Tests TQvlNumericInput, a value changed by vertical mouse drags, the wheel and a popup menu of
 * values. The fixture sets MaxValue to 10 and counts OnChange calls. The tests cover drag distance
 * and its scaling by Shift, clamping, wheel steps, the cursor during a drag, refused presses, the
 * menu's captions, grouping and checks, and skin colours.
 */
#include "controls/QvlNumericInput.h"
#include "support/ControlsTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace krelto {
namespace {

constexpr TShiftState kLeftHeld = TShiftKey::Left;
// Expected as padding in front of menu captions shorter than the longest value.
constexpr std::string_view kFigureSpace = "\xE2\x80\x87";
// Expected at the start of captions for negative values.
constexpr std::string_view kMinus = "\xE2\x88\x92";

struct NumericInput : ::testing::Test {
  test::THarness<TQvlNumericInput> h;
  TQvlNumericInput& in = h.Control;
  int changes = 0;
  NumericInput() {
    in.SetMaxValue(10);
    in.OnChange = [this](TQvlNumericInput&) { ++changes; };
  }
};

TEST_F(NumericInput, ADragMovesByTheDistanceTravelledWhateverTheEvents) {
  // Forty pixels up are five steps, in one move event or in forty.
  for (const int events : {1, 2, 40}) {
    SCOPED_TRACE(testing::Message() << events << " move events");
    in.SetValue(2);
    h.Down(10, 10);
    for (int i = 1; i <= events; ++i)
      h.Move(10, 10 - 40 * i / events, kLeftHeld);
    EXPECT_FLOAT_EQ(in.Value(), 7);
    // The button comes up before the next run starts over from SetValue.
    h.Up(10, -30);
  }
  in.SetValue(5);
  h.Down(10, 10);
  struct Step {
    int Y;
    TShiftState Shift;
    float Expected;
  };
  // From y 10, 4 pixels up are half a step, 5.5; the same y again adds nothing; 90 pixels up would
  // pass 10 and are clamped; 8 pixels back down give 9 at once, since the overshoot is not kept;
  // with Shift 40 pixels down make 1 step and 4 up make 0.1; 8 up without Shift add 1.
  for (const Step& st :
       {Step{6, kLeftHeld, 5.5f}, Step{6, kLeftHeld, 5.5f},
        Step{-80, kLeftHeld, 10},                   // stops at the top
        Step{-72, kLeftHeld, 9},                    // and comes back down at once
        Step{-32, kLeftHeld | TShiftKey::Shift, 8}, // a fifth as fast
        Step{-36, kLeftHeld | TShiftKey::Shift, 8.1f}, Step{-44, kLeftHeld, 9.1f}}) {
    h.Move(10, st.Y, st.Shift);
    EXPECT_FLOAT_EQ(in.Value(), st.Expected) << "move to y " << st.Y;
  }
  h.Up(10, -44);
  // With no button held the move is no drag and the value stays.
  h.Move(10, -100); // no button: no drag
  EXPECT_FLOAT_EQ(in.Value(), 9.1f);
  // 9.1 rounds to 9 for the integer value.
  EXPECT_EQ(in.ValueAsInteger(), 9);
}

TEST_F(NumericInput, ValueStaysInRangeAndFiresOnlyOnChange) {
  in.SetMaxValue(5);
  in.SetValue(7.3f);
  // 7.3 is clamped to MaxValue and reported once.
  EXPECT_EQ(in.Value(), 5);
  EXPECT_EQ(changes, 1);
  in.SetValue(5);
  EXPECT_EQ(changes, 1);
  // Lowering MaxValue below the value pulls the value down without OnChange.
  in.SetMaxValue(3);
  EXPECT_EQ(in.Value(), 3) << "lowered silently";
  EXPECT_EQ(changes, 1);
  in.SetValue(2.5f);
  EXPECT_EQ(in.ValueAsInteger(), 2) << "halves go to even";
}

TEST_F(NumericInput, AWheelNotchMovesAWholeStepOnlyOverTheControl) {
  in.SetValue(4);
  h.Move(5, 5);
  struct Notch {
    int Delta;
    TShiftState Shift;
    float Expected;
  };
  // Each notch of kWheelDelta moves one whole step, Shift included; half notches add up until a
  // full notch is reached.
  for (const Notch& n : {Notch{kWheelDelta, {}, 5}, Notch{-3 * kWheelDelta, {}, 2},
                         Notch{kWheelDelta, TShiftKey::Shift, 3}, // a finer step would not show
                         Notch{kWheelDelta / 2, {}, 3}, // a fine wheel's half notches add up
                         Notch{kWheelDelta / 2, {}, 4}}) {
    h.Wheel(5, 5, n.Delta, n.Shift);
    EXPECT_EQ(in.Value(), n.Expected) << "delta " << n.Delta;
  }
  in.SetValue(6.5f); // left between steps by a drag; shows 6
  // From 6.5 a notch lands on the next whole step, 7, not 7.5.
  h.Wheel(5, 5, kWheelDelta);
  EXPECT_EQ(in.Value(), 7);
  h.Form->HandleMouseMove({700, 300});
  // The wheel only acts with the pointer over the control, even while it keeps focus.
  h.Form->HandleMouseWheel({700, 300}, kWheelDelta); // still focused, not under the mouse
  EXPECT_EQ(in.Value(), 7);
}

TEST_F(NumericInput, ADragShowsTheVerticalResizeCursorWhereverThePointerGoes) {
  std::vector<TCursor> shown;
  h.Form->OnCursorChanged = [&](TCursor c) { shown.push_back(c); };
  h.Move(10, 10);
  h.Down(10, 10);
  // The press alone switches to the vertical resize cursor.
  EXPECT_EQ(shown, std::vector<TCursor>{TCursor::VerticalResize});
  h.Move(600, 300, kLeftHeld); // far off the control, still dragging
  EXPECT_EQ(h.Form->CurrentCursor(), TCursor::VerticalResize);
  h.Up(600, 300);
  // The default cursor comes back on button up.
  EXPECT_EQ(shown, (std::vector<TCursor>{TCursor::VerticalResize, TCursor::Default}));

  // A press the owner refuses starts no drag, and the pointer keeps its shape.
  shown.clear();
  // Refusing the press in OnBeforeMouseDown starts no drag and changes no cursor.
  in.OnBeforeMouseDown = [](TControl&, TMouseButton, TShiftState, int, int, bool& go) {
    go = false;
  };
  h.ClickAt(10, 10);
  EXPECT_TRUE(shown.empty());
}

TEST_F(NumericInput, CancelledPressBlocksTheDragButNotTheMenu) {
  int mouseDowns = 0;
  in.OnMouseDown = [&](TControl&, const TMouseEvent&) { ++mouseDowns; };
  in.OnBeforeMouseDown = [](TControl&, TMouseButton, TShiftState, int, int, bool& go) {
    go = false;
  };
  // Loaded builds the popup menu.
  in.Loaded();
  in.SetValue(5);
  h.Down(10, 10);
  h.Move(10, 0, kLeftHeld);
  h.Up(10, 0);
  EXPECT_EQ(in.Value(), 5);
  // A refused press also suppresses OnMouseDown.
  EXPECT_EQ(mouseDowns, 0);
  h.ClickAt(10, 10, TMouseButton::Right);
  // The right click still opens the popup as an overlay.
  EXPECT_NE(h.Form->TopOverlay(), nullptr);
}

TEST_F(NumericInput, MenuListsHighestFirstPaddedWithFigureSpaces) {
  const std::string fs(kFigureSpace);
  in.OnGetText = [](TQvlNumericInput&, float v, std::string& t) {
    if (v == 0)
      t = "off";
  };
  int populated = 0;
  in.OnPopulatePopupMenu = [&](TQvlNumericInput&, TQvlPopupMenu& m) {
    ++populated;
    m.Items().AddSeparator();
    m.Items().Add("Learn");
  };
  in.Loaded();
  TMenuItem& root = in.Popup().Items();
  // Values 10 down to 0 make 11 items, plus the separator and "Learn" added by
  // OnPopulatePopupMenu.
  ASSERT_EQ(root.Count(), 13u);
  EXPECT_EQ(root[0].Caption, "10");
  // Tag holds the item's value.
  EXPECT_EQ(root[0].Tag, 10);
  // Padded to the width of "10".
  EXPECT_EQ(root[1].Caption, fs + "9");
  EXPECT_EQ(root[10].Tag, 0);
  EXPECT_EQ(root[10].Caption, "off") << "longer captions stay whole";
  EXPECT_EQ(root[12].Caption, "Learn");
  EXPECT_EQ(populated, 1);
  // Item 3 holds the value 7; clicking it sets the value and fires OnChange once.
  root[3].OnClick(root[3]);
  EXPECT_EQ(in.Value(), 7);
  EXPECT_EQ(changes, 1);
}

TEST_F(NumericInput, GroupedMenuChecksTheValueAndItsSubmenuEachTimeItOpens) {
  in.SetMinValue(-5);
  in.SetMaxValue(5);
  in.OnGetPopupGroup = [](TQvlNumericInput&, int v, std::string& g) {
    // Positive values go into "Up", negative ones into "Down", and 0 stays at the top level.
    g = v > 0 ? "Up" : v < 0 ? "Down" : "";
  };
  int opened = 0;
  in.OnPopupPopupMenu = [&](TQvlNumericInput&, TQvlPopupMenu&) { ++opened; };
  in.Loaded();
  TMenuItem& root = in.Popup().Items();
  ASSERT_EQ(root.Count(), 3u); // Up, 0, Down
  EXPECT_EQ(root[0].Tag, TQvlNumericInput::kGroupTag);
  EXPECT_EQ(root[1].Caption, "0");
  // Inside a group values also run highest first, so -1 leads the Down group.
  EXPECT_EQ(root[2][0].Caption, std::string(kMinus) + "1");
  in.SetValue(-2);
  // Opening the menu runs OnPopupPopupMenu and sets the checks from the current value.
  h.ClickAt(5, 5, TMouseButton::Right);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(root[2].Checked);
  // -2 is the second item of the Down group, and the group item is checked with it.
  EXPECT_TRUE(root[2][1].Checked);
  EXPECT_FALSE(root[0].Checked);
  EXPECT_FALSE(root[1].Checked);
}

TEST_F(NumericInput, LoweringTheRangeKeepsTheOldMenu) {
  in.Loaded();
  in.SetMaxValue(4);
  // The menu built for 0 to 10 keeps its 11 items.
  EXPECT_EQ(in.Popup().Items().Count(), 11u);
}

TEST(QvlNumericInput, HighlightAndSkinColours) {
  test::TSkinGuard skin("Carbon");
  test::THarness<TQvlNumericInput> h;
  h.Control.Loaded();
  // Carbon's face and border colours; SetHighlight changes the face colour.
  EXPECT_EQ(h.PixelAt(3, 3), Rgb(53, 53, 53));
  EXPECT_EQ(h.PixelAt(0, 3), Rgb(128, 128, 128));
  h.Control.SetHighlight(true);
  EXPECT_EQ(h.PixelAt(3, 3), Rgb(44, 112, 142));
}

} // namespace
} // namespace krelto
