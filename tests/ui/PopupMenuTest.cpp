/*
 * Tests the popup menu as a user drives it through a form, with each open menu level kept as an
 * overlay on the form. The fixture builds a main menu whose rows have known heights and records
 * the caption of each chosen item. Its Row helper turns a level's geometry into the point a test
 * clicks or hovers. The tests cover choosing by mouse, drag and keyboard, submenu placement,
 * refilling, scrolling, closing, and what happens when the menu or its items go away.
 */
#include "ui/PopupMenu.h"
#include "support/UiTestUtil.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

using test::ClickAt;

// A main menu with a separator, a disabled item, a hidden item and a submenu.
struct MenuFixture : ::testing::Test {
  TForm form{400, 300};
  TPopupMenu menu;
  std::vector<std::string> clicked;
  int popups = 0;
  TMenuItem* sub = nullptr;

  MenuFixture() {
    // One recorder is shared by every item, so clicked lists the chosen captions in the order they
    // were chosen.
    auto record = [this](TMenuItem& i) { clicked.push_back(i.Caption); };
    menu.OnPopup = [this](TPopupMenu&) { ++popups; };
    menu.Items().Add("Init", 0, record);
    menu.Items().AddSeparator();
    menu.Items().Add("Disabled", 0, record).Enabled = false;
    menu.Items().Add("Hidden", 0, record).Visible = false;
    // The Skin item is kept so tests can give its submenu an OnPopup handler.
    sub = &menu.Items().Add("Skin");
    for (const char* s : {"Carbon", "Dark", "Light"})
      sub->Add(s, 0, record);
    menu.Items().Add("About", 0, record).Bold = true;
  }
  // Level 0 is the main menu and level 1 the submenu opened from it.
  TOverlay& Level(size_t i) { return *form.Overlays().at(i); }
  // Centre of the n-th visible row of an open level (rows are 22 px, separators 7, 3 px inset).
  TPoint Row(size_t level, int rowTop) {
    TOverlay& o = Level(level);
    // rowTop is the sum of the heights above the row, e.g. Skin is 22 + 7 + 22 = 51 (Init, the
    // separator, Disabled; Hidden adds nothing), so its centre is Top + 3 + 51 + 11.
    return {o.Left() + o.Width() / 2, o.Top() + 3 + rowTop + 11};
  }
};

TEST_F(MenuFixture, ClickRunsTheItemAfterTheMenuClosed) {
  menu.Popup(form, {10, 10});
  EXPECT_EQ(popups, 1);
  ASSERT_TRUE(menu.IsOpen());
  EXPECT_EQ(Level(0).Left(), 10);
  // Four visible rows (Init, Disabled, Skin, About) make 88, plus one 7 px separator and a 3 px
  // inset at top and bottom: 101.
  EXPECT_EQ(Level(0).Height(), 4 * 22 + 7 + 6); // the hidden item takes no room
  // The handler is swapped after the popup and checks that no overlay is left, proving the menu
  // has closed before OnClick runs.
  menu.Items()[0].OnClick = [this](TMenuItem&) {
    EXPECT_TRUE(form.Overlays().empty());
    clicked.push_back("Init");
  };
  ClickAt(form, Row(0, 0));
  EXPECT_EQ(clicked, std::vector<std::string>{"Init"});
  EXPECT_FALSE(menu.IsOpen());
}

TEST_F(MenuFixture, DisabledItemsAndSeparatorsDoNothing) {
  menu.Popup(form, {10, 10});
  ClickAt(form, Row(0, 22 + 7));                             // "Disabled"
  // Top + 3 + 22 is where the separator starts, so + 3 lands inside its 7 px.
  ClickAt(form, {Row(0, 0).X, Level(0).Top() + 3 + 22 + 3}); // the separator
  EXPECT_TRUE(clicked.empty());
  EXPECT_TRUE(menu.IsOpen());
}

TEST_F(MenuFixture, HoverOpensTheSubmenuBesideItsItem) {
  menu.Popup(form, {10, 10});
  form.HandleMouseMove(Row(0, 22 + 7 + 22)); // "Skin"
  ASSERT_EQ(form.Overlays().size(), 2u);
  // The submenu overlaps its parent by 3 px.
  EXPECT_EQ(Level(1).Left(), Level(0).Left() + Level(0).Width() - 3);
  // The submenu's top is level with the top of the Skin row minus the inset, so after its own 3 px
  // inset its first row sits beside Skin.
  EXPECT_EQ(Level(1).Top(), Level(0).Top() + 22 + 7 + 22);
  ClickAt(form, Row(1, 22)); // "Dark"
  EXPECT_EQ(clicked, std::vector<std::string>{"Dark"});
  // Choosing in the submenu closes both levels.
  EXPECT_TRUE(form.Overlays().empty());
}

