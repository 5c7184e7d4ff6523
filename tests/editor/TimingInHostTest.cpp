// The timing page as a user meets it in a host: our test host loads the plugin library, opens the
// editor in a parent window on a private X server, and the user's mouse arrives through XTest.
// Host automation moves a slider on screen, a controller mapped by MIDI CC learn moves a
// parameter and the chords played follow its new timing, and a drag reaches the host as one edit.
#include "model/PluginParameters.h"
#include "host/TestHost.h"
#include "support/EditorTestUtil.h"
#include "support/PluginFixture.h"
#include "ui/Image.h"

#include <gtest/gtest.h>

#include "support/HostWindowFixture.h" // after gtest: Xlib defines macros gtest uses as names

#include <X11/Xutil.h>

#include <map>

namespace krelto {
namespace {

using namespace testhost;
using namespace vst;

// Where the controls are in the parent window (the editor sits at its origin): the main panel at
// 3,45, the pages at 12,58 in it, the row panels at 60,79 x row in the page, the sliders at 87,8
// (start) and 87,38 (end, rows 2, 4 and 5) in a row, 404 x 24.
constexpr int kTimingButtonX = 3 + 159 + 70, kTimingButtonY = 45 + 13 + 16;
constexpr int kSliderLeft = 3 + 12 + 60 + 87;
constexpr int kSliderWidth = 404;
constexpr int kStart1Top = 45 + 58 + 0 + 8;
constexpr int kEnd2Top = 45 + 58 + 79 + 38;
constexpr int kEnd4Top = 45 + 58 + 237 + 38;
constexpr int kSliderHeight = 24;
// The main menu below the menu button: 3 px inset, rows of 22 px, separators of 7 px.
constexpr int kMenuButtonX = 19, kMenuButtonY = 21;
constexpr int kMenuItemX = 60;
constexpr int kMidiCCLearnY = 34 + 3 + 22 + 7 + 22 + 22 + 7 + 11;

class TimingInHost : public test::THostWindowTest {
 protected:
  unsigned long PixelAt(int x, int y) {
    XImage* shot = XGetImage(Host, Parent, x, y, 1, 1, AllPlanes, ZPixmap);
    EXPECT_NE(shot, nullptr);
    const unsigned long pixel = shot ? XGetPixel(shot, 0, 0) & 0xFFFFFF : 0;
    if (shot)
      XDestroyImage(shot);
    return pixel;
  }
  void SaveShot(const std::string& name) {
    XImage* shot = XGetImage(Host, Parent, 0, 0, kEditorWidth, kEditorHeight, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    TImage image(kEditorWidth, kEditorHeight);
    for (int y = 0; y < kEditorHeight; ++y)
      for (int x = 0; x < kEditorWidth; ++x)
        image.SetPixel(x, y, RgbHex(static_cast<uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF)));
    XDestroyImage(shot);
    std::filesystem::create_directories("snapshots");
    SavePng(image, "snapshots/" + name + ".png");
  }
};

TEST_F(TimingInHost, AutomationLearnPlayingAndADrag) {
  test::TTempDataRoot data; // before the plugin: it finds its folders when created
  TTestPlugin plugin;
  // A C major chord on the C trigger, the root on position 1 (Note1), the others on 2 and 3;
  // handed over as a host restores a project.
  {
    test::TPluginFixture source;
    source.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
    ASSERT_EQ(plugin.SetChunk(source.Host.GetChunk()), 1);
  }
  plugin.Block(64); // the transport starting ends any learn: let it start first
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
  Idle(plugin);
  ClickAt(plugin, kTimingButtonX, kTimingButtonY);

  // Host automation of "Note4 End" to a quarter fills a quarter of its slider at the next idle,
  // and nothing goes back to the host.
  const int barX = kSliderLeft + kSliderWidth / 8, beyondX = kSliderLeft + kSliderWidth / 2 + 60;
  const int barY = kEnd4Top + 3;
  const unsigned long empty = PixelAt(barX, barY);
  const unsigned long beyond = PixelAt(beyondX, barY);
  plugin.TakeParameterEvents();
  plugin.SetParameter(ParameterIndex(3, pkEnd), 0.25f);
  Idle(plugin);
  EXPECT_NE(PixelAt(barX, barY), empty) << "the value bar reaches here now";
  EXPECT_EQ(PixelAt(beyondX, barY), beyond) << "and stops before here";
  EXPECT_TRUE(plugin.TakeParameterEvents().empty()) << "no echo";
  SaveShot("timing_in_host");

  // MIDI CC Learn from the main menu, a click on "Note1 Start", a controller.
  ClickAt(plugin, kMenuButtonX, kMenuButtonY);
  ClickAt(plugin, kMenuItemX, kMidiCCLearnY);
  ClickAt(plugin, kSliderLeft + kSliderWidth / 2, kStart1Top + kSliderHeight / 2);
  EXPECT_EQ(plugin.GetParameter(ParameterIndex(0, pkStart)), 0) << "the learn click moves nothing";
  plugin.Block(64, {CC(0, 74, 3)});
  Idle(plugin);
  plugin.Block(64, {CC(0, 74, 64)});
  Idle(plugin);
  const float start = plugin.GetParameter(ParameterIndex(0, pkStart));
  EXPECT_NEAR(start, 64.0f / 127, 1e-6) << "the learned controller moves Note1 Start";
  EXPECT_EQ(plugin.ParameterDisplay(ParameterIndex(0, pkStart)), "504 ms");

  // The chord's root, on position 1, now starts 504 ms after its trigger; the others at once.
  plugin.TakeOutput();
  const double triggerAt = plugin.SamplePos;
  plugin.Block(64, {NoteOn(0, 60, 100)});
  for (int i = 0; i < 400; ++i)
    plugin.Block(64);
  std::map<int, double> startedAfter;
  for (const TOutputEvent& e : plugin.TakeOutput())
    if (test::IsNoteOn(e))
      startedAfter[e.Data1] = e.Time() - triggerAt;
  ASSERT_EQ(startedAfter.size(), 3u);
  EXPECT_NEAR(startedAfter[60], 504 * plugin.HostSampleRate / 1000, 1.0);
  EXPECT_EQ(startedAfter[64], 0);
  EXPECT_EQ(startedAfter[67], 0);

  // A drag on "Note2 End": begin-edit, the values, end-edit.
  plugin.TakeParameterEvents();
  XTestFakeMotionEvent(Host, -1, kSliderLeft + 40, kEnd2Top + 12, CurrentTime);
  XTestFakeButtonEvent(Host, 1, True, CurrentTime);
  Idle(plugin, 2);
  for (int x = 80; x <= 200; x += 40) {
    XTestFakeMotionEvent(Host, -1, kSliderLeft + x, kEnd2Top + 12, CurrentTime);
    Idle(plugin, 2);
  }
  XTestFakeButtonEvent(Host, 1, False, CurrentTime);
  Idle(plugin);
  const auto events = plugin.TakeParameterEvents();
  ASSERT_GE(events.size(), 4u);
  const int32_t end2 = ParameterIndex(1, pkEnd);
  EXPECT_EQ(events.front().Kind, TParameterEvent::TKind::Begin);
  EXPECT_EQ(events.back().Kind, TParameterEvent::TKind::End);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].Index, end2);
    if (i > 0 && i + 1 < events.size()) {
      EXPECT_EQ(events[i].Kind, TParameterEvent::TKind::Automate);
    }
  }
  EXPECT_GT(events.size(), 4u) << "the moves sent values of their own";
  EXPECT_EQ(events[events.size() - 2].Value, plugin.GetParameter(end2));
  EXPECT_GT(plugin.GetParameter(end2), 0.4f);

  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
}

} // namespace
} // namespace krelto
