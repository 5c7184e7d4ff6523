#include "ui/linux/X11Window.h"

#include "Units/QvlUnicode.h"

#include "ui/linux/CairoCanvas.h"
#include "ui/linux/X11Clipboard.h"
#include "ui/linux/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <stdexcept>

// Xlib's None macro would swallow our enumerators of the same name.
constexpr unsigned long kXNone = None;
#undef None

namespace krelto {

namespace {

constexpr unsigned kButtonLeft = Button1;
constexpr unsigned kButtonMiddle = Button2;
constexpr unsigned kButtonRight = Button3;
constexpr unsigned kWheelUp = Button4;
constexpr unsigned kWheelDown = Button5;
constexpr unsigned long kRedMask = 0xFF0000;
constexpr unsigned long kGreenMask = 0x00FF00;
constexpr unsigned long kBlueMask = 0x0000FF;
constexpr int kImageBitsPerPixel = 32;
constexpr KeySym kUnicodeKeysymBase = 0x1000000;
constexpr KeySym kLatin1First = 0x20;
constexpr KeySym kLatin1Last = 0xFF;
constexpr KeySym kAsciiDelete = 0x7F;
constexpr KeySym kNoBreakSpace = 0xA0;

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                            FocusChangeMask | StructureNotifyMask;
constexpr long kPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

TShiftState ShiftOf(unsigned state) {
  TShiftState s;
  if (state & ShiftMask)
    s = s.With(TShiftKey::Shift);
  if (state & ControlMask)
    s = s.With(TShiftKey::Ctrl);
  if (state & Mod1Mask)
    s = s.With(TShiftKey::Alt);
  return s;
}

TKey KeyOf(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z)
    return TKey(int('A' + (sym - XK_a)));
  if ((sym >= XK_A && sym <= XK_Z) || (sym >= XK_0 && sym <= XK_9))
    return TKey(int(sym));
  switch (sym) {
  case XK_BackSpace:
    return TKey::Backspace;
  case XK_Tab:
  case XK_ISO_Left_Tab:
    return TKey::Tab;
  case XK_Return:
  case XK_KP_Enter:
    return TKey::Enter;
  case XK_Escape:
    return TKey::Escape;
  case XK_space:
    return TKey::Space;
  case XK_Page_Up:
  case XK_KP_Page_Up:
    return TKey::PageUp;
  case XK_Page_Down:
  case XK_KP_Page_Down:
    return TKey::PageDown;
  case XK_End:
  case XK_KP_End:
    return TKey::End;
  case XK_Home:
  case XK_KP_Home:
    return TKey::Home;
  case XK_Left:
  case XK_KP_Left:
    return TKey::Left;
  case XK_Up:
  case XK_KP_Up:
    return TKey::Up;
  case XK_Right:
  case XK_KP_Right:
    return TKey::Right;
  case XK_Down:
  case XK_KP_Down:
    return TKey::Down;
  case XK_Insert:
  case XK_KP_Insert:
    return TKey::Insert;
  case XK_Delete:
  case XK_KP_Delete:
    return TKey::Delete;
  case XK_Shift_L:
  case XK_Shift_R:
    return TKey::Shift;
  case XK_Control_L:
  case XK_Control_R:
    return TKey::Control;
  case XK_Alt_L:
  case XK_Alt_R:
    return TKey::Alt;
  case XK_Menu:
    return TKey::Apps;
  case XK_F10:
    return TKey::F10;
  default:
    return TKey::None;
  }
}

// The character a keysym types, as UTF-8; empty for keys that type nothing.
std::string TextOf(KeySym sym) {
  char32_t cp = 0;
  if ((sym >= kLatin1First && sym < kAsciiDelete) || (sym >= kNoBreakSpace && sym <= kLatin1Last))
    cp = char32_t(sym);
  else if ((sym & 0xFF000000) == kUnicodeKeysymBase)
    cp = char32_t(sym & 0x00FFFFFF);
  std::string out;
  if (cp != 0)
    AppendUtf8(out, cp);
  return out;
}

int MaskShift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

} // namespace

