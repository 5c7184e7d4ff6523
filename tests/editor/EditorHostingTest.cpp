// The editor as a host opens it: a real X server, the host's parent window, the plugin library
// loaded by its entry point, and the editor opened, idled, clicked and closed through the
// dispatcher.
#include "host/TestHost.h"
#include "ui/Image.h"

#include <gtest/gtest.h>

#include "support/HostWindowFixture.h" // after gtest: Xlib defines macros gtest uses as names

#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>

namespace krelto {
namespace {

using namespace testhost;
using namespace vst;

// Fifty open-idle-close rounds of one instance come before the two instances open at once.
constexpr int kRounds = 50;

class EditorHosting : public test::THostWindowTest {
 protected:
  // effEditGetRect writes the plugin's own ERect pointer into rect; it stays null if the plugin
  // sets nothing, which callers check.
  static ERect* Rect(TTestPlugin& plugin) {
    ERect* rect = nullptr;
    plugin.Dispatch(effEditGetRect, 0, 0, &rect);
    return rect;
  }
};

TEST_F(EditorHosting, OpenIdleClickCaptureClose) {
  TTestPlugin plugin;
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
  ERect* rect = Rect(plugin);
  ASSERT_NE(rect, nullptr);
  // The editor's size comes from the rect's edges, for example 936 - 0 and 508 - 0.
  const int width = rect->right - rect->left;
  const int height = rect->bottom - rect->top;
  EXPECT_EQ(width, 936);
  EXPECT_EQ(height, 508);
  Idle(plugin);
  ClickAt(plugin, width / 2, height / 2); // as the user's mouse would make it

  // The parent window's pixels are read back at the editor's size; each pixel's low 24 bits go
  // into the snapshot and count as lit when nonzero.
  XImage* shot = XGetImage(Host, Parent, 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), AllPlanes, ZPixmap);
  ASSERT_NE(shot, nullptr);
  TImage image(width, height);
  long lit = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      image.SetPixel(x, y, RgbHex(static_cast<uint32_t>(pixel & 0xFFFFFF)));
      lit += (pixel & 0xFFFFFF) != 0;
    }
  XDestroyImage(shot);
  // More than a quarter must be lit: above 118872 of the 936 x 508 pixels.
  EXPECT_GT(lit, width * height / 4) << "the editor painted into the host's window";
  std::filesystem::create_directories("snapshots");
  SavePng(image, "snapshots/editor_in_host.png");

  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  // The rect is asked for again after closing and must still give the open width.
  rect = Rect(plugin);
  EXPECT_EQ(rect->right - rect->left, width) << "the size stays answerable once closed";
}

// Hosts seldom give a plugin's window the keys; the editor takes them itself once it shows.
TEST_F(EditorHosting, TheEditorTakesTheKeyboardFocusAfterOpening) {
  // The parent holds the focus first, so only the editor itself can move it to its window.
  XSetInputFocus(Host, Parent, RevertToParent, CurrentTime);
  TTestPlugin plugin;
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // The editor's window must be the parent's one and only child.
  ASSERT_TRUE(XQueryTree(Host, Parent, &root, &parent, &children, &count));
  ASSERT_EQ(count, 1u);
  const Window editor = children[0];
  XFree(children);
  Window focus = 0;
  int revert = 0;
  // At most 100 single idles, stopping as soon as the focus reaches the editor.
  for (int round = 0; round < 100 && focus != editor; ++round) {
    Idle(plugin, 1);
    XGetInputFocus(Host, &focus, &revert);
  }
  EXPECT_EQ(focus, editor);
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
}

TEST_F(EditorHosting, OpenAndCloseManyTimesAndTwoAtOnce) {
  TTestPlugin a, b;
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_EQ(a.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
    a.Dispatch(effEditIdle);
    // Audio blocks of 64 frames with a note on, then off, run between idles of each open editor.
    a.Block(64, {NoteOn(0, 60, 100)});
    a.Dispatch(effEditIdle);
    a.Block(64, {NoteOff(0, 60)});
    a.Dispatch(effEditClose);
  }
  // Both instances then open in the same parent, idle in turns and close in the reverse of their
  // opening order.
  ASSERT_EQ(a.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
  ASSERT_EQ(b.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
  for (int i = 0; i < 3; ++i) {
    a.Dispatch(effEditIdle);
    b.Dispatch(effEditIdle);
  }
  b.Dispatch(effEditClose);
  a.Dispatch(effEditClose);
}

TEST_F(EditorHosting, NoDisplayMeansNoEditorAndNoCrash) {
  // DISPLAY is kept to be restored once the test points it at a display no server answers.
  const std::string display = std::getenv("DISPLAY");
  ::setenv("DISPLAY", ":7777", 1);
  TTestPlugin plugin;
  testing::internal::CaptureStderr();
  EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, ParentHandle()), 0);
  // The plugin's complaint is captured only to keep it out of the output.
  testing::internal::GetCapturedStderr();
  plugin.Dispatch(effEditIdle);
  // Closing still answers 1 though no editor ever opened.
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  ::setenv("DISPLAY", display.c_str(), 1);
}

} // namespace
} // namespace krelto
