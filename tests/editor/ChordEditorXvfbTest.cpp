// The chord editor end to end, as a musician uses it in a host: our test host loads the plugin
// library, opens the editor in a real parent window on a private X server, and XTest clicks and
// keys go through the X server: a trigger selected, a chord pinned on the chord keyboard, a scale
// template applied from the wizard, and trigger notes played through the engine produce those
// chords. Closing the editor while "Preview Chord" is held ends the preview's notes, and a key
// held with Ctrl ends when the host takes the keyboard focus.
#include "support/EditorTestUtil.h"
#include "support/PluginFixture.h"

#include <gtest/gtest.h>

#include "support/HostWindowFixture.h" // after gtest: Xlib defines macros gtest uses as names

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>

namespace krelto {
namespace {

using namespace testhost;
using namespace vst;
using test::IsNoteOn;
using test::IsNoteOff;

// Where the chord setup page's controls are, in the parent window (at the screen's origin): the
// page sits at (15, 103) in the editor.
constexpr int kPageX = 15, kPageY = 103;
constexpr int kTriggerKeysWidth = 435, kTriggerKeysHeight = 184;
constexpr int kChordKeysTop = kPageY + 249, kChordKeysWidth = 906, kChordKeysHeight = 140;
constexpr int kPreviewX = kPageX + 310 + 62, kPreviewY = kPageY + 190 + 12;
constexpr int kTemplateButtonX = kPageX + 448 + 11 + 100, kTemplateButtonY = kPageY + 29 + 12;
constexpr int kApplyX = kPageX + 448 + 150 + 31, kApplyY = kPageY + 146 + 13;

// The centre of the n-th white key (from 0) of a keyboard `width` wide with `whiteKeys` white
// keys, low on the key where no black key reaches.
int WhiteKeyX(int width, int whiteKeys, int n) {
  const double w = double(width - 1) / whiteKeys;
  const int left = n == 0 ? 1 : int(std::lround(n * w)) - 1 + 2;
  const int right = int(std::lround((n + 1) * w)) - 1;
  return kPageX + (left + right) / 2;
}
int TriggerKeyX(int whiteIndex) {
  return WhiteKeyX(kTriggerKeysWidth, 7, whiteIndex);
}
int ChordKeyX(int whiteIndex) {
  return WhiteKeyX(kChordKeysWidth, 35, whiteIndex);
}
constexpr int kTriggerKeyY = kPageY + kTriggerKeysHeight - 20;
constexpr int kChordKeyY = kChordKeysTop + kChordKeysHeight - 15;

class ChordEditorInHost : public test::THostWindowTest {
 protected:
  void Press(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(Host, sym);
    XTestFakeKeyEvent(Host, code, True, CurrentTime);
    XTestFakeKeyEvent(Host, code, False, CurrentTime);
  }
  // The notes a trigger note played through the engine starts, lowest first.
  std::vector<int> ChordOf(TTestPlugin& plugin, int note) {
    plugin.TakeOutput();
    plugin.Block(512, {NoteOn(0, note, 100)});
    plugin.Block(512, {NoteOff(0, note)});
    plugin.Block(512);
    std::vector<int> on;
    int balance = 0;
    for (const TOutputEvent& e : plugin.TakeOutput()) {
      if (IsNoteOn(e)) {
        on.push_back(e.Data1);
        ++balance;
      } else if (IsNoteOff(e)) {
        --balance;
      }
    }
    EXPECT_EQ(balance, 0) << "every note of the chord ended with its trigger";
    std::sort(on.begin(), on.end());
    return on;
  }
};

TEST_F(ChordEditorInHost, SetUpChordsByHandAndFromATemplateThenPlayThem) {
  test::TTempDataRoot data; // before the plugin: it finds its folders when created
  TTestPlugin plugin;
  plugin.Playing = false; // played live, as a musician tries chords
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
  Idle(plugin);

  // Trigger D (the second white key), then D, F and A pinned on the chord keyboard.
  ClickAt(plugin, TriggerKeyX(1), kTriggerKeyY);
  for (int whiteKey : {15, 17, 19}) // D, F and A of the middle octave (offsets 2, 5, 9)
    ClickAt(plugin, ChordKeyX(whiteKey), kChordKeyY);
  EXPECT_EQ(ChordOf(plugin, 62), (std::vector<int>{62, 65, 69}));
  EXPECT_EQ(ChordOf(plugin, 50), (std::vector<int>{50, 53, 57})) << "in the trigger's octave";

  // The wizard: the first template of its menu ("Major"), on C in Easy Mode, applied.
  ClickAt(plugin, kTemplateButtonX, kTemplateButtonY);
  Press(XK_Down);
  Press(XK_Return);
  Idle(plugin);
  ClickAt(plugin, kApplyX, kApplyY);
  Press(XK_Return); // Yes to the confirmation
  Idle(plugin);
  EXPECT_EQ(ChordOf(plugin, 64), (std::vector<int>{64, 67, 71})) << "E minor on E";
  EXPECT_EQ(ChordOf(plugin, 71), (std::vector<int>{71, 74, 77})) << "B diminished on B";
  EXPECT_EQ(ChordOf(plugin, 60), (std::vector<int>{60, 64, 67})) << "C major on C";

  // A key pinned after the template: trigger C gets its sixth.
  ClickAt(plugin, TriggerKeyX(0), kTriggerKeyY);
  ClickAt(plugin, ChordKeyX(19), kChordKeyY); // A: offset 9, a sixth
  EXPECT_EQ(ChordOf(plugin, 60), (std::vector<int>{60, 64, 67, 69}));
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
}

TEST_F(ChordEditorInHost, ClosingTheEditorWhilePreviewChordIsHeldEndsItsNotes) {
  test::TTempDataRoot data;
  TTestPlugin plugin;
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
  Idle(plugin);
  // Trigger C with a chord of its own, then "Preview Chord" pressed and held.
  for (int whiteKey : {14, 16, 18})
    ClickAt(plugin, ChordKeyX(whiteKey), kChordKeyY);
  plugin.TakeOutput();
  XTestFakeMotionEvent(Host, -1, kPreviewX, kPreviewY, CurrentTime);
  XTestFakeButtonEvent(Host, 1, True, CurrentTime);
  Idle(plugin);
  plugin.Block(512);
  plugin.Block(512);
  int sounding = 0;
  for (const TOutputEvent& e : plugin.TakeOutput())
    sounding += IsNoteOn(e) ? 1 : IsNoteOff(e) ? -1 : 0;
  EXPECT_EQ(sounding, 3) << "the preview sounds while the button is held";

  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  plugin.Block(512);
  plugin.Block(512);
  for (const TOutputEvent& e : plugin.TakeOutput())
    sounding += IsNoteOn(e) ? 1 : IsNoteOff(e) ? -1 : 0;
  EXPECT_EQ(sounding, 0) << "closing the editor ended the preview";
  XTestFakeButtonEvent(Host, 1, False, CurrentTime);
  XSync(Host, False);
}

TEST_F(ChordEditorInHost, AKeyHeldWithCtrlEndsWhenTheHostTakesTheFocus) {
  test::TTempDataRoot data;
  TTestPlugin plugin;
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
  Idle(plugin);
  plugin.TakeOutput();
  const KeyCode ctrl = XKeysymToKeycode(Host, XK_Control_L);
  XTestFakeKeyEvent(Host, ctrl, True, CurrentTime);
  XTestFakeMotionEvent(Host, -1, ChordKeyX(14), kChordKeyY, CurrentTime);
  XTestFakeButtonEvent(Host, 1, True, CurrentTime); // the editor takes the focus on the press
  Idle(plugin);
  plugin.Block(512);
  auto out = plugin.TakeOutput();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(IsNoteOn(out[0]));
  EXPECT_EQ(out[0].Data1, 48) << "chord key 24 sounds note 48";

  XSetInputFocus(Host, Parent, RevertToParent, CurrentTime);
  Idle(plugin);
  plugin.Block(512);
  out = plugin.TakeOutput();
  ASSERT_EQ(out.size(), 1u) << "the note ended with the focus";
  EXPECT_TRUE(IsNoteOff(out[0]));
  XTestFakeButtonEvent(Host, 1, False, CurrentTime);
  XTestFakeKeyEvent(Host, ctrl, False, CurrentTime);
  Idle(plugin);
  plugin.Block(512);
  EXPECT_TRUE(plugin.TakeOutput().empty()) << "the late release sends nothing more";
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
}

} // namespace
} // namespace krelto
