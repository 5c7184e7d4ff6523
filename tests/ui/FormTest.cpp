/*
 * Tests how TForm routes input and repaints. A probe control logs each mouse, key and character
 * event it receives as a string, and the fixture compares the log with the expected order. Further
 * tests cover the pointer shape, tab order, default and cancel buttons, and the merging of dirty
 * rectangles. Timers checked at idle, modal dialogs and the global input state functions are
 * covered too.
 */
#include "support/UiTestUtil.h"
#include "ui/Button.h"
#include "ui/InputState.h"
#include "ui/Label.h"
#include "ui/PopupMenu.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krelto {
namespace {

using test::Click;
using test::ClickAt;

// Records the events a control receives, in order.
class TProbe : public TControl {
 public:
  // With tabStop false, the test expects Tab to skip the control and SetFocus on it to fail.
  explicit TProbe(std::vector<std::string>& log, bool tabStop = true) : FLog(log) {
    TabStop = tabStop;
  }
  void MouseDown(const TMouseEvent& e) override {
    // The entry is the name, the event, optional +ctrl and +dbl, then the position in the
    // control's own pixels: a press at form (20,15) on a at (10,10) logs @10,5.
    FLog.push_back(Name + ".down" + (e.Shift.Has(TShiftKey::Ctrl) ? "+ctrl" : "") +
                   (e.Shift.Has(TShiftKey::Double) ? "+dbl" : "") + "@" + std::to_string(e.Pos.X) +
                   "," + std::to_string(e.Pos.Y));
    // Reads the global input state during the press, showing that it already reflects the event
    // being delivered.
    CtrlSeen = IsCtrlDown();
    LeftSeen = IsLeftButtonDown();
  }
  void MouseUp(const TMouseEvent&) override { FLog.push_back(Name + ".up"); }
  // Only moves with the left button held are logged, so plain hovering adds nothing beyond enter
  // and leave.
  void MouseMove(const TMouseEvent& e) override {
    if (e.Shift.Has(TShiftKey::Left))
      FLog.push_back(Name + ".drag@" + std::to_string(e.Pos.X));
  }
  void MouseEnter() override { FLog.push_back(Name + ".enter"); }
  void MouseLeave() override { FLog.push_back(Name + ".leave"); }
  void Click() override { FLog.push_back(Name + ".click"); }
  void DblClick() override { FLog.push_back(Name + ".dblclick"); }
  bool MouseWheel(const TMouseEvent& e) override {
    FLog.push_back(Name + ".wheel" + std::to_string(e.WheelDelta));
    return true;
  }
  bool KeyDown(const TKeyEvent& e) override {
    FLog.push_back(Name + ".key" + std::to_string(int(e.Key)));
    // Returns false for Tab, Enter and Escape so the form handles them itself, moving focus or
    // pressing the default and cancel buttons.
    return e.Key != TKey::Tab && e.Key != TKey::Enter && e.Key != TKey::Escape;
  }
  bool KeyChar(const std::string& t) override {
    FLog.push_back(Name + ".char" + t);
    return true;
  }
  bool CtrlSeen = false;
  bool LeftSeen = false;

 private:
  std::vector<std::string>& FLog;
};

struct FormFixture : ::testing::Test {
  std::vector<std::string> log;
  TForm form{300, 200};
  // These initializers call Make, which uses log and form, so both must be declared above.
  TProbe& a = Make("a", {10, 10, 50, 20});
  TProbe& b = Make("b", {100, 10, 50, 20});

