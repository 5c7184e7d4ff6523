#pragma once
// A form's window on Windows (the editor's, inside the host's window): a child window of the
// host's window, of our own window class, fixed at the form's size. Its messages arrive through
// the host's own message loop on the host's GUI thread; nothing here runs a loop of its own or
// waits. A timer of the window runs the form's timers and deferred work and repaints, as the
// host's idle call does, so the editor lives in hosts that idle it seldom or never.
//
// The window asks for every key (so no dialog manager of the host acts on them) and answers the
// characters it is given, Alt combinations included, so keys typed into the editor never make
// the system's warning beep.
//
// Thread rules: editor thread only: create, idle and destroy on the thread the host uses for
// effEditOpen, effEditIdle and effEditClose, which owns the parent window.
#include "ui/Form.h"

#include <memory>

namespace krelto {

class TWin32Window {
 public:
  // parentWindow is the host's HWND. Throws std::runtime_error when the window cannot be made.
  TWin32Window(void* parentWindow, std::unique_ptr<TForm> form);
  ~TWin32Window();
  TWin32Window(const TWin32Window&) = delete;
  TWin32Window& operator=(const TWin32Window&) = delete;

  int Width() const;
  int Height() const;
  // Runs the form's due work and repaints what changed; the window's timer calls it too.
  void Idle();

  TForm& Form();
  void* Handle() const; // the window's HWND
  // What the window shows, as painted so far (tests and screenshots).
  const TImage& BackBuffer() const;

  static constexpr unsigned kTimerIntervalMs = 15;

  struct TImpl; // what the window procedure reaches

 private:
  std::unique_ptr<TImpl> FImpl;
};

} // namespace krelto
