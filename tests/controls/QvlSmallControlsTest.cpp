/*
 * Exercises the small skinned controls through the same harness. It covers the stitched dial's
 * frame choice, drag, reset and wheel, the stitched switch, the check box, the speed button, the
 * menu button's glyphs, the popup menu's check helpers, and panel and line colours. Several tests
 * install CancelCtrlPresses on a control's OnBeforeMouseDown, then check that a Ctrl press has no
 * effect while the next plain press still works. Tests that depend on the skin select one with
 * TSkinGuard before calling Loaded, which is where the controls take their colours and images.
 */
#include "controls/QvlCheckBox.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlGuiStitchedDial.h"
#include "controls/QvlGuiStitchedSwitch.h"
#include "controls/QvlHorzLine.h"
#include "controls/QvlMenuButton.h"
#include "controls/QvlPopupMenu.h"
#include "controls/QvlSpTBXSpeedButton.h"
#include "support/ControlsTestUtil.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

constexpr TShiftState kCtrl = TShiftKey::Ctrl;
// Held left button for Move, which turns a move into a drag.
constexpr TShiftState kLeftHeld = TShiftKey::Left;

// Cancels every press made with Ctrl, as the editor's hook does for a reset or a learn click.
void CancelCtrlPresses(TQvlBeforeMouseDownEvent& hook) {
  // go ends up false only when Ctrl is down; every other press goes ahead.
  hook = [](TControl&, TMouseButton, TShiftState s, int, int, bool& go) { go = !s.Ctrl(); };
}

// ---------------------------------------------------------------- dial

struct Dial : ::testing::Test {
  test::THarness<TQvlGuiStitchedDial> h;
  TQvlGuiStitchedDial& d = h.Control;
  // The list lives in the fixture beside the dial, which holds only its address.
  TQvlImageList images;
  int changes = 0;
  Dial() {
    images.AddResource(kImageDial100);
    images.AddResource(kImageDial100Center);
    d.ImageList = &images;
    d.ImageIndex = 1;
    // Range -100..100, so one percent of it is 2.
    d.SetMin(-100);
    d.SetMax(100);
    d.OnChange = [this](TQvlGuiStitchedDial&) { ++changes; };
  }
};

// The frame is the value's percentage of the range, one frame per percent from 0 to 100. For
// example, -50 in -100..100 is 25 %, 2 in 0..200 is 1 %, and 500 past the top stops at frame 100.
TEST_F(Dial, ShowsOneFramePerPercentOfTheRange) {
  struct Case {
    float Min, Max, Value;
    int Frame;
  };
  for (const Case& c : {Case{-100, 100, -100, 0}, Case{-100, 100, 0, 50}, Case{-100, 100, 100, 100},
                        Case{-100, 100, -50, 25}, Case{0, 200, 150, 75}, Case{0, 200, 2, 1},
                        Case{0, 200, 500, 100}}) {
    d.SetMin(c.Min);
    d.SetMax(c.Max);
    d.SetValue(c.Value);
    EXPECT_EQ(d.FrameIndex(), c.Frame) << c.Min << ".." << c.Max << " at " << c.Value;
  }
}

// A plain right click leaves 40 alone; only with Ctrl does the dial return to DefaultValue.
TEST_F(Dial, CtrlRightClickReturnsToTheDefault) {
  d.DefaultValue = 0;
  d.SetValue(40);
  h.ClickAt(20, 20, TMouseButton::Right);
  EXPECT_EQ(d.Value(), 40);
  h.ClickAt(20, 20, TMouseButton::Right, kCtrl);
  EXPECT_EQ(d.Value(), 0);
}

// Each step is 2 * pixels / 600 of the range 200 and is clamped before the next step is added. The
// move to -580 goes 570 pixels up, which would add 380, so the value stops at 100.
TEST_F(Dial, VerticalDragMovesThePositionTwiceAndClampsEachStep) {
  d.SetValue(0);
  h.Down(20, 20);
  h.Move(20, -10, kLeftHeld); // 30 up: 2 * 30 / 600 of the range
  EXPECT_FLOAT_EQ(d.Value(), 20);
  h.Move(20, 20, kLeftHeld | TShiftKey::Shift); // a tenth with Shift
  EXPECT_FLOAT_EQ(d.Value(), 18);
  h.Move(20, -580, kLeftHeld); // far past the top
  EXPECT_FLOAT_EQ(d.Value(), 100);
  h.Move(20, -550, kLeftHeld);
  // Thirty pixels down subtract 20 from the clamped 100, not from the unclamped total, giving 80.
  EXPECT_FLOAT_EQ(d.Value(), 80);
  h.Up(20, -550);
  // Without a held button the move only updates the remembered position, so the value stays where
  // it was.
  h.Move(20, 0); // no button: only the previous position follows
  EXPECT_FLOAT_EQ(d.Value(), 80);
}