  TProbe& Make(const char* name, TRect r, bool tabStop = true) {
    TProbe& p = form.Add<TProbe>(log, tabStop);
    p.Name = name;
    p.SetBounds(r);
    return p;
  }
};

TEST_F(FormFixture, PressDragAndReleaseStayWithTheControlPressed) {
  form.HandleMouseMove({20, 15});
  form.HandleMouseDown({20, 15}, TMouseButton::Left, TShiftKey::Ctrl);
  EXPECT_TRUE(a.CtrlSeen);
  EXPECT_TRUE(a.LeftSeen);
  EXPECT_TRUE(a.Focused());
  form.HandleMouseMove({120, 15}); // over b, but a holds the capture
  form.HandleMouseUp({120, 15}, TMouseButton::Left);
  // Hover still moves, so a gets leave and b gets enter, but the drag and release stay with a; the
  // drag logs x = 120 - 10 = 110 in a's pixels.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "a.enter",
                     "a.down+ctrl@10,5",
                     "a.leave",
                     "b.enter",
                     "a.drag@110",
                     "a.up",
                 }));
  EXPECT_FALSE(IsLeftButtonDown()); // state as of the last event: the release
  log.clear();
  Click(form, b);
  // b sits at (100,10), so the centre of its 50x20 area is (25,10) in its own pixels; click
  // follows the release.
  EXPECT_EQ(log, (std::vector<std::string>{"b.down@25,10", "b.up", "b.click"}));
}

TEST_F(FormFixture, ThePressThatClosesAMenuReachesNothingUntilItsRelease) {
  TPopupMenu menu;
  menu.Items().Add("One");
  menu.Popup(form, {200, 100});
  const auto pressEvents = [&] {
    std::vector<std::string> seen;
    for (const std::string& entry : log)
      if (entry.find(".enter") == std::string::npos && entry.find(".leave") == std::string::npos)
        seen.push_back(entry);
    return seen;
  };
  form.HandleMouseMove({20, 15});
  form.HandleMouseDown({20, 15}, TMouseButton::Left);
  // The press outside the menu closes it at once.
  EXPECT_FALSE(menu.IsOpen());
  form.HandleMouseMove({30, 15}); // a drag over a, then over b
  form.HandleMouseMove({120, 15});
  form.HandleMouseUp({120, 15}, TMouseButton::Left);
  // Once enter and leave are filtered out, the log shows that neither a nor b got the press, the
  // drag or the release.
  EXPECT_TRUE(pressEvents().empty()) << pressEvents().front();
  log.clear();
  Click(form, b); // the next press is an ordinary one
  EXPECT_EQ(pressEvents(), (std::vector<std::string>{"b.down@25,10", "b.up", "b.click"}));
}

TEST_F(FormFixture, PointerShapeFollowsTheControlUnderItOrTheOneHoldingThePress) {
  std::vector<TCursor> shown;
  form.OnCursorChanged = [&](TCursor c) { shown.push_back(c); };
  a.Cursor = TCursor::IBeam;
  form.HandleMouseMove({20, 15});
  form.HandleMouseMove({25, 15}); // no change, no report
  form.HandleMouseMove({120, 15});
  // Entering a reports IBeam, and moving onto b reports Default because b's Cursor was left unset.
  EXPECT_EQ(shown, (std::vector<TCursor>{TCursor::IBeam, TCursor::Default}));

  shown.clear();
  form.HandleMouseMove({20, 15});
  form.HandleMouseDown({20, 15}, TMouseButton::Left);
  form.HandleMouseMove({120, 15}); // over b, but a holds the press
  // The press started on a keeps a's IBeam while the pointer is over b.
  EXPECT_EQ(form.CurrentCursor(), TCursor::IBeam);
  form.HandleMouseUp({120, 15}, TMouseButton::Left);
  form.HandleMouseMove({20, 15});
  form.HandleMouseLeave();
  // The release over b reports Default, the move back onto a reports IBeam, and leaving the form
  // reports Default.
  EXPECT_EQ(shown, (std::vector<TCursor>{TCursor::IBeam, TCursor::Default, TCursor::IBeam,
                                         TCursor::Default}));

  // A shape for the whole form wins until it is handed back.
  shown.clear();
  form.HandleMouseMove({20, 15});
  form.SetScreenCursor(TCursor::VerticalResize);
  form.HandleMouseMove({120, 15});
  form.SetScreenCursor(TCursor::Default);
  // While the form-wide shape is set, moving onto b reports nothing; handing back Default reports
  // it once.
  EXPECT_EQ(shown,
            (std::vector<TCursor>{TCursor::IBeam, TCursor::VerticalResize, TCursor::Default}));
}