struct TX11Window::TImpl {
  explicit TImpl(const char* displayName) : Connection(displayName), Dpy(Connection.Dpy()) {}
  ~TImpl();
  TX11Connection Connection; // first member: closed after everything made on it is freed
  Display* Dpy;
  std::unique_ptr<TForm> Form;
  Window Win = 0;
  GC Gc = nullptr;
  Visual* Vis = nullptr;
  int Depth = 0;
  bool NativeLayout = false; // the visual takes our ARGB words as they are
  bool Destroyed = false;    // the server destroyed the window (its parent went away)
  TImage Back;
  std::unique_ptr<TImageCanvas> Canvas;
  XImage* Image = nullptr;
  std::vector<uint32_t> Converted; // pixels in the visual's layout when it is not ours
  std::shared_ptr<TX11Clipboard> Clipboard;
  std::deque<XEvent> Pending;
  Time LastPressTime = 0;
  unsigned LastPressButton = 0;
  TPoint LastPressPos;

  // Font cursors made when first shown; they go with the connection.
  std::array<Cursor, 3> Cursors{};

  void Dispatch(const XEvent& ev);
  void Repaint();
  void DropPointerEvents();
  void ShowCursor(TCursor cursor);
  void TakeFocus();
};

TX11Window::TImpl::~TImpl() {
  TX11Connection::TScope scope(Connection);
  // The form goes first: it closes its overlays and drops its callbacks while X still works.
  Form.reset();
  Clipboard.reset();
  if (Image) {
    Image->data = nullptr; // the pixels belong to us, not to Xlib
    XDestroyImage(Image);
  }
  if (Gc)
    XFreeGC(Dpy, Gc);
  // Closing the connection destroys our window too; destroying it ourselves after the host
  // already destroyed its parent would only make an error.
}

TX11Window::TX11Window(unsigned long parentWindowId, std::unique_ptr<TForm> form,
                       const char* displayName)
    : FImpl(std::make_unique<TImpl>(displayName)) {
  TImpl& m = *FImpl;
  TX11Connection::TScope scope(m.Connection);
  const unsigned long firstRequest = NextRequest(m.Dpy);
  // A host may hand us a window it has already destroyed.
  XWindowAttributes parent{};
  if (!XGetWindowAttributes(m.Dpy, Window(parentWindowId), &parent))
    throw std::runtime_error("The host's window for the editor does not exist.");
  m.Form = std::move(form);
  const int w = m.Form->Width(), h = m.Form->Height();
  m.Vis = parent.visual;
  m.Depth = parent.depth;
  XSetWindowAttributes attrs{};
  attrs.event_mask = kEventMask;
  attrs.background_pixmap = kXNone; // we paint everything; no flash of a background colour
  m.Win = XCreateWindow(m.Dpy, Window(parentWindowId), 0, 0, unsigned(w), unsigned(h), 0,
                        CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap,
                        &attrs);
  m.Gc = XCreateGC(m.Dpy, m.Win, 0, nullptr);
  m.NativeLayout = (m.Depth == 24 || m.Depth == 32) && m.Vis->red_mask == kRedMask &&
                   m.Vis->green_mask == kGreenMask && m.Vis->blue_mask == kBlueMask;
  m.Back = TImage(w, h, kBlack);
  m.Canvas = std::make_unique<TImageCanvas>(m.Back);
  if (!m.NativeLayout)
    m.Converted.resize(size_t(w) * size_t(h));
  char* pixels = reinterpret_cast<char*>(m.NativeLayout ? m.Back.Data() : m.Converted.data());
  m.Image = XCreateImage(m.Dpy, m.Vis, unsigned(m.Depth), ZPixmap, 0, pixels, unsigned(w),
                         unsigned(h), kImageBitsPerPixel, m.Back.Stride());
  m.Clipboard = std::make_shared<TX11Clipboard>(m.Connection, m.Win);
  m.Form->SetClipboard(m.Clipboard);
  m.Form->OnFlushMouseMessages = [&m] { m.DropPointerEvents(); };
  m.Form->OnCursorChanged = [&m](TCursor cursor) { m.ShowCursor(cursor); };
  m.Form->OnTakeKeyboardFocus = [&m] { m.TakeFocus(); };
  m.Form->InvalidateFormRect(m.Form->ClientRect());
  XMapWindow(m.Dpy, m.Win);
  // The parent may also go between our question and our window.
  if (!m.Connection.SyncSucceeded(firstRequest))
    throw std::runtime_error("Cannot create the editor window in the host's window.");
}

