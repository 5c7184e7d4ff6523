/*
 * Exercises TQvlSlider through a harness that owns it on a form and feeds mouse and wheel input in
 * the control's own coordinates. The EditorSlider fixture records OnChange and OnChangeRandom as
 * strings in firing order, so a test can check both the values and which event came first. Presses
 * and drags map a position inside the border to a value. Alt sends a press and its whole drag to
 * the random amount, capped at MaxValue - Value, and Shift slows a drag until the release. Other
 * tests cover the wheel, painting, the value popup menu and the skin colours taken on Loaded.
 */
#include "controls/QvlSlider.h"
#include "support/ControlsTestUtil.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

constexpr TShiftState kAlt = TShiftKey::Alt;
constexpr TShiftState kShift = TShiftKey::Shift;
// Passed to Move, the held left button is what makes a move count as a drag.
constexpr TShiftState kLeftHeld = TShiftKey::Left;

// The editor's sliders: 0-1000 on 404 pixels with a one-pixel border.
struct EditorSlider : ::testing::Test {
  test::THarness<TQvlSlider> h;
  TQvlSlider& s = h.Control;
  std::vector<std::string> events;
  EditorSlider() {
    // A width of 404 leaves 402 inner pixels between the one-pixel borders, so one pixel is about
    // 2.49 of the 0..1000 range.
    s.SetBounds(20, 30, 404, 24);
    s.SetMaxValue(1000);
    // The random amount is drawn only with this on; the paint test shows the band vanishing when
    // it is off.
    s.SetUseRandom(true);
    s.OnChange = [this](TQvlSlider& x) {
      events.push_back("value " + std::to_string(int(x.Value())));
    };
    s.OnChangeRandom = [this](TQvlSlider& x) {
      events.push_back("random " + std::to_string(int(x.Random())));
    };
  }
};

struct ClickCase {
  int X;
  float Expected; // -1: the press changes nothing
};

class SliderClick : public EditorSlider, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(SliderClick, MapsThePositionInsideTheBorder) {
  // Starting from 333 tells a press that changes nothing apart from one that maps to 0.
  s.SetValue(333);
  h.ClickAt(GetParam().X, 10);
  EXPECT_EQ(s.Value(), GetParam().Expected < 0 ? 333 : GetParam().Expected);
}

// X = 201 is inner pixel 200, and 200 / 402 * 1000 = 497.5 rounds to 498. X = 402 gives 401 / 402
// * 1000 = 997.5, rounded to 998. Points left of the span clamp to 0, and the right border pixel
// 403 is ignored.
INSTANTIATE_TEST_SUITE_P(EdgesAndMiddle, SliderClick,
                         ::testing::Values(ClickCase{201, 498}, // round(200 / 402 * 1000)
                                           ClickCase{1, 0}, ClickCase{0, 0}, // -2 clamps to 0
                                           ClickCase{402, 998},  // W - 2 is the last taken
                                           ClickCase{403, -1})); // on the right border

// With Value 500 the bar ends near x = 202, so the Alt press at 100 lies below its end and the
// amount clamps to 0. Dragging to 402, value position 998, gives 998 - 500 = 498.
TEST_F(EditorSlider, AltPressAndDragSetTheRandomAmountAndKeepDoingSoWithoutAlt) {
  s.SetValue(500);
  h.Down(100, 10, TMouseButton::Left, kAlt); // left of the bar's end
  EXPECT_EQ(s.Random(), 0);
  h.Move(402, 10, kLeftHeld); // Alt let go: the drag still addresses the random amount
  EXPECT_EQ(s.Random(), 498);
  h.Move(600, 10, kLeftHeld); // past the edge the amount stops at MaxValue - Value
  EXPECT_EQ(s.Random(), 500);
  EXPECT_EQ(s.Value(), 500);
  h.Up(600, 10);
  // The release ended the random drag, so this press without Alt sets the value, and 201 maps to
  // 498.
  h.Down(201, 10); // a plain press sets the value again
  EXPECT_EQ(s.Value(), 498);
}

// Value 600 with random 300 reaches 900. Raising the value to 900 would overshoot MaxValue 1000,
// so the random amount drops to 100, and that event fires before the value's.
TEST_F(EditorSlider, RaisingTheValueLowersTheRandomAmountFirst) {
  s.SetValue(600);
  s.SetRandom(300);
  events.clear();
  s.SetValue(900);
  EXPECT_EQ(events, (std::vector<std::string>{"random 100", "value 900"}));
  // Setting the value it already has fires nothing, and the two random calls that follow produce a
  // single "random 0".
  s.SetValue(900);
  s.SetRandom(-5);
  s.SetRandom(0);
  EXPECT_EQ(events, (std::vector<std::string>{"random 100", "value 900", "random 0"}));
}

