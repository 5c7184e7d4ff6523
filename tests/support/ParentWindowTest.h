#pragma once
// A host's side of a window embedded through X11: a private X server for the test suite, and for
// each test a display connection of the host's own with a mapped parent window at the root's
// origin. Include after gtest (Xlib defines macros that gtest uses as names).
#include "support/Xvfb.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

namespace krelto::test {

class TParentWindowTest : public ::testing::Test {
 protected:
  TParentWindowTest(int parentWidth, int parentHeight)
      : FParentWidth(parentWidth), FParentHeight(parentHeight) {}

  static void SetUpTestSuite() {
    Server = std::make_unique<TXvfb>();
    ASSERT_TRUE(Server->Start()) << "Xvfb could not be started";
    ::setenv("DISPLAY", Server->Name.c_str(), 1);
  }
  static void TearDownTestSuite() { Server.reset(); }

  void SetUp() override {
    ASSERT_NE(Server, nullptr);
    Host = XOpenDisplay(Server->Name.c_str());
    ASSERT_NE(Host, nullptr);
    Parent = XCreateSimpleWindow(Host, DefaultRootWindow(Host), 0, 0, unsigned(FParentWidth),
                                 unsigned(FParentHeight), 0, 0, 0);
    XMapWindow(Host, Parent);
    XSync(Host, False);
  }
  void TearDown() override {
    if (!Host)
      return;
    XDestroyWindow(Host, Parent);
    XCloseDisplay(Host);
  }

  static inline std::unique_ptr<TXvfb> Server;
  Display* Host = nullptr;
  Window Parent = 0;

 private:
  int FParentWidth;
  int FParentHeight;
};

} // namespace krelto::test
