#include "ui/win32/Win32Window.h"

#include "Units/QvlUnicode.h"
#include "ui/Image.h"
#include "ui/win32/GdiPlusCanvas.h"
#include "ui/win32/Win32Clipboard.h"

#include <windows.h>
#include <windowsx.h>

#include <mutex>
#include <stdexcept>

namespace krelto {

namespace {

constexpr const wchar_t* kClassName = L"KreltoEditorWindow";
constexpr UINT_PTR kIdleTimer = 1;
constexpr int kBitsPerPixel = 32;
// The messages FlushMouseMessages removes: mouse move through horizontal wheel.
constexpr UINT kFirstMouseMessage = 0x0200;
constexpr UINT kLastMouseMessage = 0x020E;
constexpr WPARAM kButtonFlags = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
constexpr wchar_t kFirstTypedChar = 0x20;
constexpr wchar_t kDeleteChar = 0x7F;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&WindowProc), &module);
  return module;
}

// The toolkit has no cursor shapes of its own: the arrow serves everywhere. IDC_ARROW is a number
// in a pointer, typed for the narrow call.
HCURSOR SystemCursor(TCursor cursor) {
  const auto id = cursor == TCursor::VerticalResize ? IDC_SIZENS
                  : cursor == TCursor::IBeam        ? IDC_IBEAM
                                                    : IDC_ARROW;
  return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id)); // shared: never destroyed
}

// The class belongs to our module; it must go once the last window has, because a host may
// unload the library and load it again at another address, and Windows keeps a library's
// classes registered after it is unloaded.
std::mutex GClassLock;
int GClassUsers = 0;

void UseClass() {
  std::lock_guard lock(GClassLock);
  if (GClassUsers++ > 0)
    return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS; // double-clicks arrive as messages of their own
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.hInstance = ThisModule();
  windowClass.hCursor = SystemCursor(TCursor::Default);
  windowClass.lpszClassName = kClassName;
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    --GClassUsers;
    throw std::runtime_error("Cannot register the editor's window class.");
  }
}

void ReleaseClass() {
  std::lock_guard lock(GClassLock);
  if (--GClassUsers == 0)
    UnregisterClassW(kClassName, ThisModule());
}

bool KeyDown(int virtualKey) {
  return (GetKeyState(virtualKey) & 0x8000) != 0; // as of the message being handled
}

TShiftState CurrentShift() {
  TShiftState shift;
  if (KeyDown(VK_SHIFT))
    shift = shift.With(TShiftKey::Shift);
  if (KeyDown(VK_CONTROL))
    shift = shift.With(TShiftKey::Ctrl);
  if (KeyDown(VK_MENU))
    shift = shift.With(TShiftKey::Alt);
  return shift;
}

// Our key codes are the virtual-key codes of the keys the toolkit knows.
TKey KeyOf(WPARAM virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return TKey(static_cast<int>(virtualKey));
  switch (virtualKey) {
  case VK_BACK:
  case VK_TAB:
  case VK_RETURN:
  case VK_SHIFT:
  case VK_CONTROL:
  case VK_MENU:
  case VK_ESCAPE:
  case VK_SPACE:
  case VK_PRIOR:
  case VK_NEXT:
  case VK_END:
  case VK_HOME:
  case VK_LEFT:
  case VK_UP:
  case VK_RIGHT:
  case VK_DOWN:
  case VK_INSERT:
  case VK_DELETE:
  case VK_APPS:
  case VK_F10:
    return TKey(static_cast<int>(virtualKey));
  default:
    return TKey::None;
  }
}