TEST_F(EditorSlider, CancelledPressLeavesValueAndDragAlone) {
  s.SetValue(100);
  // The hook clears go, cancelling every press, so both the plain and the Alt press below must
  // leave the value, the random amount and the drag untouched.
  s.OnBeforeMouseDown = [](TControl&, TMouseButton, TShiftState, int, int, bool& go) {
    go = false;
  };
  h.Down(201, 10);
  h.Move(300, 10, kLeftHeld);
  h.Up(300, 10);
  h.Down(201, 10, TMouseButton::Left, kAlt);
  h.Move(300, 10, kLeftHeld);
  EXPECT_EQ(s.Value(), 100);
  EXPECT_EQ(s.Random(), 0);
  EXPECT_TRUE(s.Focused()) << "the focus is taken before the hook";
}

TEST_F(EditorSlider, ShiftDuringADragFollowsTheMouseFortyTimesSlower) {
  h.Down(201, 10);
  h.Move(301, 10, kLeftHeld);
  // Inner pixel 300: 300 / 402 * 1000 = 746.3, shown as 746.
  EXPECT_EQ(s.Value(), 746);
  h.Move(302, 10, kLeftHeld | kShift); // fine mode starts here, where the mouse is
  EXPECT_EQ(s.Value(), 749);
  h.Move(342, 10, kLeftHeld | kShift); // 40 pixels count as one
  // Forty pixels act as one inner pixel of about 2.49, so 748.8 + 2.49 is about 751.3, shown as
  // 751.
  EXPECT_EQ(s.Value(), 751);
  h.Move(382, 10, kLeftHeld); // Shift let go: fine mode lasts until the release
  EXPECT_EQ(s.Value(), 754);
  h.Up(382, 10);
  h.Down(201, 10);
  h.Move(301, 10, kLeftHeld);
  EXPECT_EQ(s.Value(), 746) << "the release ended fine mode";
}

TEST_F(EditorSlider, AWheelNotchMovesOnePercentOfTheRangeOnlyOverTheSlider) {
  s.SetValue(500);
  // The mouse must be over the slider for a notch to count; focus alone is not enough, as the end
  // of the test shows.
  h.Move(50, 10);
  s.SetFocus();
  struct Notch {
    int Delta;
    TShiftState Shift;
    float Value, Random;
  };
  // One notch is a hundredth of 0..1000, which is 10. So 500 + 10 = 510, three notches down give
  // 480, Shift adds 1, and a half notch adds 5. Two Alt notches put 20 on the random amount while
  // the value stays at 486.
  for (const Notch& n : {Notch{kWheelDelta, {}, 510, 0}, Notch{-3 * kWheelDelta, {}, 480, 0},
                         Notch{kWheelDelta, kShift, 481, 0},       // a tenth with Shift
                         Notch{kWheelDelta / 2, {}, 486, 0},       // a fine wheel's half notch
                         Notch{2 * kWheelDelta, kAlt, 486, 20}}) { // Alt: the random amount
    h.Wheel(50, 10, n.Delta, n.Shift);
    EXPECT_FLOAT_EQ(s.Value(), n.Value) << "delta " << n.Delta;
    EXPECT_FLOAT_EQ(s.Random(), n.Random) << "delta " << n.Delta;
  }
  // Focused, so the wheel reaches it, but the mouse is elsewhere.
  h.Form->HandleMouseMove({700, 300});
  // The wheel at a point outside the slider leaves the value at 486.
  h.Form->HandleMouseWheel({700, 300}, kWheelDelta);
  EXPECT_FLOAT_EQ(s.Value(), 486);
}

