// The editor as hosts really treat it, through the plugin's VST entry: windows destroyed or moved
// behind its back, closes and idles in odd orders, a killed connection, and many opens and closes
// of two instances. The host process lives, its own Xlib handlers never hear of the editor,
// nothing is left open (files, X connections, threads, windows) and the editor opens again.
#include "host/TestHost.h"

#include <gtest/gtest.h>

// After gtest: Xlib defines macros gtest uses as names.
#include "support/HostErrorHandlers.h"
#include "support/HostWindowFixture.h"
#include "support/ProcessResources.h"

#include <X11/Xutil.h>

#include <functional>

namespace krelto {
namespace {

using namespace testhost;
using namespace vst;

constexpr int kRounds = 100;
constexpr int kMovedX = 40, kMovedY = 30;

class EditorHostOrder : public test::THostWindowTest {
 protected:
  // A window of the host's own inside its main one, for the editor to live in.
  Window HostWindow() {
    const Window w = XCreateSimpleWindow(Host, Parent, 0, 0, kParentWidth, kParentHeight, 0, 0, 0);
    XMapWindow(Host, w);
    XSync(Host, False);
    return w;
  }
  std::vector<Window> Children(Window w) {
    XSync(Host, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(Host, w, &root, &parent, &children, &count);
    std::vector<Window> out(children, children + count);
    if (children)
      XFree(children);
    return out;
  }
  int Descendants(Window w) {
    int count = 0;
    for (Window child : Children(w))
      count += 1 + Descendants(child);
    return count;
  }
  // Pixels the editor lit in a window of the host's.
  long LitPixels(Window w) {
    XImage* shot =
        XGetImage(Host, w, 0, 0, kParentWidth / 2, kParentHeight / 2, AllPlanes, ZPixmap);
    long lit = 0;
    for (int y = 0; y < shot->height; ++y)
      for (int x = 0; x < shot->width; ++x)
        lit += (XGetPixel(shot, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(shot);
    return lit;
  }
  // The editor opens in a fresh window of the host's, paints, and closes without leaving a
  // window behind.
  void ExpectEditorOpensAgain(TTestPlugin& plugin) {
    const Window w = HostWindow();
    ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(w)), 1);
    Idle(plugin);
    EXPECT_GT(LitPixels(w), 0) << "the editor painted";
    EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
    EXPECT_TRUE(Children(w).empty());
    XDestroyWindow(Host, w);
  }
  test::THostErrorHandlers HostHandlers;
};

TEST_F(EditorHostOrder, AWindowAlreadyGoneIsRefusedAndTheNextOneTaken) {
  TTestPlugin plugin;
  const Window gone = HostWindow();
  XDestroyWindow(Host, gone);
  XSync(Host, False);
  testing::internal::CaptureStderr(); // the plugin says why it has no editor
  EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(gone)), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  plugin.Dispatch(effEditIdle);
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  ExpectEditorOpensAgain(plugin);
  EXPECT_EQ(test::THostErrorHandlers::Errors, 0);
}

// While the editor is open the host does something to the windows; then it idles the editor,
// closes it twice and idles it once more, in that order.
TEST_F(EditorHostOrder, WhateverTheHostDoesToItsWindowsTheHostLivesAndTheEditorOpensAgain) {
  struct TCase {
    const char* Name;
    bool DestroysParent;
    std::function<void(Window parent, Window editor, Window elsewhere)> Act;
  };
  const TCase cases[] = {
      {"parent destroyed", true,
       [&](Window parent, Window, Window) { XDestroyWindow(Host, parent); }},
      {"parent reparented", false,
       [&](Window parent, Window, Window elsewhere) {
         XReparentWindow(Host, parent, elsewhere, kMovedX, kMovedY);
       }},
      {"editor's window reparented, then its old parent destroyed", true,
       [&](Window parent, Window editor, Window elsewhere) {
         XReparentWindow(Host, editor, elsewhere, kMovedX, kMovedY);
         XDestroyWindow(Host, parent);
       }},
      {"editor's connection killed", false,
       [&](Window, Window editor, Window) { XKillClient(Host, editor); }},
  };
  const int threads = test::TProcessResources::Now().Threads;
  TTestPlugin plugin;
  ExpectEditorOpensAgain(plugin); // fonts and caches that stay for the process's life are loaded
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto before = test::TProcessResources::WithThreadsAtMost(threads);
    const Window parent = HostWindow();
    const Window elsewhere = HostWindow();
    const int hostWindows = Descendants(Parent) - (c.DestroysParent ? 1 : 0);
    ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    Idle(plugin);
    const std::vector<Window> ours = Children(parent);
    ASSERT_EQ(ours.size(), 1u);
    c.Act(parent, ours.front(), elsewhere);
    XSync(Host, False);
    Idle(plugin);
    EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
    EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
    plugin.Dispatch(effEditIdle);
    EXPECT_EQ(Descendants(Parent), hostWindows) << "no window of the editor's is left";
    if (!c.DestroysParent)
      XDestroyWindow(Host, parent);
    XDestroyWindow(Host, elsewhere);
    XSync(Host, False);
    ExpectEditorOpensAgain(plugin);
    EXPECT_PRED_FORMAT2(test::SameResources, before,
                        test::TProcessResources::WithThreadsAtMost(before.Threads));
    EXPECT_EQ(test::THostErrorHandlers::Errors, 0)
        << int(test::THostErrorHandlers::LastError.request_code) << " "
        << int(test::THostErrorHandlers::LastError.error_code);
  }
  EXPECT_EQ(test::THostErrorHandlers::Errors, 0);
  EXPECT_EQ(test::THostErrorHandlers::IoErrors, 0);
  EXPECT_TRUE(test::THostErrorHandlers::StillInstalled());
}

TEST_F(EditorHostOrder, AHundredOpensAndClosesOfTwoInstancesLeaveNothingOpen) {
  TTestPlugin a, b;
  const Window windowA = HostWindow();
  const Window windowB = HostWindow();
  auto round = [&](int i) {
    ASSERT_EQ(a.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(windowA)), 1);
    ASSERT_EQ(b.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(windowB)), 1);
    a.Dispatch(effEditIdle);
    b.Dispatch(effEditIdle);
    // Hosts close in either order.
    TTestPlugin& first = i % 2 ? a : b;
    TTestPlugin& second = i % 2 ? b : a;
    first.Dispatch(effEditClose);
    second.Dispatch(effEditIdle);
    second.Dispatch(effEditClose);
  };
  const int threads = test::TProcessResources::Now().Threads;
  round(0);
  const auto before = test::TProcessResources::WithThreadsAtMost(threads);
  for (int i = 1; i <= kRounds; ++i)
    round(i);
  EXPECT_PRED_FORMAT2(test::SameResources, before,
                      test::TProcessResources::WithThreadsAtMost(before.Threads));
  EXPECT_TRUE(Children(windowA).empty());
  EXPECT_TRUE(Children(windowB).empty());
  ExpectEditorOpensAgain(a);
  ExpectEditorOpensAgain(b);
  EXPECT_EQ(test::THostErrorHandlers::Errors, 0);
}

} // namespace
} // namespace krelto