TPoint PointOf(LPARAM lParam) {
  return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

struct TWin32Window::TImpl {
  std::unique_ptr<TForm> Form;
  HWND Window = nullptr;
  TImage Back;
  std::unique_ptr<TImageCanvas> Canvas;
  BITMAPINFO Info{};
  bool TrackingLeave = false;
  wchar_t HighSurrogate = 0; // the first half of a character typed as two UTF-16 units

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Repaint();
  void Paint();
  void MouseDown(TPoint pos, TMouseButton button, bool doubleClick);
  void MouseUp(TPoint pos, TMouseButton button, WPARAM buttonsLeft);
  void Character(wchar_t unit);
};

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* impl = reinterpret_cast<TWin32Window::TImpl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (impl)
      impl->Window = nullptr; // the host destroyed its window, and ours with it
  }
  if (impl && impl->Form && impl->Window == window) {
    // No exception may unwind into the host's message loop.
    try {
      return impl->Handle(message, wParam, lParam);
    } catch (...) {
      return DefWindowProcW(window, message, wParam, lParam);
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

TWin32Window::TWin32Window(void* parentWindow, std::unique_ptr<TForm> form)
    : FImpl(std::make_unique<TImpl>()) {
  TImpl& m = *FImpl;
  m.Form = std::move(form);
  const int w = m.Form->Width(), h = m.Form->Height();
  m.Back = TImage(w, h, kBlack);
  m.Canvas = std::make_unique<TImageCanvas>(m.Back);
  m.Info.bmiHeader.biSize = sizeof m.Info.bmiHeader;
  m.Info.bmiHeader.biWidth = w;
  m.Info.bmiHeader.biHeight = -h; // rows from the top, as the image keeps them
  m.Info.bmiHeader.biPlanes = 1;
  m.Info.bmiHeader.biBitCount = kBitsPerPixel;
  m.Info.bmiHeader.biCompression = BI_RGB;
  UseClass();
  m.Window =
      CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0,
                      0, w, h, static_cast<HWND>(parentWindow), nullptr, ThisModule(), &m);
  if (!m.Window) {
    ReleaseClass();
    throw std::runtime_error("Cannot create the editor window.");
  }
  SetTimer(m.Window, kIdleTimer, kTimerIntervalMs, nullptr);
  m.Form->SetClipboard(std::make_shared<TWin32Clipboard>(m.Window));
  m.Form->OnFlushMouseMessages = [] {
    MSG pending;
    while (PeekMessageW(&pending, nullptr, kFirstMouseMessage, kLastMouseMessage, PM_REMOVE)) {
    }
  };
  // Windows asks for the shape only when the pointer moves; a change under a still pointer (a
  // press starting a drag) shows at once, while the pointer is ours.
  m.Form->OnCursorChanged = [&m](TCursor cursor) {
    if (GetCapture() == m.Window || m.Form->MouseInside())
      SetCursor(SystemCursor(cursor));
  };
  m.Form->OnTakeKeyboardFocus = [&m] { SetFocus(m.Window); };
  m.Form->InvalidateFormRect(m.Form->ClientRect());
}

TWin32Window::~TWin32Window() {
  TImpl& m = *FImpl;
  // The form goes first: it closes its overlays and drops its callbacks while the window works.
  m.Form.reset();
  if (m.Window) {
    KillTimer(m.Window, kIdleTimer);
    DestroyWindow(m.Window);
  }
  ReleaseClass();
}

int TWin32Window::Width() const {
  return FImpl->Back.Width();
}
int TWin32Window::Height() const {
  return FImpl->Back.Height();
}
TForm& TWin32Window::Form() {
  return *FImpl->Form;
}
void* TWin32Window::Handle() const {
  return FImpl->Window;
}
const TImage& TWin32Window::BackBuffer() const {
  return FImpl->Back;
}

void TWin32Window::Idle() {
  TImpl& m = *FImpl;
  m.Form->Idle();
  m.Repaint();
}

void TWin32Window::TImpl::Repaint() {
  if (!Form->NeedsPaint())
    return;
  const TRect r = Form->TakeDirty();
  Form->PaintArea(*Canvas, r);
  if (!Window)
    return;
  const RECT area{r.Left, r.Top, r.Right(), r.Bottom()};
  InvalidateRect(Window, &area, FALSE);
  UpdateWindow(Window); // shown now, as the X11 window shows it at once
}

void TWin32Window::TImpl::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Window, &paint);
  if (dc) {
    // The back buffer always holds the whole picture: any damaged part is copied from it.
    const RECT& r = paint.rcPaint;
    SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.right - r.left),
                      static_cast<DWORD>(r.bottom - r.top), r.left, Back.Height() - r.bottom, 0,
                      static_cast<UINT>(Back.Height()), Back.Data(), &Info, DIB_RGB_COLORS);
  }
  EndPaint(Window, &paint);
}

void TWin32Window::TImpl::MouseDown(TPoint pos, TMouseButton button, bool doubleClick) {
  // Many hosts never give a plugin window the keyboard focus; take it on click.
  if (GetFocus() != Window)
    SetFocus(Window);
  SetCapture(Window); // a drag keeps reaching us outside the window
  Form->HandleMouseDown(pos, button, CurrentShift(), doubleClick);
}