// A Ctrl press is vetoed, and the drag after it must not move the value until the button is
// released.
TEST_F(Dial, CancelledPressBlocksTheDragUntilRelease) {
  CancelCtrlPresses(d.OnBeforeMouseDown);
  d.SetValue(10);
  h.Down(20, 20, TMouseButton::Left, kCtrl);
  h.Move(20, -80, kLeftHeld);
  EXPECT_EQ(d.Value(), 10);
  h.Up(20, -80);
  h.Down(20, 20);
  h.Move(20, 10, kLeftHeld);
  // From y = 20 to 10 is 10 pixels up, so the value rises.
  EXPECT_GT(d.Value(), 10) << "the next accepted press drags again";
  h.Up(20, 10);
  d.SetValue(10);
  h.ClickAt(20, 20, TMouseButton::Right, kCtrl); // the reset is a press the hook cancels too
  EXPECT_EQ(d.Value(), 10);
}

// A notch is a hundredth of the range, 2 here, and Shift makes it 0.2. From 99.5, adding 2 stops
// at 100.
TEST_F(Dial, AWheelNotchTurnsOnePercentOfTheRangeOnlyUnderTheMouse) {
  int wheelEvents = 0;
  // Counts OnMouseWheel calls: only the three wheels over the dial fire it, not the one at the far
  // point.
  d.OnMouseWheel = [&](TControl&, const TMouseEvent&, bool&) { ++wheelEvents; };
  d.SetValue(0);
  h.Move(20, 20);
  d.SetFocus();
  h.Wheel(20, 20, kWheelDelta);
  EXPECT_NEAR(d.Value(), 2, 1e-4); // -100..100
  h.Wheel(20, 20, -kWheelDelta, TShiftKey::Shift);
  EXPECT_NEAR(d.Value(), 1.8, 1e-4) << "a tenth with Shift";
  d.SetValue(99.5f);
  h.Wheel(20, 20, kWheelDelta);
  EXPECT_EQ(d.Value(), 100);
  // The dial still has the focus, but with the mouse elsewhere the notch is ignored and the count
  // stays at 3.
  h.Form->HandleMouseMove({700, 300});
  h.Form->HandleMouseWheel({700, 300}, -kWheelDelta);
  EXPECT_EQ(d.Value(), 100);
  EXPECT_EQ(wheelEvents, 3);
}

// ---------------------------------------------------------------- switch

TEST(QvlGuiStitchedSwitch, PressesStepThroughTheFramesAndTheSkinPicksTheImage) {
  // Under Amakrits the switch loads one image, kImageSwitchDark; after Luna is selected, a second
  // Loaded swaps in kImageSwitchBright.
  test::TSkinGuard skin("Amakrits");
  test::THarness<TQvlGuiStitchedSwitch> h;
  TQvlGuiStitchedSwitch& s = h.Control;
  s.Loaded();
  ASSERT_EQ(s.ImageList().Count(), 1);
  EXPECT_EQ(s.ImageList().Get(0)->Image, LoadQvlImage(kImageSwitchDark));
  // Each left click steps to the next of the two frames and wraps around; a right click steps as
  // well.
  h.ClickAt(5, 5);
  EXPECT_TRUE(s.Value());
  h.ClickAt(5, 5);
  EXPECT_FALSE(s.Value()) << "wraps around";
  h.ClickAt(5, 5, TMouseButton::Right);
  EXPECT_TRUE(s.Value());
  // From here on Ctrl presses are vetoed, so the Ctrl click leaves the switch on.
  CancelCtrlPresses(s.OnBeforeMouseDown);
  h.ClickAt(5, 5, TMouseButton::Left, kCtrl);
  EXPECT_TRUE(s.Value());
  SelectStyle(test::SkinNamed("Luna"));
  s.Loaded();
  EXPECT_EQ(s.ImageList().Get(0)->Image, LoadQvlImage(kImageSwitchBright));
}

// ---------------------------------------------------------------- check box and speed button

