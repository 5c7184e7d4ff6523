/*
 * Copy and paste on the X11 CLIPBOARD selection for one window. SetText keeps the text and claims
 * ownership, and HandleEvent then serves SelectionRequest events from that text and drops
 * ownership on SelectionClear. RequestText answers at once with its own text, or with empty text
 * when nobody owns the clipboard. Otherwise it queues the callback and asks the owner for
 * UTF8_STRING once for the whole queue. The SelectionNotify reply, or CheckTimeout after
 * kRequestTimeoutMs, then calls every queued callback with the same text.
 */
#include "ui/linux/X11Clipboard.h"

#include <X11/Xatom.h>

#include <chrono>

namespace krelto {

namespace {
// XGetWindowProperty counts its length in 32-bit units whatever the property's format.
constexpr long kMaxPropertyLongs = 1 << 20; // 4 MB of clipboard text is plenty
constexpr int kFormat8 = 8;
constexpr int kFormat32 = 32;
constexpr Window kNoWindow = None;
} // namespace

TX11Clipboard::TX11Clipboard(TX11Connection& connection, Window window)
    : FConnection(connection), FDisplay(connection.Dpy()), FWindow(window) {
  TX11Connection::TScope scope(FConnection);
  FClipboard = XInternAtom(FDisplay, "CLIPBOARD", False);
  FUtf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
  FTargets = XInternAtom(FDisplay, "TARGETS", False);
  FText = XInternAtom(FDisplay, "TEXT", False);
  FProperty = XInternAtom(FDisplay, "KRELTO_SELECTION", False);
  FIncr = XInternAtom(FDisplay, "INCR", False);
}

TX11Clipboard::~TX11Clipboard() = default; // pending callbacks are dropped, never called

void TX11Clipboard::SetText(const std::string& text) {
  TX11Connection::TScope scope(FConnection);
  FOwnText = text;
  if (FConnection.Lost())
    return;
  XSetSelectionOwner(FDisplay, FClipboard, FWindow, CurrentTime);
  // Ownership is read back because the server may not grant it; while FOwner is false, every
  // SelectionRequest is answered with no property.
  FOwner = XGetSelectionOwner(FDisplay, FClipboard) == FWindow;
}

void TX11Clipboard::RequestText(std::function<void(const std::string&)> onText) {
  TX11Connection::TScope scope(FConnection);
  const Window owner = FConnection.Lost() ? kNoWindow : XGetSelectionOwner(FDisplay, FClipboard);
  if (owner == FWindow) {
    onText(FOwnText);
    return;
  }
  if (owner == kNoWindow) {
    onText({});
    return;
  }
  FPending.push_back(std::move(onText));
  // Only the first queued callback sends a request; later ones wait for the same answer, and the
  // timeout counts from that first request.
  if (FPending.size() == 1) {
    XConvertSelection(FDisplay, FClipboard, FUtf8, FProperty, FWindow, CurrentTime);
    XFlush(FDisplay);
    FRequestTime = std::chrono::steady_clock::now();
  }
}

void TX11Clipboard::Deliver(const std::string& text) {
  // The queue is moved out before any callback runs, so a callback that calls RequestText starts a
  // new request instead of joining the batch being delivered.
  auto pending = std::move(FPending);
  FPending.clear();
  for (auto& f : pending)
    f(text);
}

void TX11Clipboard::CheckTimeout(TClockTime now) {
  if (!FPending.empty() && now - FRequestTime > std::chrono::milliseconds(kRequestTimeoutMs))
    Deliver({});
}

bool TX11Clipboard::HandleEvent(const XEvent& event) {
  switch (event.type) {
  case SelectionClear:
    if (event.xselectionclear.selection == FClipboard)
      FOwner = false;
    return true;
  case SelectionRequest: {
    const XSelectionRequestEvent& req = event.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    reply.xselection.time = req.time;
    // Obsolete clients leave the property empty and expect the target's name to be used.
    const Atom property = req.property == None ? req.target : req.property;
    // A None property tells the requestor the conversion failed; it stays None for other
    // selections, when we do not own the clipboard, and for targets not listed here.
    reply.xselection.property = None;
    if (req.selection == FClipboard && FOwner) {
      if (req.target == FTargets) {
        const Atom targets[] = {FTargets, FUtf8, XA_STRING, FText};
        XChangeProperty(FDisplay, req.requestor, property, XA_ATOM, kFormat32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 4);
        reply.xselection.property = property;
      } else if (req.target == FUtf8 || req.target == XA_STRING || req.target == FText) {
        // TEXT is answered with the UTF-8 bytes typed as UTF8_STRING, and STRING gets the same
        // bytes under the STRING type.
        XChangeProperty(FDisplay, req.requestor, property, req.target == FText ? FUtf8 : req.target,
                        kFormat8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(FOwnText.data()),
                        int(FOwnText.size()));
        reply.xselection.property = property;
      }
    }
    XSendEvent(FDisplay, req.requestor, False, NoEventMask, &reply);
    XFlush(FDisplay);
    return true;
  }
  case SelectionNotify: {
    const XSelectionEvent& sel = event.xselection;
    if (sel.selection != FClipboard)
      return true;
    std::string text;
    if (sel.property != None) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, remaining = 0;
      unsigned char* data = nullptr;
      // Passing True deletes the property once it is read, so the next reply starts from an empty
      // property.
      if (XGetWindowProperty(FDisplay, FWindow, sel.property, 0, kMaxPropertyLongs, True,
                             AnyPropertyType, &type, &format, &count, &remaining,
                             &data) == Success &&
          data) {
        // Incremental transfers (very large texts) are not supported; they paste nothing.
        if (type != FIncr && format == kFormat8)
          text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
      }
    }
    // Every CLIPBOARD SelectionNotify delivers, even with empty text, so a refused conversion ends
    // the waiting callbacks at once.
    Deliver(text);
    return true;
  }
  default:
    return false;
  }
}

} // namespace krelto