TEST_F(FormFixture, DoubleClickDeliversFlaggedPressAndDblClick) {
  test::DoubleClickAt(form, {20, 15});
  // Only the last four entries are compared, after the first click's own entries. The flagged
  // press is followed by DblClick before the release, and the release still ends in a plain click.
  const std::vector<std::string> tail(log.end() - 4, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"a.down+dbl@10,5", "a.dblclick", "a.up", "a.click"}));
}

TEST_F(FormFixture, HiddenAndDisabledControlsGetNoInput) {
  b.SetEnabled(false);
  Click(form, b);
  a.SetVisible(false);
  ClickAt(form, {20, 15});
  // Neither the disabled b nor the hidden a logged anything, and the hit test at a's old spot
  // falls through to the form itself.
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(form.ControlAt({20, 15}), &form);
}

TEST_F(FormFixture, KeysGoToTheFocusAndTabCyclesTabStops) {
  TProbe& c = Make("c", {10, 50, 50, 20}, false);
  TProbe& d = Make("d", {100, 50, 50, 20});
  a.SetFocus();
  form.HandleKeyDown(TKey::Tab);
  EXPECT_TRUE(b.Focused());
  form.HandleKeyDown(TKey::Tab);
  EXPECT_TRUE(d.Focused()); // c is no tab stop
  form.HandleKeyDown(TKey::Tab);
  EXPECT_TRUE(a.Focused());
  form.HandleKeyDown(TKey::Tab, TShiftKey::Shift);
  EXPECT_TRUE(d.Focused());
  form.HandleChar("x");
  // Characters go to the focused control, d.
  EXPECT_EQ(log.back(), "d.charx");
  EXPECT_FALSE(c.SetFocus());
  d.SetVisible(false);
  // Hiding the focused control clears the focus rather than passing it on.
  EXPECT_EQ(form.FocusedControl(), nullptr);
}

TEST_F(FormFixture, WheelGoesToTheFocusedControlAndCarriesNotches) {
  b.SetFocus();
  // Two notches down arrive as -2 * kWheelDelta = -240, and they go to the focused b even though
  // the pointer is over a.
  form.HandleMouseWheel({20, 15}, -2 * kWheelDelta);
  EXPECT_EQ(log.back(), "b.wheel-240");
}

TEST_F(FormFixture, EnterAndEscapePressDefaultAndCancelButtons) {
  int ok = 0, cancel = 0;
  auto& okButton = form.Add<TButton>("OK");
  okButton.Default = true;
  okButton.OnClick = [&](TControl&) { ++ok; };
  auto& cancelButton = form.Add<TButton>("Cancel");
  cancelButton.Cancel = true;
  cancelButton.OnClick = [&](TControl&) { ++cancel; };
  a.SetFocus(); // a does not handle Enter or Escape
  form.HandleKeyDown(TKey::Enter);
  form.HandleKeyDown(TKey::Escape);
  form.HandleKeyDown(TKey::Escape);
  // Enter pressed the default button once, and each of the two Escapes pressed the cancel button.
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 2);
  cancelButton.SetFocus();
  form.HandleKeyDown(TKey::Enter); // the focused button wins over the default one
  EXPECT_EQ(cancel, 3);
  EXPECT_EQ(ok, 1);
}

