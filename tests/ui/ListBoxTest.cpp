#include "ui/ListBox.h"
#include "support/UiTestUtil.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

using test::ClickAt;

// Three columns of 20-pixel items, five rows visible: items 0-4, 5-9, 10-14 side by side.
struct ListFixture : ::testing::Test {
  TForm form{400, 300};
  TListBox& list = form.Add<TListBox>();
  int clicks = 0, doubles = 0;
  ListFixture() {
    list.SetBounds(12, 36, 300, 102); // 100 inside the 1-pixel border
    list.SetColumns(3);
    list.SetItemHeight(20);
    for (int i = 0; i < 12; ++i)
      list.AddItem("Preset " + std::to_string(i), i);
    list.OnClick = [this](TControl&) { ++clicks; };
    list.OnDblClick = [this](TControl&) { ++doubles; };
  }
  TPoint ItemCentre(int i) {
    const TRect r = list.ItemRect(i);
    return list.ClientToForm({r.Left + r.Width / 2, r.Top + r.Height / 2});
  }
};

TEST_F(ListFixture, ItemsFlowDownColumnsAndClicksSelect) {
  EXPECT_EQ(list.ItemRect(5).Left, list.ItemRect(0).Left + 99);
  EXPECT_EQ(list.ItemRect(6).Top, list.ItemRect(1).Top);
  ClickAt(form, ItemCentre(7));
  EXPECT_EQ(list.ItemIndex(), 7);
  EXPECT_EQ(clicks, 1);
  ClickAt(form, ItemCentre(7)); // unchanged selection: no click event
  EXPECT_EQ(clicks, 1);
  ClickAt(form, list.ClientToForm({250, 90})); // beside the items (column 3 holds 10, 11)
  EXPECT_EQ(list.ItemIndex(), 7);
  EXPECT_EQ(list.ItemAtPos({250, 90}), -1);
}

TEST_F(ListFixture, DoubleClickAndRightClickReachTheOwner) {
  test::DoubleClickAt(form, ItemCentre(3));
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(list.ItemIndex(), 3);
  int rightOn = -2;
  list.OnMouseDown = [&](TControl&, const TMouseEvent& e) {
    if (e.Button == TMouseButton::Right)
      rightOn = list.ItemAtPos(e.Pos);
  };
  ClickAt(form, ItemCentre(9), TMouseButton::Right);
  EXPECT_EQ(rightOn, 9);
  EXPECT_EQ(list.ItemIndex(), 3); // the right button alone does not select
}

TEST_F(ListFixture, KeysMoveTheSelectionAndScrollColumnsIntoView) {
  for (int i = 12; i < 40; ++i)
    list.AddItem("More " + std::to_string(i));
  list.SetFocus();
  form.HandleKeyDown(TKey::End);
  EXPECT_EQ(list.ItemIndex(), 39);
  EXPECT_TRUE(list.ClientRect().Contains({list.ItemRect(39).Left + 1, list.ItemRect(39).Top + 1}));
  form.HandleKeyDown(TKey::Home);
  EXPECT_EQ(list.ItemRect(0).Left, 1);
  form.HandleKeyDown(TKey::Right);
  EXPECT_EQ(list.ItemIndex(), 4); // a scroll bar takes the fifth row: four rows per column
  EXPECT_EQ(list.IndexOfText("more 20"), 20);
}

} // namespace
} // namespace krelto