TEST_F(MenuFixture, ASubmenuCanBeFilledAnewEachTimeItOpens) {
  int openings = 0;
  // The handler runs each time the submenu opens and replaces its items with one whose caption
  // counts the openings.
  sub->OnPopup = [&](TMenuItem& item) {
    item.Clear();
    item.Add("Opening " + std::to_string(++openings), 0,
             [this](TMenuItem& i) { clicked.push_back(i.Caption); });
  };
  menu.Popup(form, {10, 10});
  const TPoint skin = Row(0, 22 + 7 + 22);
  form.HandleMouseMove(skin);
  // Moving within the item whose submenu is already open does not reopen it, so the count stays 1.
  form.HandleMouseMove({skin.X + 1, skin.Y}); // still on the open submenu's item
  EXPECT_EQ(openings, 1);
  form.HandleMouseMove(Row(0, 0)); // away, closing the submenu, and back
  // Posted work is run before the next hover, after which hovering Skin opens a fresh submenu and
  // fires OnPopup again.
  form.RunPosted();
  form.HandleMouseMove(skin);
  ASSERT_EQ(form.Overlays().size(), 2u);
  EXPECT_EQ(openings, 2);
  ClickAt(form, Row(1, 0));
  // Only the second filling's item exists, so the first row is "Opening 2".
  EXPECT_EQ(clicked, std::vector<std::string>{"Opening 2"});
}

TEST_F(MenuFixture, TheReleaseOfThePressThatOpenedAMenuOverItChoosesNothing) {
  // A button whose press drops the menu down over itself, as a tall menu is moved up to fit.
  auto& button = form.Add<TControl>();
  button.SetBounds(20, 280, 20, 20);
  // At y 200 the 101 px menu would end at 301, past the 300 px form, so it is moved up and ends up
  // over the button at y 280–300.
  button.OnMouseDown = [this](TControl&, const TMouseEvent&) { menu.Popup(form, {10, 200}); };
  const TPoint onButton{30, 290};
  form.HandleMouseMove(onButton);
  form.HandleMouseDown(onButton, TMouseButton::Left);
  ASSERT_TRUE(menu.IsOpen());
  ASSERT_TRUE(Level(0).Bounds().Contains(onButton)) << "the menu covers the button";
  // This release belongs to the press that opened the menu, so it chooses nothing and the menu
  // stays open.
  form.HandleMouseUp(onButton, TMouseButton::Left);
  EXPECT_TRUE(clicked.empty());
  EXPECT_TRUE(menu.IsOpen());

  // Dragging onto an item and releasing there chooses it.
  form.HandleKeyDown(TKey::Escape);
  ASSERT_FALSE(menu.IsOpen());
  form.HandleMouseDown(onButton, TMouseButton::Left);
  ASSERT_TRUE(menu.IsOpen());
  const TPoint init = Row(0, 0);
  // Dragging off the press point onto a row makes the release there count as a choice.
  form.HandleMouseMove(init);
  form.HandleMouseUp(init, TMouseButton::Left);
  EXPECT_EQ(clicked, std::vector<std::string>{"Init"});
}

TEST_F(MenuFixture, SubmenuOpensToTheLeftAtTheRightEdge) {
  menu.Popup(form, {390, 10});
  // Popped up at x 390, the menu is moved left until its right edge meets the form's 400 px edge.
  EXPECT_EQ(Level(0).Left() + Level(0).Width(), 400);
  form.HandleMouseMove(Row(0, 22 + 7 + 22));
  ASSERT_EQ(form.Overlays().size(), 2u);
  // On the left side the submenu overlaps by the same 3 px, its right edge at the parent's left +
  // 3.
  EXPECT_EQ(Level(1).Left() + Level(1).Width(), Level(0).Left() + 3);
}

