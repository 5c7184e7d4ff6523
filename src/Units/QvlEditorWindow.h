#pragma once
// The window an editor opens into, whatever the plugin format: a format adapter creates one
// inside its host's parent window when the host opens the editor and destroys it on closing.
//
// Thread rules: editor thread only (the thread on which the host opens, idles and closes the
// editor). Width and Height are also read when the host asks for the editor's size, which hosts
// may do on that same thread at any time.

namespace krelto {

class IEditorWindow {
 public:
  virtual ~IEditorWindow() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Drains pending window-system input without blocking, runs due timers and repaints.
  virtual void Idle() = 0;
  // The host forwards a mouse-wheel turn before delivering it: the control under the mouse takes
  // the focus, so the turn reaches it.
  virtual void FocusControlUnderMouse() {}
};

} // namespace krelto