void TWin32Window::TImpl::MouseUp(TPoint pos, TMouseButton button, WPARAM buttonsLeft) {
  if ((buttonsLeft & kButtonFlags) == 0 && GetCapture() == Window)
    ReleaseCapture();
  Form->HandleMouseUp(pos, button, CurrentShift());
}

void TWin32Window::TImpl::Character(wchar_t unit) {
  if (IS_HIGH_SURROGATE(unit)) {
    HighSurrogate = unit;
    return;
  }
  std::u16string text;
  if (IS_LOW_SURROGATE(unit)) {
    if (HighSurrogate == 0)
      return;
    text = {static_cast<char16_t>(HighSurrogate), static_cast<char16_t>(unit)};
  } else if (unit >= kFirstTypedChar && unit != kDeleteChar) {
    text = {static_cast<char16_t>(unit)}; // control characters (Ctrl+letter) type nothing
  }
  HighSurrogate = 0;
  if (!text.empty())
    Form->HandleChar(Utf16ToUtf8(text), CurrentShift());
}

LRESULT TWin32Window::TImpl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_TIMER:
    if (wParam != kIdleTimer)
      break;
    Form->Idle();
    Repaint();
    return 0;
  case WM_PAINT:
    Paint();
    return 0;
  case WM_ERASEBKGND:
    return 1; // we paint every pixel: no flash of a background colour
  case WM_SETCURSOR:
    if (LOWORD(lParam) == HTCLIENT) {
      SetCursor(SystemCursor(Form->CurrentCursor()));
      return TRUE;
    }
    break;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    MouseDown(PointOf(lParam), TMouseButton::Left, message == WM_LBUTTONDBLCLK);
    return 0;
  case WM_RBUTTONDOWN:
  case WM_RBUTTONDBLCLK:
    MouseDown(PointOf(lParam), TMouseButton::Right, message == WM_RBUTTONDBLCLK);
    return 0;
  case WM_MBUTTONDOWN:
  case WM_MBUTTONDBLCLK:
    MouseDown(PointOf(lParam), TMouseButton::Middle, message == WM_MBUTTONDBLCLK);
    return 0;
  case WM_LBUTTONUP:
    MouseUp(PointOf(lParam), TMouseButton::Left, wParam);
    return 0;
  case WM_RBUTTONUP:
    MouseUp(PointOf(lParam), TMouseButton::Right, wParam);
    return 0;
  case WM_MBUTTONUP:
    MouseUp(PointOf(lParam), TMouseButton::Middle, wParam);
    return 0;
  case WM_MOUSEMOVE:
    if (!TrackingLeave) {
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Window, 0};
      TrackingLeave = TrackMouseEvent(&track) != FALSE;
    }
    Form->HandleMouseMove(PointOf(lParam), CurrentShift());
    return 0;
  case WM_MOUSELEAVE:
    TrackingLeave = false;
    Form->HandleMouseLeave();
    return 0;
  case WM_MOUSEWHEEL: {
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; // the wheel reports screen points
    ScreenToClient(Window, &screen);
    Form->HandleMouseWheel({screen.x, screen.y}, GET_WHEEL_DELTA_WPARAM(wParam), CurrentShift());
    return 0;
  }
  case WM_GETDLGCODE:
    // Every key is ours: a host's dialog manager acting on Enter, Escape, Tab or the arrows
    // would take them from the editor, and beep at the ones it has no use for.
    return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
    Form->HandleKeyDown(KeyOf(wParam), CurrentShift());
    if (message == WM_SYSKEYDOWN && wParam == VK_F4)
      break; // Alt+F4 still closes the host's window
    return 0;
  case WM_KEYUP:
  case WM_SYSKEYUP:
    Form->HandleKeyUp(KeyOf(wParam), CurrentShift());
    return 0;
  case WM_CHAR:
    Character(static_cast<wchar_t>(wParam));
    return 0;
  case WM_SYSCHAR:
    // Left to the system, an Alt+letter looks for a menu of the host's window with that letter
    // and beeps when there is none.
    return 0;
  case WM_MENUCHAR:
    return MAKELRESULT(0, MNC_CLOSE);
  case WM_DESTROY:
    KillTimer(Window, kIdleTimer);
    break;
  default:
    break;
  }
  return DefWindowProcW(Window, message, wParam, lParam);
}

} // namespace krelto
