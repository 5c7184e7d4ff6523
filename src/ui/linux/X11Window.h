#pragma once
// A form's window on Linux (the editor's, inside the host's window): a child window of the host's
// window on its own X display connection, fixed at the form's size. All X work happens in Idle,
// which drains pending events without blocking, runs the form's timers and deferred work, and
// repaints at most once.
// XInitThreads is never called; nothing else may use this connection. Whatever the host does
// to its window (destroys it before or after ours, reparents it or ours) and whatever becomes of
// the connection (the server ends or kills it) stays inside the window: its X errors never reach
// the host's handlers (see X11Connection.h). A window whose connection is lost draws nothing
// more and is destroyed as usual.
//
// Thread rules: editor thread only. Create, idle and destroy on the thread the host uses for
// effEditOpen, effEditIdle and effEditClose; the form's handlers run inside Idle.
#include "ui/Form.h"

#include <memory>

namespace krelto {

class TX11Connection;

class TX11Window {
 public:
  // Throws std::runtime_error when the display cannot be opened or the parent window does not
  // exist (a host may pass one it already destroyed). displayName nullptr: $DISPLAY.
  TX11Window(unsigned long parentWindowId, std::unique_ptr<TForm> form,
             const char* displayName = nullptr);
  ~TX11Window();
  TX11Window(const TX11Window&) = delete;
  TX11Window& operator=(const TX11Window&) = delete;

  int Width() const;
  int Height() const;
  void Idle();

  TForm& Form();
  unsigned long WindowId() const;
  // The window's own connection: whether it is lost, how many errors the server reported.
  const TX11Connection& Connection() const;

  static constexpr int kDoubleClickMs = 500;
  static constexpr int kDoubleClickDistance = 4;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

} // namespace krelto
