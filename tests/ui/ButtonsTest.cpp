/*
 * Checks speed-button groups, a drop-down menu on a speed button, and check-box toggling. Each
 * test drives a TForm with synthetic clicks and keys and counts OnClick calls.
 */
#include "support/UiTestUtil.h"
#include "ui/CheckBox.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

using test::Click;

TEST(SpeedButton, GroupKeepsExactlyOneDown) {
  TForm form(400, 100);
  auto& chord = form.Add<TSpeedButton>("Chord Setup");
  auto& timing = form.Add<TSpeedButton>("Timing / Velocity");
  auto& other = form.Add<TSpeedButton>("Other group");
  chord.SetBounds(12, 13, 141, 33);
  timing.SetBounds(159, 13, 141, 33);
  other.SetBounds(310, 13, 60, 33);
  chord.GroupIndex = timing.GroupIndex = 1;
  other.GroupIndex = 2;
  // Other is down in group 2, and then chord goes down in group 1, so the later checks show that a
  // press only releases buttons sharing its GroupIndex.
  other.SetDown(true);
  chord.SetDown(true);
  int clicks = 0;
  timing.OnClick = [&](TControl&) { ++clicks; };
  Click(form, timing);
  EXPECT_TRUE(timing.Down());
  EXPECT_FALSE(chord.Down());
  EXPECT_TRUE(other.Down());
  Click(form, timing); // clicking the down button keeps it down
  EXPECT_TRUE(timing.Down());
  // Two calls: OnClick fires even when the click leaves an already-down button as it was.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(form.FocusedControl(), nullptr); // toolbar buttons never take the focus
}

TEST(SpeedButton, DropDownOpensBelowOnPressAndDisabledDoesNothing) {
  TForm form(400, 300);
  TPopupMenu menu;
  int chosen = 0;
  menu.Items().Add("Major", 1, [&](TMenuItem& i) { chosen = int(i.Tag); });
  auto& button = form.Add<TSpeedButton>("Scale");
  button.SetBounds(20, 30, 100, 24);
  button.DropDownMenu = &menu;
  int clicks = 0;
  button.OnClick = [&](TControl&) { ++clicks; };
  form.HandleMouseDown(test::CentreOf(button), TMouseButton::Left);
  ASSERT_TRUE(menu.IsOpen());
  EXPECT_EQ(form.TopOverlay()->Left(), 20);
  // The menu opens under the button: Left equals the button's 20, and Top 54 is its top 30 plus
  // its height 24.
  EXPECT_EQ(form.TopOverlay()->Top(), 54);
  form.HandleMouseUp(test::CentreOf(button), TMouseButton::Left);
  // Releasing over the button leaves the menu open; the next click inside the menu picks the item
  // tagged 1, and the button's own OnClick never fires.
  EXPECT_TRUE(menu.IsOpen());
  test::ClickAt(form, {30, 54 + 3 + 11});
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(clicks, 0);
  button.SetEnabled(false);
  form.HandleMouseDown(test::CentreOf(button), TMouseButton::Left);
  EXPECT_FALSE(menu.IsOpen());
}

TEST(CheckBox, ClickSpaceAndSetCheckedToggleAndNotify) {
  TForm form(100, 100);
  auto& box = form.Add<TCheckBox>();
  box.SetBounds(10, 10, 20, 28);
  int clicks = 0;
  box.OnClick = [&](TControl&) { ++clicks; };
  Click(form, box);
  EXPECT_TRUE(box.Checked());
  form.HandleKeyDown(TKey::Space);
  EXPECT_FALSE(box.Checked());
  box.SetChecked(false);
  box.SetChecked(true, false);
  // Clicks is 2, from the mouse click and Space: SetChecked(false) on an already unchecked box
  // changes nothing, and SetChecked(true, false) passes false, so neither raises OnClick.
  EXPECT_EQ(clicks, 2);
}

} // namespace
} // namespace krelto
