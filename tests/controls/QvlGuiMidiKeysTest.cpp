/*
 * Tests the TQvlGuiMidiKeys keyboard control: how its keys are laid out and hit-tested, how clicks
 * pin, unpin, press and release keys in each pin mode, how Ctrl presses and drags play keys, how
 * program-side calls differ from mouse input, and which colours a skin paints. The Keyboard
 * fixture builds a one-octave control of 435 by 184 pixels and sends every key callback into log
 * as an "event key" string. It lets a test veto user presses through allow, and calls Loaded()
 * after the bounds, octaves and handlers are set. The free-standing tests build their own control,
 * and the layout one does so without a harness.
 */
#include "controls/QvlGuiMidiKeys.h"
#include "support/ControlsTestUtil.h"

#include <gtest/gtest.h>

#include <map>

namespace krelto {
namespace {

// Given as the shift state of a click to make it a Ctrl press, which holds the key until the
// button comes up.
constexpr TShiftState kCtrl = TShiftKey::Ctrl;
// Shift state for move events while the left button is held, so the harness delivers them as
// drags.
constexpr TShiftState kLeftHeld = TShiftKey::Left;

// Records the keyboard's events in order.
struct Keyboard : ::testing::Test {
  test::THarness<TQvlGuiMidiKeys> h;
  TQvlGuiMidiKeys& k = h.Control;
  // Callback names with their key numbers, in the order the control fired them; tests compare it
  // whole, so the order matters.
  std::vector<std::string> log;
  // Handed out by OnAllowKeyDown; setting it false vetoes presses that ask permission.
  bool allow = true;

