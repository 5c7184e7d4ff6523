#pragma once
// A host's own process-wide Xlib error handlers, installed the way a host installs them, counting
// what reaches them: the editor's errors never must, the host's own still do, and the handlers
// are still the host's afterwards. Include after gtest (Xlib defines macros gtest uses as names).
#include <X11/Xlib.h>

namespace krelto::test {

class THostErrorHandlers {
 public:
  THostErrorHandlers() {
    Errors = 0;
    IoErrors = 0;
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnIoError);
  }
  ~THostErrorHandlers() {
    XSetErrorHandler(nullptr);
    XSetIOErrorHandler(nullptr);
  }
  THostErrorHandlers(const THostErrorHandlers&) = delete;
  THostErrorHandlers& operator=(const THostErrorHandlers&) = delete;

  static bool StillInstalled() {
    const XErrorHandler error = XSetErrorHandler(OnError);
    const XIOErrorHandler io = XSetIOErrorHandler(OnIoError);
    return error == OnError && io == OnIoError;
  }

  static inline int Errors = 0;
  static inline int IoErrors = 0;
  static inline XErrorEvent LastError{}; // for a failing test's message

 private:
  static int OnError(Display*, XErrorEvent* error) {
    ++Errors;
    LastError = *error;
    return 0;
  }
  // Xlib ends the process after this one returns, as it would a host's.
  static int OnIoError(Display*) {
    ++IoErrors;
    return 0;
  }
};

} // namespace krelto::test