TEST(QvlCheckBox, CancelledPressSwallowsItsClickOnly) {
  test::THarness<TQvlCheckBox> h;
  TQvlCheckBox& c = h.Control;
  c.SetBounds(20, 30, 20, 28);
  int clicks = 0;
  c.OnClick = [&](TControl&) { ++clicks; };
  CancelCtrlPresses(c.OnBeforeMouseDown);
  // The vetoed Ctrl click neither toggles the box nor fires OnClick.
  h.ClickAt(10, 14, TMouseButton::Left, kCtrl);
  EXPECT_FALSE(c.Checked());
  EXPECT_EQ(clicks, 0);
  h.ClickAt(10, 14);
  EXPECT_TRUE(c.Checked());
  EXPECT_EQ(clicks, 1);
  // A cancelled press released outside never clicks; the next real click still counts.
  h.Down(10, 14, TMouseButton::Left, kCtrl);
  // A vetoed press released far outside gives no click. The plain click that follows toggles the
  // box back off and is the second click counted.
  h.Up(300, 300);
  h.ClickAt(10, 14);
  EXPECT_FALSE(c.Checked());
  EXPECT_EQ(clicks, 2);
}

TEST(QvlSpTBXSpeedButton, CancelledPressOpensNoMenuAndSwallowsTheClick) {
  test::THarness<TQvlSpTBXSpeedButton> h;
  TQvlSpTBXSpeedButton& b = h.Control;
  // By default there is no menu index, and the width is 22.
  EXPECT_EQ(b.MenuIndex, -1);
  EXPECT_EQ(b.Width(), 22);
  int clicks = 0;
  b.OnClick = [&](TControl&) { ++clicks; };
  CancelCtrlPresses(b.OnBeforeMouseDown);
  h.ClickAt(5, 5, TMouseButton::Left, kCtrl);
  EXPECT_EQ(clicks, 0);
  h.ClickAt(5, 5);
  EXPECT_EQ(clicks, 1);
  TQvlPopupMenu menu;
  menu.Items().Add("Major");
  // With a drop-down menu set, a plain click opens it and a vetoed one does not.
  b.DropDownMenu = &menu;
  h.ClickAt(5, 5, TMouseButton::Left, kCtrl);
  EXPECT_FALSE(menu.IsOpen());
  h.ClickAt(5, 5);
  EXPECT_TRUE(menu.IsOpen());
}

// ---------------------------------------------------------------- menu button

TEST(QvlMenuButton, GlyphsTakeTheStylesButtonTextColours) {
  {
    // Without a skin, Loaded makes no glyph images.
    test::THarness<TQvlMenuButton> plain;
    plain.Control.Loaded();
    EXPECT_TRUE(plain.Control.Images().empty());
  }
  // Under this skin Loaded makes two glyphs: index 0 drawn in the style's normal button-text
  // colour and index 1 in the pressed one. The two colours must differ for the checks to tell them
  // apart.
  test::TSkinGuard skin("Smokey Quartz Kamri");
  test::THarness<TQvlMenuButton> h;
  TQvlMenuButton& b = h.Control;
  b.Loaded();
  ASSERT_EQ(b.Images().size(), 2u);
  const TColor normal = StyleColor(TStyleColor::ButtonTextNormal);
  const TColor pressed = StyleColor(TStyleColor::ButtonTextPressed);
  ASSERT_NE(normal, pressed);
  EXPECT_EQ(b.Images()[0]->Pixel(2, 3), normal);
  EXPECT_EQ(b.Images()[1]->Pixel(13, 12), pressed);
  EXPECT_EQ(b.Images()[0]->Pixel(1, 3).A, 0) << "magenta is transparent";
  // The glyph (16 x 16) sits centred in the 26 x 26 button: its bar at (2, 3) is at (7, 8).
  EXPECT_EQ(h.PixelAt(7, 8), normal);
  // A right press shows the pressed glyph until the button is released.
  h.Down(20, 20, TMouseButton::Right);
  EXPECT_EQ(h.PixelAt(7, 8), pressed);
  h.Up(20, 20, TMouseButton::Right);
  EXPECT_EQ(h.PixelAt(7, 8), normal);
}

// ---------------------------------------------------------------- popup menu

struct CheckMenu : ::testing::Test {
  TQvlPopupMenu menu;
  TMenuItem* low;
  TMenuItem* high;
  // The root holds "0" (tag 0) and two submenus tagged -1: Low with entries 1..3 and High with
  // entries 4..6.
  CheckMenu() {
    TMenuItem& root = menu.Items();
    root.Add("0", 0);
    low = &root.Add("Low", -1);
    high = &root.Add("High", -1);
    for (int v = 1; v <= 3; ++v)
      low->Add(std::to_string(v), v);
    for (int v = 4; v <= 6; ++v)
      high->Add(std::to_string(v), v);
  }
  // Counts the checked items in the whole tree, including the item itself.
  int CheckedCount(TMenuItem& item) {
    int n = item.Checked ? 1 : 0;
    for (auto& c : item.Items())
      n += CheckedCount(*c);
    return n;
  }
};

