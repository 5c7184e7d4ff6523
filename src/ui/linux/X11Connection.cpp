#include "ui/linux/X11Connection.h"

#include <mutex>
#include <stdexcept>

// The per-connection error hook is part of Xlib's interface for extensions. Its header defines
// min and max as macros, so it comes after the standard library's.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace krelto {

namespace {

constexpr int kErrorCodes = 256; // an error code is one byte on the wire

// The connection whose outermost scope is open on this thread. Xlib reports a connection's errors
// and its loss on the thread that reads from it, which for ours is inside a scope of ours.
thread_local TX11Connection* tCurrent = nullptr;

std::mutex gHandlerMutex; // guards gOpenScopes and the swap of the process-wide handler
int gOpenScopes = 0;
XIOErrorHandler gReplacedIoHandler = nullptr;

} // namespace

struct TX11ConnectionHooks {
  // Returning False tells Xlib the error is dealt with: no process-wide handler sees it.
  static Bool OnProtocolError(Display* display, XErrorEvent* error, xError*) {
    if (TX11Connection* c = tCurrent; c && c->FDisplay == display) {
      ++c->FErrorCount;
      c->FLastFailedRequest = error->serial;
    }
    return False;
  }

  // Xlib calls the process-wide handler first and ends the process in its default one; ours
  // lets a loss of our own connection through to the exit handler below.
  static int OnIoError(Display* display) {
    if (TX11Connection* c = tCurrent; c && c->FDisplay == display) {
      c->FLost = true;
      return 0;
    }
    XIOErrorHandler replaced;
    {
      std::lock_guard lock(gHandlerMutex);
      replaced = gReplacedIoHandler;
    }
    return replaced ? replaced(display) : 0;
  }

  // Returning keeps the process alive; Xlib leaves the connection dead, answering nothing.
  static void OnConnectionLost(Display*, void* connection) {
    static_cast<TX11Connection*>(connection)->FLost = true;
  }
};

TX11Connection::TX11Connection(const char* displayName) : FDisplay(XOpenDisplay(displayName)) {
  if (!FDisplay)
    throw std::runtime_error("Cannot open the X display.");
  for (int code = 0; code < kErrorCodes; ++code)
    XESetWireToError(FDisplay, code, TX11ConnectionHooks::OnProtocolError);
  XSetIOErrorExitHandler(FDisplay, TX11ConnectionHooks::OnConnectionLost, this);
}

TX11Connection::~TX11Connection() {
  // Closing waits for the server to take the last requests, whose errors are still ours.
  TScope scope(*this);
  XCloseDisplay(FDisplay);
}

bool TX11Connection::SyncSucceeded(unsigned long firstRequest) {
  TScope scope(*this);
  if (!FLost)
    XSync(FDisplay, False);
  return !FLost && !(FErrorCount > 0 && FLastFailedRequest >= firstRequest);
}

TX11Connection::TScope::TScope(TX11Connection& connection) : FConnection(connection) {
  if (FConnection.FScopeDepth++ > 0)
    return;
  FOuter = tCurrent;
  tCurrent = &FConnection;
  std::lock_guard lock(gHandlerMutex);
  if (gOpenScopes++ == 0)
    gReplacedIoHandler = XSetIOErrorHandler(TX11ConnectionHooks::OnIoError);
}

TX11Connection::TScope::~TScope() {
  if (--FConnection.FScopeDepth > 0)
    return;
  {
    std::lock_guard lock(gHandlerMutex);
    if (--gOpenScopes == 0) {
      const XIOErrorHandler current = XSetIOErrorHandler(gReplacedIoHandler);
      // The host installed a handler of its own meanwhile: that one stays.
      if (current != TX11ConnectionHooks::OnIoError)
        XSetIOErrorHandler(current);
      gReplacedIoHandler = nullptr;
    }
  }
  tCurrent = FOuter;
}

} // namespace krelto
