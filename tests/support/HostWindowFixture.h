#pragma once
// A host's side of an embedded editor: a private X server, a parent window on the host's own
// connection, and the user's mouse through XTest. Include after gtest (Xlib defines macros that
// gtest uses as names).
#include "host/TestHost.h"
#include "support/Xvfb.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace krelto::test {

class THostWindowTest : public ::testing::Test {
 protected:
  static constexpr int kParentWidth = 1000;
  static constexpr int kParentHeight = 600;

  static void SetUpTestSuite() {
    Server = std::make_unique<TXvfb>();
    ASSERT_TRUE(Server->Start()) << "Xvfb could not be started";
    ::setenv("DISPLAY", Server->Name.c_str(), 1);
  }
  static void TearDownTestSuite() { Server.reset(); }

  void SetUp() override {
    Host = XOpenDisplay(Server->Name.c_str());
    ASSERT_NE(Host, nullptr);
    Parent = XCreateSimpleWindow(Host, DefaultRootWindow(Host), 0, 0, kParentWidth, kParentHeight,
                                 0, 0, 0);
    XMapWindow(Host, Parent);
    XSync(Host, False);
  }
  void TearDown() override {
    XDestroyWindow(Host, Parent);
    XCloseDisplay(Host);
  }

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

  static inline std::unique_ptr<TXvfb> Server;
  Display* Host = nullptr;
  Window Parent = 0;
};

} // namespace krelto::test