  Keyboard() {
    k.SetBounds(20, 30, 435, 184); // the trigger keyboard
    k.SetBaseOctave(0);
    k.SetNumOctaves(1);
    // Makes one logging handler per event name; the inner lambda keeps the literal's pointer,
    // which lives as long as the program.
    auto rec = [this](const char* what) {
      return [this, what](TQvlGuiMidiKeys&, int key) {
        log.push_back(std::string(what) + " " + std::to_string(key));
      };
    };
    k.OnKeyPressed = rec("pressed");
    k.OnKeyReleased = rec("released");
    k.OnKeyPinned = rec("pinned");
    k.OnKeyUnpinned = rec("unpinned");
    // Only presses that ask permission reach this; VetoedCtrlPressChangesNothing shows
    // PressKey(..., true) refused while PressKey(..., false) is not.
    k.OnAllowKeyDown = [this](TQvlGuiMidiKeys&, int, bool& go) { go = allow; };
    k.OnMouseDownOnMidiKey = [this](TCustomGuiMidiKeys&, int key, TMouseButton, TShiftState, int,
                                    int) { log.push_back("down " + std::to_string(key)); };
    k.Loaded();
  }
  // A point on a white key below the black keys, or in the middle of a black key.
  TPoint PointOn(int key) const {
    const TGuiKeyArea& a = k.Key(key).Area;
    // White keys are hit 5 pixels above their bottom, below the reach of the black keys, and black
    // keys at their vertical middle; for key 0 that is (31, 178), for key 1 (53, 58).
    const int y = k.Key(key).IsBlack() ? (a.Top + a.Bottom) / 2 : a.Bottom - 5;
    return {(a.Left + a.Right) / 2, y};
  }
  void ClickKey(int key, TMouseButton b = TMouseButton::Left, TShiftState s = {}) {
    const TPoint p = PointOn(key);
    h.ClickAt(p.X, p.Y, b, s);
  }
  // Copies the pinned set in the order its container yields it.
  std::vector<int> Pinned() const { return {k.PinnedKeys().begin(), k.PinnedKeys().end()}; }
};

// White keys are 60 pixels wide with 2-pixel gaps, so key 2 starts at 1 + 62 = 63 and key 11, the
// seventh white, at 1 + 6 * 62 = 373; Right is one past a key's last column.
TEST_F(Keyboard, OneOctaveOn435PixelsPlacesWhiteKeysEvery62Pixels) {
  struct Edge {
    int Key, Left, Right;
  };
  for (const Edge& e : {Edge{0, 1, 61}, Edge{2, 63, 123}, Edge{4, 125, 185}, Edge{11, 373, 433},
                        // black keys: (435 - 2) / 12 + 3 = 39.08 wide
                        Edge{1, 34, 73}, Edge{3, 109, 148}, Edge{6, 220, 259}, Edge{8, 289, 328},
                        Edge{10, 357, 396}}) {
    EXPECT_EQ(k.Key(e.Key).Area.Left, e.Left) << "key " << e.Key;
    EXPECT_EQ(k.Key(e.Key).Area.Right, e.Right) << "key " << e.Key;
  }
  EXPECT_EQ(k.Key(0).Area.Top, 1);
  EXPECT_EQ(k.Key(0).Area.Bottom, 183);
  EXPECT_EQ(k.Key(1).Area.Bottom, 116); // round(183 * 0.63 + 1)
  // With one octave only keys 0 to 11 receive an area.
  EXPECT_FALSE(k.Key(12).Has(TGuiKeyFlag::LaidOut));
}

// Five octaves give 60 keys, 35 of them white, across 906 pixels; the loop checks each white
// against the previous white's right edge and each black against its two neighbours.
TEST(QvlGuiMidiKeys, EveryKeyOfTheChordKeyboardIsHitWhereItIsDrawn) {
  TQvlGuiMidiKeys k;
  k.SetBounds(0, 0, 906, 140);
  k.SetBaseOctave(0);
  k.SetNumOctaves(5);
  k.SetBlackKeyHeight(0.6f);
  const int blackBottom = k.Key(1).Area.Bottom;
  EXPECT_EQ(blackBottom, 84); // round(139 * 0.6 + 1)
  int whites = 0, previousRight = -1;
  for (int key = 0; key < 60; ++key) {
    const TGuiSingleKey& s = k.Key(key);
    const TGuiKeyArea& a = s.Area;
    ASSERT_TRUE(s.Has(TGuiKeyFlag::LaidOut)) << key;
    const int midX = (a.Left + a.Right) / 2;
    if (s.IsBlack()) {
      // Over the boundary of its two white neighbours, and it wins there.
      EXPECT_LT(a.Left, k.Key(key - 1).Area.Right) << key;
      EXPECT_GT(a.Right, k.Key(key + 1).Area.Left) << key;
      // About 906 / 60 + 3 = 18.1 pixels wide, with one pixel allowed for rounding.
      EXPECT_NEAR(a.Right - a.Left, 906.0 / 60 + 3, 1) << key;
      EXPECT_EQ(k.KeyAtPos({midX, 5}), key);
      EXPECT_EQ(k.KeyAtPos({a.Left, blackBottom - 1}), key);
      EXPECT_EQ(k.KeyAtPos({a.Right - 1, 1}), key);
      EXPECT_NE(k.KeyAtPos({a.Right, 1}), key);
      EXPECT_NE(k.KeyAtPos({midX, blackBottom}), key) << "below the black key is white";
      continue;
    }
    ++whites;
    // The first white starts at x 1, inside the one-pixel frame; each later one starts two pixels
    // after the previous Right.
    EXPECT_EQ(a.Left, previousRight < 0 ? 1 : previousRight + 2) << key;
    previousRight = a.Right;
    EXPECT_EQ(k.KeyAtPos({midX, 138}), key);
    EXPECT_EQ(k.KeyAtPos({a.Left, 120}), key);
    EXPECT_EQ(k.KeyAtPos({a.Right - 1, 120}), key);
    // Right is exclusive, so its column is the first gap pixel and hits no key.
    EXPECT_EQ(k.KeyAtPos({a.Right, 120}), -1) << "the gap after key " << key;
  }
  EXPECT_EQ(whites, 35);
  // The last white's exclusive right edge is 904, next to the frame column 905.
  EXPECT_EQ(previousRight, 904);
  EXPECT_FALSE(k.Key(60).Has(TGuiKeyFlag::LaidOut));
  // Nothing within one pixel of the edge.
  for (TPoint p : {TPoint{0, 100}, TPoint{905, 100}, TPoint{10, 0}, TPoint{10, 139}})
    EXPECT_EQ(k.KeyAtPos(p), -1) << p.X << "," << p.Y;
  // The first pixel inside the frame, low enough to be under no black key, belongs to key 0.
  EXPECT_EQ(k.KeyAtPos({1, 138}), 0);
}

TEST_F(Keyboard, SinglePinModeSwapsThePinSilently) {
  k.SetPinMode(TPinMode::pmdSingle);
  // With false the pin fires no callback, so the log holds only what the click causes.
  k.PinKey(7, false);
  ClickKey(4);
  // Clicking another key moves the single pin to it without an unpinned callback for 7; the pinned
  // callback comes before the mouse-down callback.
  EXPECT_EQ(log, (std::vector<std::string>{"pinned 4", "down 4"}));
  EXPECT_EQ(Pinned(), std::vector<int>{4});
  EXPECT_FALSE(k.Key(7).Has(TGuiKeyFlag::Down));
  log.clear();
  // Clicking the key that already holds the pin keeps it pinned and fires only the mouse-down
  // callback.
  ClickKey(4);
  EXPECT_EQ(log, std::vector<std::string>{"down 4"});
  // A program-side pin also replaces the single pin.
  k.PinKey(9, false);
  EXPECT_EQ(Pinned(), std::vector<int>{9});
}

TEST_F(Keyboard, MultiPinModeTogglesAndAccumulates) {
  k.SetPinMode(TPinMode::pmdMulti);
  // Multi pin mode turns dragging off.
  EXPECT_FALSE(k.AllowKeyDragging);
  k.PinKey(2, false);
  k.PinKey(9, false);
  // Each left click toggles the pin, so two clicks on 9 unpin it and pin it again; the toggle's
  // callback comes before the mouse-down callback each time.
  ClickKey(9);
  ClickKey(9);
  ClickKey(1, TMouseButton::Right); // other buttons change no key
  EXPECT_EQ(log,
            (std::vector<std::string>{"unpinned 9", "down 9", "pinned 9", "down 9", "down 1"}));
  EXPECT_EQ(Pinned(), (std::vector<int>{2, 9}));
  // Unpinning also clears the Down flag a pin sets.
  k.UnpinAllKeys();
  EXPECT_TRUE(Pinned().empty());
  EXPECT_FALSE(k.Key(2).Has(TGuiKeyFlag::Down));
}

TEST_F(Keyboard, CtrlPressHoldsTheKeyUntilTheButtonComesUpAnywhere) {
  k.SetPinMode(TPinMode::pmdSingle);
  const TPoint p = PointOn(5);
  // In single pin mode a Ctrl press presses the key instead of pinning it, and notes it as the key
  // to release when the button comes up.
  h.Down(p.X, p.Y, TMouseButton::Left, kCtrl);
  EXPECT_EQ(k.PendingReleaseKey(), 5);
  EXPECT_TRUE(k.IsPressed(5));
  // Leaving the keyboard with the button held does not release a Ctrl-held key.
  h.Move(p.X, 400, kLeftHeld); // off the keyboard
  // The release comes from the button going up, here at a point off the keyboard.
  h.Up(p.X, 400);
  EXPECT_EQ(log, (std::vector<std::string>{"pressed 5", "down 5", "released 5"}));
  EXPECT_FALSE(k.IsPressed(5));
  EXPECT_FALSE(k.Key(5).Has(TGuiKeyFlag::Down));
}

TEST_F(Keyboard, CtrlPressOnAPinnedKeyReturnsToThePin) {
  k.SetPinMode(TPinMode::pmdMulti);
  k.PinKey(3, false);
  ClickKey(3, TMouseButton::Left, kCtrl);
  // The pinned key is pressed, released on button up, then pinned again, and the pinned colour
  // comes back.
  EXPECT_EQ(log, (std::vector<std::string>{"pressed 3", "down 3", "released 3", "pinned 3"}));
  EXPECT_TRUE(k.Key(3).Has(TGuiKeyFlag::Pinned));
  EXPECT_EQ(k.Key(3).DownColor, k.PinnedColor);
}

TEST_F(Keyboard, VetoedCtrlPressChangesNothing) {
  k.SetPinMode(TPinMode::pmdMulti);
  allow = false;
  // With allow false the press is refused and only the mouse-down callback fires.
  ClickKey(6, TMouseButton::Left, kCtrl);
  EXPECT_EQ(log, std::vector<std::string>{"down 6"});
  EXPECT_FALSE(k.Key(6).Has(TGuiKeyFlag::Down));
  EXPECT_EQ(k.PendingReleaseKey(), -1);
  // With true the press goes through OnAllowKeyDown like a user press and returns false when
  // vetoed.
  EXPECT_FALSE(k.PressKey(6, true));
  EXPECT_TRUE(k.PressKey(6, false)) << "the program's own presses are not asked";
}

TEST_F(Keyboard, DragWithoutPinsPlaysTheKeyUnderTheMouse) {
  // Dragging is on while no pin mode has been set.
  ASSERT_TRUE(k.AllowKeyDragging);
  // Column 62 is the second gap pixel after key 0, whose Right is 61, and row 150 lies below the
  // black keys, so the gap point hits no key.
  const TPoint a = PointOn(0), b = PointOn(2), gap{62, 150};
  h.Move(a.X, a.Y);
  h.Down(a.X, a.Y);
  h.Move(a.X + 3, a.Y, kLeftHeld); // the same key keeps sounding
  // Moving onto another key releases the old one and presses the new one, without a mouse-down
  // callback.
  h.Move(b.X, b.Y, kLeftHeld);
  // Over the gap the key is released; moving back onto it presses it again.
  h.Move(gap.X, gap.Y, kLeftHeld);
  h.Move(b.X, b.Y, kLeftHeld);
  h.Up(b.X, b.Y);
  EXPECT_EQ(log, (std::vector<std::string>{"pressed 0", "down 0", "released 0", "pressed 2",
                                           "released 2", "pressed 2", "released 2"}));
  EXPECT_EQ(k.PressedKeys().Count(), 0);
}

TEST_F(Keyboard, ProgramPressesAndPinsKeepTheirOwnSets) {
  k.SetPinMode(TPinMode::pmdMulti);
  k.PinKey(4, false);
  // While a key is both pinned and pressed it shows the pressed colour.
  k.PressKey(4, false);
  EXPECT_EQ(k.Key(4).DownColor, k.PressedColor);
  k.UnpinKey(4, false); // still pressed: pressed again
  EXPECT_TRUE(k.Key(4).Has(TGuiKeyFlag::Down));
  EXPECT_EQ(k.Key(4).DownColor, k.PressedColor);
  k.PinKey(4, false);
  k.ReleaseKey(4, false); // still pinned: pinned again
  EXPECT_TRUE(k.Key(4).Has(TGuiKeyFlag::Pinned));
  EXPECT_FALSE(k.IsPressed(4));
  // Calls made with false fire none of the callbacks.
  EXPECT_TRUE(log.empty());
  // Presses made with true fire pressed callbacks, which the clear below drops.
  k.PressKey(7, true);
  k.PressKey(9, true);
  log.clear();
  // Key 9, the one passed, stays pressed and only 7 is released.
  k.ReleaseMouseKeys(9);
  EXPECT_EQ(log, std::vector<std::string>{"released 7"});
}

TEST(QvlGuiMidiKeys, PinnedBlackKeyInTheLightSkinIsFilledAndOutlined) {
  // The guard keeps the Light skin for this test only.
  test::TSkinGuard skin("Light");
  test::THarness<TQvlGuiMidiKeys> h;
  TQvlGuiMidiKeys& k = h.Control;
  k.SetBounds(20, 30, 435, 184);
  k.SetBaseOctave(0);
  k.SetNumOctaves(1);
  k.Loaded();
  k.PinKey(1, false); // C sharp spans 34..72, rows 1..115
  constexpr TColor kPinned = Rgb(162, 199, 228), kOutline = Rgb(51, 51, 51);
  EXPECT_EQ(h.PixelAt(50, 60), kPinned);
  EXPECT_EQ(h.PixelAt(50, 1), kPinned) << "the rim keeps the state colour";
  // Column 34 is the key's Left, 73 its exclusive Right and row 116 its exclusive Bottom; all
  // three carry the outline colour.
  EXPECT_EQ(h.PixelAt(34, 60), kOutline);
  EXPECT_EQ(h.PixelAt(50, 116), kOutline);
  EXPECT_EQ(h.PixelAt(73, 60), kOutline);
  // Column 0 is the control's frame.
  EXPECT_EQ(h.PixelAt(0, 60), Rgb(130, 130, 130)) << "frame";
  EXPECT_EQ(h.PixelAt(30, 150), Rgb(248, 248, 248));
  // Column 61 is the first gap pixel after key 0.
  EXPECT_EQ(h.PixelAt(61, 150), kBlack) << "gap between white keys";
}

TEST(QvlGuiMidiKeys, KeyColourHookAndLabelColours) {
  // The guard keeps the Carbon skin for this test only.
  test::TSkinGuard skin("Carbon");
  test::THarness<TQvlGuiMidiKeys> h;
  TQvlGuiMidiKeys& k = h.Control;
  k.SetBounds(20, 30, 435, 184);
  k.SetBaseOctave(0);
  k.SetNumOctaves(1);
  k.Loaded();
  k.PinKey(0, false);
  k.PressKey(2, false);
  // Both hooks are set after Loaded and after the pin and press, yet before any pixel is read, and
  // the reads below show them applied.
  k.OnGetKeyColor = [](TCustomGuiMidiKeys&, int key, TColor& c, bool black) {
    // Only white key 4 is recoloured; every other key keeps its skin colour.
    if (!black && key == 4)
      c = Rgb(220, 220, 220);
  };
  std::map<int, TColor> labels;
  k.OnDrawKey = [&](TQvlGuiMidiKeys&, const TGuiSingleKey& key, TCanvas&, TFont& f) {
    // Records the label font colour each key is drawn with.
    labels[key.KeyNr] = f.Color;
  };
  // Column 150 lies inside key 4 (125 to 184), 125 is its left edge, 90 lies in pressed key 2 and
  // 30 in pinned key 0.
  EXPECT_EQ(h.PixelAt(150, 150), Rgb(220, 220, 220));
  EXPECT_EQ(h.PixelAt(125, 150), Rgb(248, 248, 248)) << "rim in the key's own colour";
  EXPECT_EQ(h.PixelAt(90, 150), Rgb(97, 141, 35)) << "pressed";
  EXPECT_EQ(h.PixelAt(30, 150), Rgb(44, 112, 142)) << "pinned";
  // Pinned and pressed keys share a label colour; recoloured key 4 gets a different one.
  EXPECT_EQ(labels[0], Rgb(236, 236, 236));
  EXPECT_EQ(labels[2], Rgb(236, 236, 236));
  EXPECT_EQ(labels[4], Rgb(51, 51, 51));
  EXPECT_EQ(labels[1], Rgb(223, 223, 223)) << "white-key colour darkened by 10 %";
  EXPECT_EQ(k.BlackKeyDownColor, Rgb(82, 120, 30)) << "pressed colour darkened by 15 %";
}

} // namespace
} // namespace krelto