TEST_F(MenuFixture, KeyboardNavigatesSkippingDisabledAndEntersSubmenus) {
  menu.Popup(form, {10, 10});
  form.HandleKeyDown(TKey::Down);  // Init
  form.HandleKeyDown(TKey::Down);  // Skin (Disabled and the separator are skipped)
  form.HandleKeyDown(TKey::Right); // into the submenu, on Carbon
  ASSERT_EQ(form.Overlays().size(), 2u);
  form.HandleKeyDown(TKey::Down);
  form.HandleKeyDown(TKey::Escape); // closes the submenu only
  // After this, only the main menu is left, still on Skin, so Right enters the submenu again and
  // Down moves from Carbon to Dark.
  form.RunPosted();
  EXPECT_EQ(form.Overlays().size(), 1u);
  form.HandleKeyDown(TKey::Right);
  form.HandleKeyDown(TKey::Down);
  form.HandleKeyDown(TKey::Enter);
  EXPECT_EQ(clicked, std::vector<std::string>{"Dark"});
}

TEST_F(MenuFixture, EscapeAndOutsideClickCloseWithoutChoosing) {
  int closed = 0;
  // Both ways of closing, Escape and a click outside, call OnClose.
  menu.OnClose = [&](TPopupMenu&) { ++closed; };
  menu.Popup(form, {10, 10});
  form.HandleKeyDown(TKey::Escape);
  EXPECT_FALSE(menu.IsOpen());
  menu.Popup(form, {10, 10});
  ClickAt(form, {390, 290});
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(closed, 2);
}

// Thirty 22 px rows need 660 px but the form is 120 high, so the menu is clamped to the whole
// height and scrolls.
TEST(PopupMenu, TallerThanTheFormScrollsWithWheelAndKeys) {
  TForm form(200, 120);
  TPopupMenu menu;
  int chosen = -1;
  for (int i = 0; i < 30; ++i)
    menu.Items().Add(std::to_string(i), i, [&](TMenuItem& item) { chosen = int(item.Tag); });
  menu.Popup(form, {0, 50});
  TOverlay& o = *form.TopOverlay();
  EXPECT_EQ(o.Top(), 0);
  EXPECT_EQ(o.Height(), 120);
  // Below the top scroll button (1 + 14) and the 2 px padding, the first row shows item 0.
  const TPoint firstRow{o.Width() / 2, 1 + 14 + 2 + 11};
  // Three notches down scroll three rows, so the first visible row becomes item 3, whose Tag is 3.
  form.HandleMouseWheel(firstRow, -3 * kWheelDelta);
  ClickAt(form, firstRow);
  EXPECT_EQ(chosen, 3);
  menu.Popup(form, {0, 0});
  // End moves to the last item, tag 29.
  form.HandleKeyDown(TKey::End);
  form.HandleKeyDown(TKey::Enter);
  EXPECT_EQ(chosen, 29);
}

TEST(PopupMenu, AboutToOpenCanHideEverythingAndNoMenuShows) {
  TForm form(200, 120);
  TPopupMenu menu;
  menu.Items().Add("Only");
  // OnPopup runs before the menu shows; with its only item hidden nothing is visible and no
  // overlay opens.
  menu.OnPopup = [](TPopupMenu& m) { m.Items()[0].Visible = false; };
  menu.Popup(form, {0, 0});
  EXPECT_FALSE(menu.IsOpen());
}

TEST(PopupMenu, DestroyedWhileOpenLeavesTheFormUsable) {
  TForm form(200, 120);
  auto menu = std::make_unique<TPopupMenu>();
  menu->Items().Add("Item");
  menu->Popup(form, {0, 0});
  // The menu is destroyed while its overlay is still on the form; the next Idle leaves the form
  // without overlays.
  menu.reset();
  form.Idle();
  EXPECT_TRUE(form.Overlays().empty());
}

TEST(PopupMenu, RightClickOpensAControlsContextMenu) {
  TForm form(200, 120);
  TPopupMenu menu;
  menu.Items().Add("Item");
  auto& c = form.Add<TControl>();
  c.SetBounds(10, 10, 50, 50);
  c.PopupMenu = &menu;
  bool asked = false;
  // The handler is given the point in the control's coordinates: the click at 15,15 minus the
  // control's origin 10,10 is 5,5.
  c.OnContextPopup = [&](TControl&, TPoint pos, bool&) { asked = pos == TPoint{5, 5}; };
  ClickAt(form, {15, 15}, TMouseButton::Right);
  EXPECT_TRUE(asked);
  ASSERT_TRUE(menu.IsOpen());
  // The menu itself opens at the click point in form coordinates.
  EXPECT_EQ(form.TopOverlay()->Left(), 15);
}

} // namespace
} // namespace krelto
