// The editor's window on Windows, inside a parent window standing in for the host's: messages as
// Windows delivers them reach the form, the picture reaches the screen, and the window lives and
// dies with the host's window. Runs under Wine with a window system (Xvfb).
#include "ui/win32/Win32Window.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace krelto {
namespace {

constexpr int kFormWidth = 200, kFormHeight = 120;
constexpr auto kPumpTimeout = std::chrono::seconds(5);
const TColor kFill = Rgb(200, 30, 40);

// A control filling the form that records what reaches it.
class TRecorder : public TControl {
 public:
  TRecorder() { TabStop = true; }
  std::vector<std::string> Events;
  TShiftState LastShift;
  TPoint LastPos;
  void Paint(TCanvas& canvas) override { canvas.FillRect(ClientRect(), kFill); }
  void MouseDown(const TMouseEvent& e) override {
    Events.push_back(e.Shift.Has(TShiftKey::Double) ? "double" : "down");
    LastPos = e.Pos;
    LastShift = e.Shift;
  }
  void MouseUp(const TMouseEvent&) override { Events.push_back("up"); }
  bool MouseWheel(const TMouseEvent& e) override {
    Events.push_back("wheel " + std::to_string(e.WheelDelta));
    LastPos = e.Pos;
    return true;
  }
  bool KeyDown(const TKeyEvent& e) override {
    Events.push_back("key " + std::to_string(static_cast<int>(e.Key)));
    LastShift = e.Shift;
    return true;
  }
  bool KeyChar(const std::string& text) override {
    Events.push_back("char " + text);
    return true;
  }
};

HWND MakeHostWindow(bool visible) {
  return CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 0,
                         0, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

class Win32Window : public ::testing::Test {
 protected:
  // One shown host window for the suite: showing and hiding top-level windows is slow in Wine.
  static void SetUpTestSuite() { SharedParent = MakeHostWindow(true); }
  static void TearDownTestSuite() { DestroyWindow(SharedParent); }
  void SetUp() override {
    Parent = SharedParent;
    ASSERT_NE(Parent, nullptr);
    auto form = std::make_unique<TForm>(kFormWidth, kFormHeight);
    Recorder = &form->Add<TRecorder>();
    Recorder->SetBounds(0, 0, kFormWidth, kFormHeight);
    Window = std::make_unique<TWin32Window>(Parent, std::move(form));
    Child = static_cast<HWND>(Window->Handle());
    Window->Idle();
  }
  void TearDown() override { Window.reset(); }
  // The host's message loop, until the condition holds.
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPumpTimeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      Sleep(1);
    }
    return true;
  }
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

  static inline HWND SharedParent = nullptr;
  HWND Parent = nullptr;
  HWND Child = nullptr;
  TRecorder* Recorder = nullptr;
  std::unique_ptr<TWin32Window> Window;
};

TEST_F(Win32Window, AChildOfTheHostsWindowAtTheFormsSize) {
  EXPECT_EQ(GetParent(Child), Parent);
  EXPECT_TRUE(GetWindowLongW(Child, GWL_STYLE) & WS_CHILD);
  RECT r;
  GetClientRect(Child, &r);
  EXPECT_EQ(r.right - r.left, kFormWidth);
  EXPECT_EQ(r.bottom - r.top, kFormHeight);
  wchar_t name[64] = {};
  GetClassNameW(Child, name, 64);
  EXPECT_EQ(std::wstring(name), L"KreltoEditorWindow");
}

TEST_F(Win32Window, MouseMessagesReachTheFormWithCaptureAndFocus) {
  SendMessageW(Child, WM_MOUSEMOVE, 0, At(10, 20));
  SendMessageW(Child, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(10, 20));
  EXPECT_EQ(GetCapture(), Child) << "a drag keeps reaching the editor";
  EXPECT_EQ(GetFocus(), Child) << "a click gives the editor the keys";
  SendMessageW(Child, WM_LBUTTONUP, 0, At(11, 21));
  EXPECT_NE(GetCapture(), Child);
  SendMessageW(Child, WM_LBUTTONDBLCLK, MK_LBUTTON, At(10, 20));
  SendMessageW(Child, WM_LBUTTONUP, 0, At(10, 20));
  SendMessageW(Child, WM_RBUTTONDOWN, MK_RBUTTON, At(30, 40));
  SendMessageW(Child, WM_RBUTTONUP, 0, At(30, 40));
  EXPECT_EQ(Recorder->Events,
            (std::vector<std::string>{"down", "up", "double", "up", "down", "up"}));
  EXPECT_EQ(Recorder->LastPos, (TPoint{30, 40}));

  // The wheel reports a screen position; the form gets it in its own pixels.
  POINT screen{50, 60};
  ClientToScreen(Child, &screen);
  SendMessageW(Child, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
               At(screen.x, screen.y));
  EXPECT_EQ(Recorder->Events.back(), "wheel -120");
  EXPECT_EQ(Recorder->LastPos, (TPoint{50, 60}));
}