TEST_F(FormFixture, InvalidationCollectsTheDirtyAreaInFormPixels) {
  // Empties the dirty area left by building the form so the test starts from nothing.
  form.TakeDirty();
  b.Invalidate();
  auto& child = b.Add<TLabel>("x");
  child.SetPos(5, 5);
  // The dirty area may be larger, so only its overlap with b is compared; it must cover all of b.
  EXPECT_EQ(form.TakeDirty().Intersect({100, 10, 50, 20}), (TRect{100, 10, 50, 20}));
  // TakeDirty empties the area, so nothing is left to paint.
  EXPECT_FALSE(form.NeedsPaint());
  b.SetVisible(false);
  // Hiding b dirties exactly the rectangle it occupied.
  EXPECT_EQ(form.TakeDirty(), (TRect{100, 10, 50, 20}));
}

TEST(Form, ChangesFarApartStaySeparateRectanglesAndTouchingOnesJoin) {
  TForm form(400, 300);
  form.TakeDirty();
  form.InvalidateFormRect({10, 10, 20, 20});
  form.InvalidateFormRect({300, 250, 50, 20});
  form.InvalidateFormRect({30, 15, 10, 10});     // touches the first
  form.InvalidateFormRect({340, 260, 100, 100}); // cut at the form's edge, overlaps the second
  // The first and third touch at x = 30 and join into {10,10,30,20}. The fourth is cut to
  // {340,260,60,40} and joins the second, spanning x 300-400 and y 250-300.
  EXPECT_EQ(form.TakeDirtyRects(), (std::vector<TRect>{{10, 10, 30, 20}, {300, 250, 100, 50}}));
  EXPECT_FALSE(form.NeedsPaint());

  // A rectangle that bridges two joins all three; too many apart become their bounding box.
  form.InvalidateFormRect({0, 0, 10, 10});
  form.InvalidateFormRect({20, 0, 10, 10});
  form.InvalidateFormRect({5, 5, 20, 2});
  // The third spans x 5-25 and overlaps both others, so all three become {0,0,30,10}.
  EXPECT_EQ(form.TakeDirtyRects(), (std::vector<TRect>{{0, 0, 30, 10}}));
  // Makes kMaxDirtyRects + 1 small rectangles 20 pixels apart, none touching; one over the limit
  // merges them into a box from 0 to last + 5.
  for (int i = 0; i <= int(TForm::kMaxDirtyRects); ++i)
    form.InvalidateFormRect({i * 20, i * 20, 5, 5});
  const int last = int(TForm::kMaxDirtyRects) * 20;
  EXPECT_EQ(form.TakeDirtyRects(), (std::vector<TRect>{{0, 0, last + 5, last + 5}}));
}

TEST(Timers, FireOnDeadlinesCheckedAtIdleWithoutCatchingUp) {
  TForm form(10, 10);
  test::TFakeClock clock;
  form.SetClock(clock.Get());
  TTimer timer(form, 100);
  int fired = 0;
  timer.OnTimer = [&](TTimer&) { ++fired; };
  form.Idle();
  timer.Start();
  clock.Advance(99);
  // At 99 ms the 100 ms interval has not yet passed.
  form.Idle();
  EXPECT_EQ(fired, 0);
  clock.Advance(1);
  form.Idle();
  // At exactly 100 ms it fires once.
  EXPECT_EQ(fired, 1);
  clock.Advance(350); // missed intervals are not replayed
  form.Idle();
  form.Idle();
  // After 350 ms more it fires once, and a second idle at the same time adds nothing, so its next
  // deadline already lies ahead of the clock.
  EXPECT_EQ(fired, 2);
  clock.Advance(60);
  timer.SetInterval(120); // restarts the count
  clock.Advance(60);
  form.Idle();
  // Between the last fire and this idle 120 ms passed, but only 60 ms since SetInterval restarted
  // the count, so nothing fires.
  EXPECT_EQ(fired, 2);
  // A timer that stops itself, and one destroyed by another's handler, are both safe.
  auto other = std::make_unique<TTimer>(form, 10);
  other->Start();
  timer.OnTimer = [&](TTimer& t) {
    t.Stop();
    other.reset();
    ++fired;
  };
  clock.Advance(100);
  form.Idle();
  // Timer's handler ran once, stopping timer and destroying other within the same idle.
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timer.Enabled());
}