// Width 102 leaves 100 inner pixels, so each unit of 0..100 is one pixel. x = 0 is the border,
// 1..50 the value bar, 51..75 the band of random 25, and 76 onward the background.
TEST(QvlSlider, PaintsValueBarRandomBandAndText) {
  test::THarness<TQvlSlider> h;
  TQvlSlider& s = h.Control;
  s.SetBounds(20, 30, 102, 24); // 100 inner pixels for 0..100
  s.SetUseRandom(true);
  s.SetValue(50);
  s.SetRandom(25);
  std::string shown;
  // The handler gets the value and the random amount and replaces the text; shown records that
  // painting asked for it.
  s.OnGetText = [&](TQvlSlider&, float v, float r, std::string& text) {
    text = std::to_string(int(v)) + "/" + std::to_string(int(r));
    shown = text;
  };
  EXPECT_EQ(h.PixelAt(0, 12), kSysWindowFrame);
  EXPECT_EQ(h.PixelAt(3, 3), kSysActiveCaption);
  EXPECT_EQ(h.PixelAt(50, 3), kSysActiveCaption);
  EXPECT_EQ(h.PixelAt(51, 3), kMoneyGreen);
  EXPECT_EQ(h.PixelAt(75, 3), kMoneyGreen);
  EXPECT_EQ(h.PixelAt(76, 3), kSysWindow);
  EXPECT_EQ(shown, "50/25");
  // With random off the band is not drawn, so pixel 60, inside the former band, shows the
  // background.
  s.SetUseRandom(false);
  EXPECT_EQ(h.PixelAt(60, 3), kSysWindow);
}

TEST(QvlSlider, DefaultMenuGroupsEntriesAndChecksTheValueWhenOpening) {
  test::THarness<TQvlSlider> h;
  TQvlSlider& s = h.Control;
  s.SetMaxValue(6);
  s.ShowPopup = true;
  s.OnGetPopupGroup = [](TQvlSlider&, int v, std::string& g) {
    g = v < 2 ? "" : v < 4 ? "A" : "B";
  };
  // t arrives holding the default caption, so appending gives "1 one" and leaves the other
  // captions as their numbers.
  s.OnGetText = [](TQvlSlider&, float v, float, std::string& t) { t += v == 1 ? " one" : ""; };
  // The entries exist right after Loaded, before any popup has opened.
  s.Loaded();
  TMenuItem& root = s.Popup()->Items();
  ASSERT_EQ(root.Count(), 4u);
  EXPECT_EQ(root[0].Caption, "0");
  EXPECT_EQ(root[1].Caption, "1 one");
  EXPECT_EQ(root[2].Caption, "A");
  EXPECT_EQ(root[2].Tag, -1);
  ASSERT_EQ(root[3].Count(), 3u);
  EXPECT_EQ(root[3][2].Tag, 6);
  // 3.4 falls on entry 3, the second one under A, so opening the menu checks it and its submenu
  // and nothing under B.
  s.SetValue(3.4f);
  h.ClickAt(5, 5, TMouseButton::Right);
  ASSERT_NE(h.Form->TopOverlay(), nullptr);
  EXPECT_TRUE(root[2].Checked);
  EXPECT_TRUE(root[2][1].Checked);
  EXPECT_FALSE(root[3].Checked);
  // Calling the entry's click handler sets the value to its tag, 4.
  root[3][0].OnClick(root[3][0]);
  EXPECT_EQ(s.Value(), 4);
}

// The owner's handler fills the menu itself: no value entries are added, and opening keeps the
// checks the handler set.
TEST(QvlSlider, OwnerPopulatedMenuGetsNoValueEntriesAndKeepsItsChecks) {
  test::THarness<TQvlSlider> h;
  TQvlSlider& s = h.Control;
  s.ShowPopup = true;
  s.OnPopulatePopupMenu = [](TQvlSlider&, TQvlPopupMenu& m) {
    m.Items().Add("250", 250).Checked = true;
    m.Items().Add("0", 0);
  };
  s.Loaded();
  h.ClickAt(5, 5, TMouseButton::Right);
  ASSERT_NE(h.Form->TopOverlay(), nullptr);
  ASSERT_EQ(s.Popup()->Items().Count(), 2u);
  EXPECT_TRUE(s.Popup()->Items()[0].Checked);
  EXPECT_FALSE(s.Popup()->Items()[1].Checked);
}

// Under Luna, Loaded replaces the border width of 3 with 1 and takes the value and font colours
// from the skin. Pixel (2, 2), inside the bar of value 50, shows the value colour.
TEST(QvlSlider, LoadedTakesTheSkinColours) {
  test::TSkinGuard skin("Luna");
  test::THarness<TQvlSlider> h;
  h.Control.SetValue(50);
  h.Control.SetBorderWidth(3);
  h.Control.Loaded();
  EXPECT_EQ(h.Control.BorderWidth(), 1);
  EXPECT_EQ(h.Control.ValueColor(), Rgb(248, 193, 42));
  EXPECT_EQ(h.Control.Font().Color, Rgb(51, 51, 51));
  EXPECT_EQ(h.PixelAt(2, 2), Rgb(248, 193, 42));
}

} // namespace
} // namespace krelto
