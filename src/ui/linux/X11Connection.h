#pragma once
// An X display connection of the editor's own that can never end the host's process.
//
// A plugin shares Xlib with its host, and Xlib's error handlers are process-wide: the default ones
// print a message and exit, and a host's own may do the same. A host may destroy the window we
// live in at any moment, so requests of ours fail in normal use. Hence:
// - Protocol errors of this connection are taken by the connection itself, before any
//   process-wide handler sees them, for its whole life. They are counted here and never reach
//   the host's handler; the host's handler stays installed and still gets the host's errors.
// - The loss of the connection (the server went away, or killed this client) passes Xlib's
//   process-wide I/O error handler, whose default exits. Ours is installed only while a TScope is
//   open, hands the loss of any display that is not ours to the handler it replaced, and the
//   replaced handler is put back when the last scope closes. A lost connection does nothing more
//   (every call returns at once) until it is closed. Xlib's transport reads what the socket holds
//   before it writes, so a connection the server closed shows up as a loss, not as a SIGPIPE.
//
// Thread rules: a connection belongs to the thread that created it (the editor thread); every
// Xlib call on it, its destruction included, happens inside a TScope on that thread. Connections
// on different threads do not disturb each other.
#include <X11/Xlib.h>

namespace krelto {

class TX11Connection {
 public:
  // Throws std::runtime_error when the display cannot be opened. displayName nullptr: $DISPLAY.
  explicit TX11Connection(const char* displayName);
  ~TX11Connection();
  TX11Connection(const TX11Connection&) = delete;
  TX11Connection& operator=(const TX11Connection&) = delete;

  Display* Dpy() const { return FDisplay; }
  // The server is gone or closed this connection: nothing drawn or asked reaches it any more.
  bool Lost() const { return FLost; }
  // Protocol errors the server reported on this connection so far.
  unsigned long ErrorCount() const { return FErrorCount; }
  // Waits until the server has handled every request sent so far; false when the connection is
  // lost or a request numbered firstRequest (NextRequest before it was made) or later failed.
  bool SyncSucceeded(unsigned long firstRequest);

  // Open while Xlib is called on the connection. Scopes nest; only the outermost does any work.
  class TScope {
   public:
    explicit TScope(TX11Connection& connection);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TX11Connection& FConnection;
    TX11Connection* FOuter = nullptr; // a scope of another connection open around this one
  };

 private:
  friend struct TX11ConnectionHooks;
  Display* FDisplay = nullptr;
  bool FLost = false;
  unsigned long FErrorCount = 0;
  unsigned long FLastFailedRequest = 0;
  int FScopeDepth = 0;
};

} // namespace krelto