TEST(Overlays, DialogResultArrivesAfterCloseAndNeverAfterTheFormIsGone) {
  int result = -1;
  {
    TForm form(400, 300);
    auto& under = form.Add<TButton>("under");
    under.SetBounds(0, 0, 400, 300);
    int underClicks = 0;
    under.OnClick = [&](TControl&) { ++underClicks; };
    auto dialog = std::make_unique<TDialog>("Test", 101, 51);
    auto& ok = dialog->Client().Add<TButton>("OK");
    ok.SetBounds(0, 0, 50, 20);
    ok.ModalResult = mrOk;
    // The unique_ptr is moved in, and ShowModal hands back a reference to the dialog it shows; the
    // callback receives the modal result.
    TDialog& d = ShowModal(form, std::move(dialog), [&](int r) { result = r; });
    // Placed over the owner, halves truncated: (400 - 103) / 2 = 148, (300 - 76) / 2 = 112.
    EXPECT_EQ(d.Left(), 148);
    EXPECT_EQ(d.Top(), 112);
    EXPECT_TRUE(ok.Focused());
    ClickAt(form, {5, 5}); // outside: swallowed, the dialog stays
    EXPECT_EQ(underClicks, 0);
    EXPECT_EQ(form.TopOverlay(), &d);
    Click(form, ok);
    // Pressing OK closes the dialog, reports its ModalResult and removes the overlay.
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(form.TopOverlay(), nullptr);

    result = -1;
    ShowModal(form, std::make_unique<TDialog>("Second", 50, 50), [&](int r) { result = r; });
  } // the form goes with its dialog open
  // The form was destroyed with a dialog still open, and its callback never ran, so result keeps
  // -1.
  EXPECT_EQ(result, -1);
}

TEST(Overlays, CloseBoxGivesCancel) {
  TForm form(300, 200);
  int result = -1;
  TDialog& d =
      ShowModal(form, std::make_unique<TDialog>("Box", 100, 40), [&](int r) { result = r; });
  // CloseBoxRect is in dialog pixels, so it is offset by the dialog's position to reach form
  // pixels.
  const TRect box = d.CloseBoxRect().Offset(d.Left(), d.Top());
  ClickAt(form, {box.Left + box.Width / 2, box.Top + box.Height / 2});
  EXPECT_EQ(result, mrCancel);
}

TEST(InputState, MouseOverControlSeesOverlaysAndTheWindowEdge) {
  TForm form(300, 200);
  auto& c = form.Add<TControl>();
  c.SetBounds(0, 0, 100, 100);
  // No pointer event has reached the form yet, so the control does not count as under the pointer.
  EXPECT_FALSE(IsMouseOverControl(c));
  form.HandleMouseMove({50, 50});
  EXPECT_TRUE(IsMouseOverControl(c));
  TPopupMenu menu;
  menu.Items().Add("Item");
  menu.Popup(form, {40, 40});
  // An open menu over the pointer hides the control beneath it.
  EXPECT_FALSE(IsMouseOverControl(c));
  menu.Close();
  // After Close, the test runs an idle before expecting the control to count as under the pointer
  // again.
  form.Idle();
  EXPECT_TRUE(IsMouseOverControl(c));
  form.HandleMouseLeave();
  EXPECT_FALSE(IsMouseOverControl(c));
}

TEST(InputState, FlushMouseMessagesReachesEveryFormOfTheThread) {
  TForm one(10, 10), two(10, 10);
  int flushed = 0;
  one.OnFlushMouseMessages = [&] { ++flushed; };
  two.OnFlushMouseMessages = [&] { ++flushed; };
  // Takes no form, yet reaches the hook of each of the two live forms.
  FlushMouseMessages();
  EXPECT_EQ(flushed, 2);
}

} // namespace
} // namespace krelto
