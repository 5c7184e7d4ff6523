#pragma once
// The framework's view of an editor window. The module creates one on effEditOpen inside the
// host's parent window and destroys it on effEditClose.
//
// Thread rules: editor thread only (the thread on which the host calls effEditOpen, effEditIdle
// and effEditClose). Width and Height are also read by effEditGetRect, which hosts may call on
// that same thread at any time.

namespace krelto {

class IVSTEditorWindow {
 public:
  virtual ~IVSTEditorWindow() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Drains pending window-system input without blocking, runs due timers and repaints.
  virtual void Idle() = 0;
};

} // namespace krelto