TX11Window::~TX11Window() = default;

int TX11Window::Width() const {
  return FImpl->Back.Width();
}
int TX11Window::Height() const {
  return FImpl->Back.Height();
}
TForm& TX11Window::Form() {
  return *FImpl->Form;
}
unsigned long TX11Window::WindowId() const {
  return FImpl->Win;
}
const TX11Connection& TX11Window::Connection() const {
  return FImpl->Connection;
}

void TX11Window::Idle() {
  TImpl& m = *FImpl;
  TX11Connection::TScope scope(m.Connection);
  // Nobody sees the window any more; the host closes the editor when it likes.
  if (m.Connection.Lost())
    return;
  while (XPending(m.Dpy) > 0) {
    XEvent ev;
    XNextEvent(m.Dpy, &ev);
    m.Pending.push_back(ev);
  }
  while (!m.Pending.empty()) {
    const XEvent ev = m.Pending.front();
    m.Pending.pop_front();
    // Only the last of a run of pointer motions matters.
    if (ev.type == MotionNotify && !m.Pending.empty() && m.Pending.front().type == MotionNotify)
      continue;
    m.Dispatch(ev);
  }
  m.Clipboard->CheckTimeout(std::chrono::steady_clock::now());
  m.Form->Idle();
  m.Repaint();
}

void TX11Window::TImpl::DropPointerEvents() {
  TX11Connection::TScope scope(Connection);
  std::erase_if(Pending, [](const XEvent& e) {
    return e.type == ButtonPress || e.type == ButtonRelease || e.type == MotionNotify;
  });
  XEvent ev;
  while (XCheckWindowEvent(Dpy, Win, kPointerMask, &ev)) {
  }
}

void TX11Window::TImpl::ShowCursor(TCursor cursor) {
  TX11Connection::TScope scope(Connection);
  if (Destroyed || Connection.Lost())
    return;
  if (cursor == TCursor::Default) {
    XUndefineCursor(Dpy, Win); // the host's own pointer, as over the rest of its window
  } else {
    Cursor& shape = Cursors[size_t(cursor)];
    if (!shape)
      shape = XCreateFontCursor(Dpy, cursor == TCursor::IBeam ? XC_xterm : XC_sb_v_double_arrow);
    XDefineCursor(Dpy, Win, shape);
  }
  XFlush(Dpy);
}

void TX11Window::TImpl::TakeFocus() {
  TX11Connection::TScope scope(Connection);
  if (Destroyed || Connection.Lost())
    return;
  // A window the host has not shown yet cannot take it; the server's refusal goes to our
  // connection's error hook and changes nothing.
  XSetInputFocus(Dpy, Win, RevertToParent, CurrentTime);
  XFlush(Dpy);
}

void TX11Window::TImpl::Repaint() {
  if (Destroyed || Connection.Lost() || !Form->NeedsPaint())
    return;
  for (const TRect& r : Form->TakeDirtyRects()) {
    Form->PaintArea(*Canvas, r);
    if (!NativeLayout) {
      const int rs = MaskShift(Vis->red_mask), gs = MaskShift(Vis->green_mask),
                bs = MaskShift(Vis->blue_mask);
      for (int y = r.Top; y < r.Bottom(); ++y)
        for (int x = r.Left; x < r.Right(); ++x) {
          const TColor c = Back.Pixel(x, y);
          Converted[size_t(y) * size_t(Back.Width()) + size_t(x)] =
              uint32_t(((unsigned long)c.R << rs) & Vis->red_mask) |
              uint32_t(((unsigned long)c.G << gs) & Vis->green_mask) |
              uint32_t(((unsigned long)c.B << bs) & Vis->blue_mask);
        }
    }
    XPutImage(Dpy, Win, Gc, Image, r.Left, r.Top, r.Left, r.Top, unsigned(r.Width),
              unsigned(r.Height));
  }
  XFlush(Dpy);
}

