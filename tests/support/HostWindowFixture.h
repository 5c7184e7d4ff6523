#pragma once
// A host's side of an embedded editor: a private X server, a parent window on the host's own
// connection, the host's editor idle calls, and the user's mouse through XTest. Include after
// gtest (Xlib defines macros that gtest uses as names).
#include "host/TestHost.h"
#include "support/ParentWindowTest.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace krelto::test {

class THostWindowTest : public TParentWindowTest {
 protected:
  static constexpr int kParentWidth = 1000;
  static constexpr int kParentHeight = 600;

  THostWindowTest() : TParentWindowTest(kParentWidth, kParentHeight) {}

  void* ParentHandle() const { return reinterpret_cast<void*>(Parent); }

  // The host idles its editors about thirty times a second; give the events time to arrive.
  void Idle(testhost::TTestPlugin& plugin, int rounds = 6) {
    XSync(Host, False);
    for (int i = 0; i < rounds; ++i) {
      plugin.Dispatch(vst::effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
  }
  void ClickAt(testhost::TTestPlugin& plugin, int x, int y) {
    XTestFakeMotionEvent(Host, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(Host, 1, True, CurrentTime);
    XTestFakeButtonEvent(Host, 1, False, CurrentTime);
    Idle(plugin);
  }
};

} // namespace krelto::test
