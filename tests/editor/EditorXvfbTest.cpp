// The whole editor as a user meets it in a host: our test host loads the plugin library, opens
// the editor in a real parent window on a private X server, and XTest clicks and keys go through
// the X server to the editor: the main menu, the save dialog, the preset browser, and closing
// the editor while a dialog is still open.
#include "support/EditorTestUtil.h"

#include <gtest/gtest.h>

#include "support/HostWindowFixture.h" // after gtest: Xlib defines macros gtest uses as names

#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace krelto {
namespace {

using namespace testhost;
using namespace vst;

// Where the editor's controls are, in the parent window (which sits at the screen's origin).
constexpr int kMenuButtonX = 19, kMenuButtonY = 21;
constexpr int kPresetButtonX = 464, kPresetButtonY = 21;
// The main menu opens below the menu button: 3 px inset, rows of 22 px, separators of 7 px.
constexpr int kMenuItemX = 60;
constexpr int kSavePresetY = 34 + 3 + 22 + 7 + 22 + 11;
// The preset browser (744 x 412 at 96, 48) lists its first item here.
constexpr int kFirstPresetX = 96 + 1 + 12 + 40;
constexpr int kFirstPresetY = 48 + 1 + 36 + 1 + 10;

class EditorInHost : public test::THostWindowTest {
 protected:
  void DoubleClickAt(TTestPlugin& plugin, int x, int y) {
    XTestFakeMotionEvent(Host, -1, x, y, CurrentTime);
    for (int i = 0; i < 2; ++i) {
      XTestFakeButtonEvent(Host, 1, True, CurrentTime);
      XTestFakeButtonEvent(Host, 1, False, CurrentTime);
    }
    Idle(plugin);
  }
  void Press(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(Host, sym);
    XTestFakeKeyEvent(Host, code, True, CurrentTime);
    XTestFakeKeyEvent(Host, code, False, CurrentTime);
  }
  void Type(TTestPlugin& plugin, const std::string& text) {
    for (char c : text)
      Press(c >= '0' && c <= '9' ? XK_0 + (c - '0') : XK_a + (c - 'a'));
    Idle(plugin);
  }
};

TEST_F(EditorInHost, SaveAndLoadThroughTheDialogsThenCloseWithOneOpen) {
  test::TTempDataRoot data; // before the plugin: it finds its folders when created
  TTestPlugin plugin;
  const std::filesystem::path preset =
      data.Root / "Quorvel4" / "Krelto" / "Presets" / "e2e7.quorvel4p";
  plugin.SetParameter(0, 0.25f);
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
  Idle(plugin);

  ClickAt(plugin, kMenuButtonX, kMenuButtonY);
  ClickAt(plugin, kMenuItemX, kSavePresetY);
  Type(plugin, "e2e7");
  Press(XK_Return);
  Idle(plugin);
  ASSERT_TRUE(std::filesystem::exists(preset)) << "saved through the menu and the name dialog";

  plugin.SetParameter(0, 0);
  ClickAt(plugin, kPresetButtonX, kPresetButtonY);
  DoubleClickAt(plugin, kFirstPresetX, kFirstPresetY);
  EXPECT_FLOAT_EQ(plugin.GetParameter(0), 0.25f) << "loaded from the browser";

  // The save dialog is left open when the host closes the editor.
  ClickAt(plugin, kMenuButtonX, kMenuButtonY);
  ClickAt(plugin, kMenuItemX, kSavePresetY);
  Type(plugin, "x");
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  plugin.Dispatch(effEditIdle);
  EXPECT_FALSE(std::filesystem::exists(preset.parent_path() / "x.quorvel4p"));

  // The next window starts afresh.
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
  Idle(plugin);
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
}

} // namespace
} // namespace krelto