void TX11Window::TImpl::Dispatch(const XEvent& ev) {
  if (Clipboard->HandleEvent(ev))
    return;
  switch (ev.type) {
  case Expose:
    Form->InvalidateFormRect({ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height});
    break;
  case DestroyNotify:
    if (ev.xdestroywindow.window == Win)
      Destroyed = true;
    break;
  case ButtonPress: {
    const XButtonEvent& b = ev.xbutton;
    const TPoint pos{b.x, b.y};
    TakeFocus(); // many hosts never give a plugin window the keyboard focus
    if (b.button == kWheelUp || b.button == kWheelDown) {
      Form->HandleMouseWheel(pos, b.button == kWheelUp ? kWheelDelta : -kWheelDelta,
                             ShiftOf(b.state));
      break;
    }
    const TMouseButton button = b.button == kButtonLeft     ? TMouseButton::Left
                                : b.button == kButtonRight  ? TMouseButton::Right
                                : b.button == kButtonMiddle ? TMouseButton::Middle
                                                            : TMouseButton::None;
    if (button == TMouseButton::None)
      break;
    const bool dbl = b.button == LastPressButton &&
                     b.time - LastPressTime <= Time(kDoubleClickMs) &&
                     std::abs(pos.X - LastPressPos.X) <= kDoubleClickDistance &&
                     std::abs(pos.Y - LastPressPos.Y) <= kDoubleClickDistance;
    // A third press does not make a second double-click.
    LastPressButton = dbl ? 0 : b.button;
    LastPressTime = b.time;
    LastPressPos = pos;
    Form->HandleMouseDown(pos, button, ShiftOf(b.state), dbl);
    break;
  }
  case ButtonRelease: {
    const XButtonEvent& b = ev.xbutton;
    const TMouseButton button = b.button == kButtonLeft     ? TMouseButton::Left
                                : b.button == kButtonRight  ? TMouseButton::Right
                                : b.button == kButtonMiddle ? TMouseButton::Middle
                                                            : TMouseButton::None;
    if (button != TMouseButton::None)
      Form->HandleMouseUp({b.x, b.y}, button, ShiftOf(b.state));
    break;
  }
  case MotionNotify:
    Form->HandleMouseMove({ev.xmotion.x, ev.xmotion.y}, ShiftOf(ev.xmotion.state));
    break;
  case EnterNotify:
    Form->HandleMouseMove({ev.xcrossing.x, ev.xcrossing.y}, ShiftOf(ev.xcrossing.state));
    break;
  case LeaveNotify:
    if (ev.xcrossing.mode == NotifyNormal)
      Form->HandleMouseLeave();
    else if (ev.xcrossing.mode == NotifyGrab)
      Form->CancelPress(); // another client took the pointer: our release will not come
    break;
  case FocusOut:
    // Focus moving into or under the window is no loss.
    if (ev.xfocus.detail != NotifyInferior && ev.xfocus.detail != NotifyPointer)
      Form->HandleFocusLost();
    break;
  case KeyPress:
  case KeyRelease: {
    XKeyEvent key = ev.xkey;
    char buffer[8];
    KeySym sym = NoSymbol;
    XLookupString(&key, buffer, sizeof buffer, &sym, nullptr);
    const TKey k = KeyOf(sym);
    TShiftState shift = ShiftOf(key.state);
    // X reports the modifiers as they were before this key; we report them as of the event.
    if (k == TKey::Shift || k == TKey::Control || k == TKey::Alt) {
      const TShiftKey flag = k == TKey::Shift     ? TShiftKey::Shift
                             : k == TKey::Control ? TShiftKey::Ctrl
                                                  : TShiftKey::Alt;
      shift = ev.type == KeyPress ? shift.With(flag) : shift.Without(flag);
    }
    if (ev.type == KeyRelease) {
      Form->HandleKeyUp(k, shift);
      break;
    }
    Form->HandleKeyDown(k, shift);
    if (!(key.state & (ControlMask | Mod1Mask)))
      if (const std::string text = TextOf(sym); !text.empty())
        Form->HandleChar(text, shift);
    break;
  }
  default:
    break;
  }
}

} // namespace krelto
