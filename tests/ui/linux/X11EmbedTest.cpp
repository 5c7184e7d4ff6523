// End to end on a real X server: our own Xvfb, a parent window standing in for the host's, the
// editor window embedded in it, input through XTest, and the window's pixels read back. The host
// has error handlers of its own and does to its windows whatever it likes, in any order.
#include "support/DemoForm.h"
#include "support/Snapshot.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/linux/X11Window.h"

#include <gtest/gtest.h>

// After gtest: Xlib defines macros gtest uses as names.
#include "support/HostErrorHandlers.h"
#include "support/ParentWindowTest.h"
#include "support/ProcessResources.h"
#include "ui/linux/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace krelto {
namespace {

constexpr auto kEventTimeout = std::chrono::seconds(3);
constexpr int kParentWidth = 800;
constexpr int kParentHeight = 600;
constexpr int kOpenCloseRounds = 50;
constexpr int kMovedX = 100, kMovedY = 50; // where a reparented editor ends up on the screen

template <class T> T* FindControl(TControl& root, const std::function<bool(T&)>& match) {
  if (auto* t = dynamic_cast<T*>(&root); t && match(*t))
    return t;
  for (auto& c : root.Children())
    if (T* found = FindControl<T>(*c, match))
      return found;
  return nullptr;
}

class X11Embed : public test::TParentWindowTest {
 protected:
  X11Embed() : TParentWindowTest(kParentWidth, kParentHeight) {}
  // Idles the editor until the condition holds or time runs out.
  static bool IdleUntil(TX11Window& w, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kEventTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      w.Idle();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Clicks at a position of the parent window, which sits at the root's origin.
  void ClickAt(TPoint p) {
    XTestFakeMotionEvent(Host, DefaultScreen(Host), p.X, p.Y, CurrentTime);
    XTestFakeButtonEvent(Host, Button1, True, CurrentTime);
    XTestFakeButtonEvent(Host, Button1, False, CurrentTime);
    XSync(Host, False);
  }
  void PressKey(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(Host, sym);
    XTestFakeKeyEvent(Host, code, True, CurrentTime);
    XTestFakeKeyEvent(Host, code, False, CurrentTime);
    XSync(Host, False);
  }
  TImage Capture(Window w, int width, int height) {
    XImage* image = XGetImage(Host, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    TImage out(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        out.SetPixel(x, y, Rgb(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)));
      }
    XDestroyImage(image);
    return out;
  }
  // Pixels the server shows for the editor's window that differ from the form rendered offscreen.
  int PixelsShownWrong(TX11Window& editor, const char* snapshot = nullptr) {
    const TImage shown = Capture(Window(editor.WindowId()), editor.Width(), editor.Height());
    if (snapshot)
      SavePng(shown, (test::SnapshotDir() / snapshot).string());
    const TImage expected = test::RenderForm(editor.Form());
    int different = 0;
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x) {
        const TColor a = shown.Pixel(x, y), b = expected.Pixel(x, y);
        different += a.R != b.R || a.G != b.G || a.B != b.B;
      }
    return different;
  }
  Window MappedWindow(Window parent, int x, int y, int width, int height) {
    const Window w =
        XCreateSimpleWindow(Host, parent, x, y, unsigned(width), unsigned(height), 0, 0, 0);
    XMapWindow(Host, w);
    XSync(Host, False);
    return w;
  }
  static TCheckBox* CheckBoxOf(TX11Window& w) {
    return FindControl<TCheckBox>(w.Form(), [](TCheckBox& c) { return !c.Caption().empty(); });
  }
  static TEdit* EditOf(TX11Window& w) {
    return FindControl<TEdit>(w.Form(), [](TEdit&) { return true; });
  }
  test::THostErrorHandlers HostHandlers;
};

TEST_F(X11Embed, ClickTogglesTakesFocusTypesAndShowsWhatWasPainted) {
  TX11Window editor(Parent, test::CreateDemoForm());
  EXPECT_EQ(editor.Width(), test::kDemoFormWidth);
  EXPECT_EQ(editor.Height(), test::kDemoFormHeight);
  auto* box =
      FindControl<TCheckBox>(editor.Form(), [](TCheckBox& c) { return !c.Caption().empty(); });
  auto* edit = FindControl<TEdit>(editor.Form(), [](TEdit&) { return true; });
  ASSERT_TRUE(box && edit);
  ASSERT_TRUE(IdleUntil(editor, [&] { return !editor.Form().NeedsPaint(); }));

  const TPoint boxPos = box->ClientToForm({8, box->Height() / 2});
  ClickAt(boxPos);
  EXPECT_TRUE(IdleUntil(editor, [&] { return box->Checked(); }));
  Window focus = 0;
  int revert = 0;
  // The editor asks for the focus on its own connection, which the server may read after our
  // query on this one.
  IdleUntil(editor, [&] {
    XGetInputFocus(Host, &focus, &revert);
    return focus == Window(editor.WindowId());
  });
  EXPECT_EQ(focus, Window(editor.WindowId()));

  ClickAt(edit->ClientToForm({edit->Width() - 3, edit->Height() / 2}));
  PressKey(XK_q);
  EXPECT_TRUE(IdleUntil(editor, [&] { return edit->Text() == "Am7 add9q"; })) << edit->Text();
  editor.Idle();
  EXPECT_EQ(PixelsShownWrong(editor, "x11_demo.png"), 0);
}

// The pointer as the server shows it at a point: size, hot spot and pixels.
std::vector<unsigned long> PointerAt(Display* d, TPoint p) {
  XTestFakeMotionEvent(d, DefaultScreen(d), p.X, p.Y, CurrentTime);
  XSync(d, False);
  XFixesCursorImage* image = XFixesGetCursorImage(d);
  if (!image)
    return {};
  std::vector<unsigned long> seen{image->width, image->height, image->xhot, image->yhot};
  seen.insert(seen.end(), image->pixels, image->pixels + size_t(image->width) * image->height);
  XFree(image);
  return seen;
}

TEST_F(X11Embed, PointerTakesTheShapeTheFormAsksFor) {
  TX11Window editor(Parent, test::CreateDemoForm());
  auto* edit = FindControl<TEdit>(editor.Form(), [](TEdit&) { return true; });
  ASSERT_NE(edit, nullptr);
  // The shapes as the host's own windows show them, beside the editor.
  const int side = 20;
  const auto sample = [&](int x, unsigned shape) {
    const Window w =
        XCreateSimpleWindow(Host, Parent, x, kParentHeight - side, side, side, 0, 0, 0);
    if (shape)
      XDefineCursor(Host, w, XCreateFontCursor(Host, shape));
    XMapWindow(Host, w);
    return PointerAt(Host, {x + side / 2, kParentHeight - side / 2});
  };
  const auto beam = sample(0, XC_xterm), resize = sample(side, XC_sb_v_double_arrow),
             plain = sample(2 * side, 0);
  ASSERT_NE(beam, plain);

  const TPoint overEdit = edit->ClientToForm({3, edit->Height() / 2});
  const TPoint overForm = {test::kDemoFormWidth - 2, test::kDemoFormHeight - 2};
  ASSERT_EQ(editor.Form().ControlAt(overForm), &editor.Form());
  struct TStep {
    const char* Name;
    TPoint At;
    TCursor Screen;
    const std::vector<unsigned long>& Expected;
  };
  const TStep steps[] = {
      {"over the edit", overEdit, TCursor::Default, beam},
      {"over the form", overForm, TCursor::Default, plain},
      {"dragging", overForm, TCursor::VerticalResize, resize},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    editor.Form().SetScreenCursor(step.Screen);
    std::vector<unsigned long> seen;
    // The editor sees the motion on its own connection and answers on it.
    EXPECT_TRUE(
        IdleUntil(editor, [&] { return (seen = PointerAt(Host, step.At)) == step.Expected; }));
  }
}

TEST_F(X11Embed, OpenAndCloseFiftyTimesAlsoWithAMenuOpen) {
  for (int round = 0; round < kOpenCloseRounds; ++round) {
    auto editor = std::make_unique<TX11Window>(Parent, test::CreateDemoForm());
    editor->Idle();
    if (round % 2 == 1) {
      TForm& form = editor->Form();
      form.HandleMouseDown({19, 21}, TMouseButton::Left); // the menu button
      ASSERT_NE(form.TopOverlay(), nullptr);
      editor->Idle();
    }
  }
  // The parent holds no leftover children of ours.
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XSync(Host, False);
  XQueryTree(Host, Parent, &root, &parent, &children, &count);
  if (children)
    XFree(children);
  EXPECT_EQ(count, 0u);
}

TEST_F(X11Embed, TwoEditorsAtOnceEachGetTheirOwnInput) {
  Window second = XCreateSimpleWindow(Host, Parent, 0, test::kDemoFormHeight + 4,
                                      test::kDemoFormWidth, test::kDemoFormHeight / 2, 0, 0, 0);
  XMapWindow(Host, second);
  XSync(Host, False);
  TX11Window a(Parent, test::CreateDemoForm());
  TX11Window b(second, test::CreateDemoForm());
  auto findBox = [](TX11Window& w) {
    return FindControl<TCheckBox>(w.Form(), [](TCheckBox& c) { return !c.Caption().empty(); });
  };
  TCheckBox* boxA = findBox(a);
  TCheckBox* boxB = findBox(b);
  a.Idle();
  b.Idle();
  const TPoint p = boxB->ClientToForm({8, boxB->Height() / 2});
  ClickAt({p.X, p.Y + test::kDemoFormHeight + 4});
  auto both = [&] {
    a.Idle();
    return boxB->Checked();
  };
  EXPECT_TRUE(IdleUntil(b, both));
  EXPECT_FALSE(boxA->Checked());
  XDestroyWindow(Host, second);
}

TEST_F(X11Embed, CopyInOneEditorPastesInAnotherThroughTheXClipboard) {
  TX11Window a(Parent, test::CreateDemoForm());
  TX11Window b(Parent, test::CreateDemoForm());
  auto findEdit = [](TX11Window& w) {
    return FindControl<TEdit>(w.Form(), [](TEdit&) { return true; });
  };
  TEdit* from = findEdit(a);
  TEdit* to = findEdit(b);
  from->SetFocus();
  from->SetText("Dm7 \u2212 G7");
  from->SelectAll();
  a.Form().HandleKeyDown(TKey::C, TShiftKey::Ctrl);
  to->SetFocus();
  to->SetText("");
  b.Form().HandleKeyDown(TKey::V, TShiftKey::Ctrl);
  // The owner answers from its own idle, the requester takes the answer at its next idle.
  EXPECT_TRUE(IdleUntil(b, [&] {
    a.Idle();
    return to->Text() == "Dm7 \u2212 G7";
  })) << to->Text();
}

TEST_F(X11Embed, AParentAlreadyGoneIsRefusedAndLeavesNothingOpen) {
  const Window gone = MappedWindow(Parent, 0, 0, test::kDemoFormWidth, test::kDemoFormHeight);
  XDestroyWindow(Host, gone);
  XSync(Host, False);
  const auto before = test::TProcessResources::Now();
  EXPECT_THROW(TX11Window(gone, test::CreateDemoForm()), std::runtime_error);
  EXPECT_PRED_FORMAT2(test::SameResources, before,
                      test::TProcessResources::WithThreadsAtMost(before.Threads));

  TX11Window editor(Parent, test::CreateDemoForm());
  EXPECT_TRUE(IdleUntil(editor, [&] { return !editor.Form().NeedsPaint(); }));
  EXPECT_EQ(PixelsShownWrong(editor), 0);
  EXPECT_EQ(test::THostErrorHandlers::Errors, 0);
}

// The host destroys its window while the editor is still open, and the user goes on: a repaint,
// a copy (which names our destroyed window as the clipboard's owner), a paste.
TEST_F(X11Embed, AfterTheHostDestroysTheParentTheEditorIdlesCopiesAndCloses) {
  const auto before = test::TProcessResources::Now();
  {
    const Window parent = MappedWindow(Parent, 0, 0, test::kDemoFormWidth, test::kDemoFormHeight);
    TX11Window editor(parent, test::CreateDemoForm());
    ASSERT_TRUE(IdleUntil(editor, [&] { return !editor.Form().NeedsPaint(); }));
    XDestroyWindow(Host, parent);
    XSync(Host, False);

    editor.Form().InvalidateFormRect(editor.Form().ClientRect());
    TEdit* edit = EditOf(editor);
    edit->SetFocus();
    edit->SelectAll();
    editor.Form().HandleKeyDown(TKey::C, TShiftKey::Ctrl);
    editor.Form().HandleKeyDown(TKey::V, TShiftKey::Ctrl);
    for (int i = 0; i < 3; ++i)
      editor.Idle();
    EXPECT_GT(editor.Connection().ErrorCount(), 0u) << "the server refused requests of ours";
    EXPECT_FALSE(editor.Connection().Lost());
  }
  EXPECT_PRED_FORMAT2(test::SameResources, before,
                      test::TProcessResources::WithThreadsAtMost(before.Threads));
  EXPECT_EQ(test::THostErrorHandlers::Errors, 0);
  EXPECT_TRUE(test::THostErrorHandlers::StillInstalled());
}

// Hosts move windows between their own: the parent into another top-level window, or the
// editor's window into another parent, with the first one destroyed.
TEST_F(X11Embed, TheEditorWorksOnWhenTheHostReparents) {
  for (const bool moveEditor : {false, true}) {
    SCOPED_TRACE(moveEditor ? "the editor's window moved" : "the parent moved");
    const Window parent = MappedWindow(Parent, 0, 0, test::kDemoFormWidth, test::kDemoFormHeight);
    TX11Window editor(parent, test::CreateDemoForm());
    ASSERT_TRUE(IdleUntil(editor, [&] { return !editor.Form().NeedsPaint(); }));
    const Window target =
        MappedWindow(Parent, kMovedX, kMovedY, test::kDemoFormWidth, test::kDemoFormHeight);
    if (moveEditor) {
      XReparentWindow(Host, Window(editor.WindowId()), target, 0, 0);
      XDestroyWindow(Host, parent);
    } else {
      XReparentWindow(Host, parent, target, 0, 0);
    }
    XSync(Host, False);

    TCheckBox* box = CheckBoxOf(editor);
    const bool checked = box->Checked();
    const TPoint p = box->ClientToForm({8, box->Height() / 2});
    ClickAt({p.X + kMovedX, p.Y + kMovedY});
    EXPECT_TRUE(IdleUntil(editor, [&] { return box->Checked() != checked; }));
    editor.Idle();
    EXPECT_EQ(PixelsShownWrong(editor), 0) << "shown again where it went";
    EXPECT_EQ(editor.Connection().ErrorCount(), 0u);
    XDestroyWindow(Host, target);
  }
  EXPECT_EQ(test::THostErrorHandlers::Errors, 0);
}

// The server ends the editor's connection (as xkill does): the editor goes blank, the host and
// its own connection carry on, and the next editor opens in the same window.
TEST_F(X11Embed, AKilledConnectionEndsOnlyTheEditor) {
  {
    TX11Window editor(Parent, test::CreateDemoForm());
    editor.Idle();
    XKillClient(Host, Window(editor.WindowId()));
    XSync(Host, False);
    editor.Form().InvalidateFormRect(editor.Form().ClientRect());
    editor.Idle();
    editor.Idle();
    EXPECT_TRUE(editor.Connection().Lost());
    TEdit* edit = EditOf(editor); // the clipboard of a lost connection answers nothing
    edit->SetFocus();
    edit->SelectAll();
    editor.Form().HandleKeyDown(TKey::C, TShiftKey::Ctrl);
    editor.Form().HandleKeyDown(TKey::V, TShiftKey::Ctrl);
  }
  TX11Window editor(Parent, test::CreateDemoForm());
  EXPECT_TRUE(IdleUntil(editor, [&] { return !editor.Form().NeedsPaint(); }));
  EXPECT_EQ(PixelsShownWrong(editor), 0);
  EXPECT_EQ(test::THostErrorHandlers::IoErrors, 0);
  EXPECT_EQ(test::THostErrorHandlers::Errors, 0);
  EXPECT_TRUE(test::THostErrorHandlers::StillInstalled());
}

} // namespace
} // namespace krelto