// Checking tag 2 with parents clears both earlier checks and checks Low and its entry 2, two in
// all. Tag 5 without parents then clears those and checks only entry 5.
TEST_F(CheckMenu, CheckItemByTagWithParentsChecksTheEntryAndItsSubmenu) {
  (*high)[2].Checked = true;
  menu.Items()[0].Checked = true;
  menu.CheckItemByTag(2, nullptr, true);
  EXPECT_TRUE(low->Checked);
  EXPECT_TRUE((*low)[1].Checked);
  EXPECT_EQ(CheckedCount(menu.Items()), 2);
  menu.CheckItemByTag(5, nullptr, false);
  EXPECT_TRUE((*high)[1].Checked);
  EXPECT_FALSE(high->Checked);
  EXPECT_EQ(CheckedCount(menu.Items()), 1);
  menu.CheckItemByTag(-1); // the submenus themselves carry the tag
  EXPECT_TRUE(low->Checked);
  EXPECT_TRUE(high->Checked);
  // Two checks: entry 5 was cleared when the submenus were checked.
  EXPECT_EQ(CheckedCount(menu.Items()), 2);
}

// UncheckAll without an argument clears only the root's own items. Entry 6 inside High keeps its
// check until UncheckAll(high) clears that level.
TEST_F(CheckMenu, UncheckAllLeavesDeeperEntries) {
  menu.CheckItemByTag(6, nullptr, true);
  menu.Items()[0].Checked = true;
  menu.UncheckAll();
  EXPECT_FALSE(high->Checked);
  EXPECT_FALSE(menu.Items()[0].Checked);
  EXPECT_TRUE((*high)[2].Checked);
  menu.UncheckAll(high);
  EXPECT_EQ(CheckedCount(menu.Items()), 0);
}

// ---------------------------------------------------------------- panel and line

TEST(QvlGuiPanel, LoadedTakesGroupOrPanelColoursFromTheStyle) {
  // Without a skin, Loaded keeps the panel and border white and the radius at 10.
  TQvlGuiPanel plain;
  plain.Loaded();
  EXPECT_EQ(plain.PanelColor, kWhite);
  EXPECT_EQ(plain.BorderColor, kWhite);
  EXPECT_EQ(plain.BorderRadius, 10);
  test::TSkinGuard skin("Carbon");
  TQvlGuiPanel group, panel, fixed;
  // PanelGroupColor selects the group colour, a plain panel takes the panel colour, and UseStyles
  // false keeps the defaults.
  group.PanelGroupColor = true;
  fixed.UseStyles = false;
  for (TQvlGuiPanel* p : {&group, &panel, &fixed})
    p->Loaded();
  EXPECT_EQ(group.PanelColor, StyleColor(TStyleColor::CategoryPanelGroup));
  EXPECT_EQ(panel.PanelColor, StyleColor(TStyleColor::Panel));
  EXPECT_EQ(panel.BorderColor, StyleColor(TStyleColor::HintGradientBase));
  EXPECT_EQ(fixed.PanelColor, kWhite);
  // Under Light a group panel takes the generic background and border colours instead, so the
  // choice also depends on the skin.
  SelectStyle(test::SkinNamed("Light"));
  group.Loaded();
  EXPECT_EQ(group.PanelColor, StyleColor(TStyleColor::GenericBackground));
  EXPECT_EQ(group.BorderColor, StyleColor(TStyleColor::Border));
}

// A 223-wide line under Luna draws row 0 from its first pixel to its last in (240, 240, 240),
// while row 1 is some other colour.
TEST(QvlHorzLine, DrawsItsTopRowInTheSkinsLineColour) {
  test::TSkinGuard skin("Luna");
  test::THarness<TQvlHorzLine> h;
  h.Control.SetBounds(20, 30, 223, 10);
  h.Control.Loaded();
  EXPECT_EQ(h.PixelAt(0, 0), Rgb(240, 240, 240));
  EXPECT_EQ(h.PixelAt(222, 0), Rgb(240, 240, 240));
  EXPECT_NE(h.PixelAt(100, 1), Rgb(240, 240, 240));
}

} // namespace
} // namespace krelto