TEST_F(Win32Window, PointerTakesTheShapeTheFormAsksFor) {
  const auto system = [](auto id) { return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id)); };
  Recorder->Cursor = TCursor::IBeam;
  SendMessageW(Child, WM_MOUSEMOVE, 0, At(10, 20));
  EXPECT_EQ(GetCursor(), system(IDC_IBEAM)) << "shown as soon as the form changes it";
  SetCursor(system(IDC_ARROW));
  EXPECT_EQ(SendMessageW(Child, WM_SETCURSOR, WPARAM(Child), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  EXPECT_EQ(GetCursor(), system(IDC_IBEAM)) << "and whenever Windows asks again";
  Window->Form().SetScreenCursor(TCursor::VerticalResize);
  EXPECT_EQ(GetCursor(), system(IDC_SIZENS));
  Window->Form().SetScreenCursor(TCursor::Default);
  Recorder->Cursor = TCursor::Default;
  SendMessageW(Child, WM_MOUSEMOVE, 0, At(12, 20));
  EXPECT_EQ(GetCursor(), system(IDC_ARROW));
}

TEST_F(Win32Window, KeysAndTextReachTheFocusedControl) {
  SendMessageW(Child, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessageW(Child, WM_LBUTTONUP, 0, At(5, 5));
  Recorder->Events.clear();
  SendMessageW(Child, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageW(Child, WM_KEYDOWN, 'A', 0);
  SendMessageW(Child, WM_CHAR, L'\u00E9', 0);
  SendMessageW(Child, WM_CHAR, 0xD83D, 0); // one character in two UTF-16 units
  SendMessageW(Child, WM_CHAR, 0xDE00, 0);
  SendMessageW(Child, WM_CHAR, 0x01, 0); // Ctrl+A types nothing
  EXPECT_EQ(Recorder->Events, (std::vector<std::string>{"key 13", "key 65", "char \xC3\xA9",
                                                        "char \xF0\x9F\x98\x80"}));
}

// No key typed into the editor may reach the host's dialog manager or menu search, which beep at
// keys they have no use for.
TEST_F(Win32Window, EveryKeyIsTheEditorsSoNothingBeeps) {
  const LRESULT code = SendMessageW(Child, WM_GETDLGCODE, 0, 0);
  EXPECT_EQ(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB),
            DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB);
  EXPECT_EQ(SendMessageW(Child, WM_SYSCHAR, 'x', 0), 0);
  EXPECT_EQ(HIWORD(SendMessageW(Child, WM_MENUCHAR, 'x', 0)), MNC_CLOSE);
}

TEST_F(Win32Window, PictureReachesTheScreenAndTimersRunOnTheHostsLoop) {
  const TImage& back = Window->BackBuffer();
  EXPECT_EQ(back.Pixel(kFormWidth / 2, kFormHeight / 2), kFill);
  ASSERT_TRUE(PumpUntil([&] {
    HDC dc = GetDC(Child);
    const COLORREF pixel = GetPixel(dc, kFormWidth / 2, kFormHeight / 2);
    ReleaseDC(Child, dc);
    return pixel == RGB(kFill.R, kFill.G, kFill.B);
  })) << "the window shows the back buffer";

  // The form's timers run from the window's own timer: the host's loop is all it takes, no
  // idle call.
  int fired = 0;
  TTimer timer(Window->Form());
  timer.SetInterval(30);
  timer.OnTimer = [&](TTimer& t) {
    ++fired;
    t.SetEnabled(false);
  };
  timer.SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return fired == 1; }));
}

TEST_F(Win32Window, ClipboardCarriesUnicodeText) {
  Window->Form().Clipboard().SetText("Dur \xE2\x88\x92 7");
  std::string pasted = "-";
  Window->Form().Clipboard().RequestText([&](const std::string& text) { pasted = text; });
  EXPECT_EQ(pasted, "Dur \xE2\x88\x92 7");
}

// The host may destroy its window before it closes the editor; and a library loaded again must
// find its window class usable.
TEST_F(Win32Window, HostWindowGoingFirstAndManyWindowsInARow) {
  Window.reset();
  HWND host = MakeHostWindow(false);
  Window = std::make_unique<TWin32Window>(host, std::make_unique<TForm>(kFormWidth, kFormHeight));
  Child = static_cast<HWND>(Window->Handle());
  DestroyWindow(host);
  EXPECT_FALSE(IsWindow(Child));
  Window->Idle();
  Window.reset();
  for (int i = 0; i < 20; ++i) {
    HWND parent = MakeHostWindow(false);
    TWin32Window window(parent, std::make_unique<TForm>(kFormWidth, kFormHeight));
    window.Idle();
    ASSERT_TRUE(IsWindow(static_cast<HWND>(window.Handle())));
    DestroyWindow(parent);
  }
}

} // namespace
} // namespace krelto
