// Every custom control on one form, in each skin, written as PNG under the build folder for
// people to look at (snapshots/controls_<skin>.png).
#include "controls/QvlCheckBox.h"
#include "controls/QvlGuiMidiKeys.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlGuiStitchedDial.h"
#include "controls/QvlGuiStitchedSwitch.h"
#include "controls/QvlHorzLine.h"
#include "controls/QvlImages.h"
#include "controls/QvlMenuButton.h"
#include "controls/QvlNumericEdit.h"
#include "controls/QvlNumericInput.h"
#include "controls/QvlSlider.h"
#include "controls/QvlSpTBXSpeedButton.h"
#include "support/ControlsTestUtil.h"
#include "support/Snapshot.h"
#include "ui/Label.h"

#include <gtest/gtest.h>

#include <set>

namespace krelto {
namespace {

// The main panel is inset 4 pixels on each side, so a child's form position is 4 plus its offsets
// within that panel.
constexpr int kWidth = 960;
constexpr int kHeight = 660;
// Indexed by key number modulo 12 when a pinned chord key draws its label, so key 24 shows C and
// key 34 shows A#.
constexpr const char* kNoteNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                      "F#", "G",  "G#", "A",  "A#", "B"};

// Builds one form with each custom control set to a visible state; Input and Chord point at
// controls added to the form, so the test can aim mouse events at them.
struct TShowcase {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(kWidth, kHeight);
  TQvlImageList Dials;
  TQvlNumericInput* Input = nullptr;
  TQvlGuiMidiKeys* Chord = nullptr;

  TShowcase() {
    // The order sets the indices: 0 is the plain dial image and 1 the centred one, chosen per dial
    // through ImageIndex.
    Dials.AddResource(kImageDial100);
    Dials.AddResource(kImageDial100Center);
    TForm& f = *Form;
    f.SetFont(MakeFont("Segoe UI", 12, true));
    const auto tile = LoadQvlImage(kImageEditorBackground);
    // The loaded image is captured into the paint handler, which tiles it over whatever area is
    // being repainted.
    f.OnPaint = [tile](TCanvas& c, const TRect& clip) { c.TileImage(*tile, clip); };

    auto& main = f.Add<TQvlGuiPanel>();
    main.SetBounds(4, 4, kWidth - 8, kHeight - 8);
    main.Alpha = 225;
    main.BorderRadius = 5;
    main.BorderVisible = false;
    main.Loaded();

    auto& menu = main.Add<TQvlMenuButton>();
    menu.SetPos(6, 8);
    menu.Loaded();
    auto& presets = main.Add<TQvlSpTBXSpeedButton>("Init Preset");
    presets.SetBounds(40, 8, 205, 26);
    auto& chordSetup = main.Add<TQvlSpTBXSpeedButton>("Chord Setup");
    chordSetup.SetBounds(260, 8, 141, 26);
    // Chord Setup and Timing share group 1, with Chord Setup drawn pressed; the preset button
    // belongs to no group.
    chordSetup.GroupIndex = 1;
    chordSetup.SetDown(true);
    auto& timing = main.Add<TQvlSpTBXSpeedButton>("Timing / Velocity");
    timing.SetBounds(406, 8, 141, 26);
    timing.GroupIndex = 1;

    for (int row = 0; row < 3; ++row)
      AddRow(main, row);

    auto& line = main.Add<TQvlHorzLine>();
    line.SetBounds(700, 48, 223, 10);
    line.Loaded();
    // The third input ranges from -5 to 5, so its -3 shows a negative value; the second is drawn
    // highlighted, and the first is kept for the menu test.
    const int inputValues[] = {2, 8, -3};
    for (int i = 0; i < 3; ++i) {
      auto& in = main.Add<TQvlNumericInput>();
      in.SetBounds(700 + 46 * i, 64, 36, 24);
      in.SetFont(MakeFont("Segoe UI", 12, true));
      in.SetMinValue(i == 2 ? -5 : 0);
      in.SetMaxValue(i == 2 ? 5 : 10);
      in.SetValue(float(inputValues[i]));
      in.Loaded();
      if (i == 1)
        in.SetHighlight(true);
      if (i == 0)
        Input = &in;
    }
    auto& edit = main.Add<TQvlNumericEdit>();
    edit.SetBounds(840, 64, 73, 24);
    edit.SetValue(5.72);
    auto& check = main.Add<TQvlCheckBox>();
    check.SetBounds(700, 100, 20, 28);
    check.SetChecked(true, false);
    auto& label = main.Add<TLabel>("Follow Trigger Notes");
    label.SetBounds(722, 105, 160, 20);
    auto& check2 = main.Add<TQvlCheckBox>();
    check2.SetBounds(700, 130, 20, 28);
    for (int i = 0; i < 2; ++i) {
      auto& sw = main.Add<TQvlGuiStitchedSwitch>();
      sw.SetPos(700 + 30 * i, 165);
      sw.Loaded();
      // The first switch is left off and the second is turned on.
      sw.SetValue(i == 1);
    }

    auto& trigger = main.Add<TQvlGuiMidiKeys>();
    trigger.SetBounds(6, 300, 435, 184);
    trigger.SetPinMode(TPinMode::pmdSingle);
    trigger.SetBaseOctave(0);
    trigger.SetNumOctaves(1);
    trigger.Loaded();
    // One octave in single-pin mode, with key 4 pinned and keys 9 and 1 pressed, so pinned and
    // pressed keys both appear.
    trigger.PinKey(4, false);
    trigger.PressKey(9, false);
    trigger.PressKey(1, false);

    auto& chord = main.Add<TQvlGuiMidiKeys>();
    Chord = &chord;
    chord.SetBounds(6, 495, 906, 140);
    chord.SetPinMode(TPinMode::pmdMulti);
    chord.SetBaseOctave(0);
    chord.SetNumOctaves(5);
    chord.SetBlackKeyHeight(0.6f);
    chord.Loaded();
    // White keys that are not held down are shaded by octave. Keys below 12 or from 48 get 220
    // grey, keys below 24 or from 36 get 236, and the middle octave, 24 to 35, keeps the default.
    chord.OnGetKeyColor = [](TCustomGuiMidiKeys& k, int key, TColor& c, bool black) {
      if (black || k.Key(key).Has(TGuiKeyFlag::Down))
        return;
      if (key < 12 || key >= 48)
        c = Rgb(220, 220, 220);
      else if (key < 24 || key >= 36)
        c = Rgb(236, 236, 236);
    };
    chord.OnDrawKey = [](TQvlGuiMidiKeys& k, const TGuiSingleKey& key, TCanvas& c, TFont& font) {
      // Only pinned keys get a note name, drawn in a 16-pixel strip that ends 4 pixels above the
      // key's bottom edge.
      if (!k.IsPinned(key.KeyNr))
        return;
      font.Family = "Arial";
      font.PixelSize = PointsToPixels(8);
      font.Bold = true;
      const TRect r = key.Area.ToRect();
      c.DrawText(kNoteNames[key.KeyNr % 12], {r.Left, r.Bottom() - 20, r.Width, 16}, font,
                 {THorzAlign::Center, TVertAlign::Top});
    };
    // Pins a four-note shape in the middle octave and presses two keys in the octave above it.
    for (int key : {24, 28, 31, 34})
      chord.PinKey(key, false);
    chord.PressKey(40, false);
    chord.PressKey(42, false);
  }

  void AddRow(TControl& parent, int row) {
    auto& panel = parent.Add<TQvlGuiPanel>();
    // Rows are 73 pixels high and start 79 apart, leaving a 6-pixel gap; row 0 sits at y 48 inside
    // the main panel.
    panel.SetBounds(60, 48 + 79 * row, 639, 73);
    panel.Alpha = 50;
    panel.BorderRadius = 1;
    panel.PanelGroupColor = true;
    panel.Loaded();
    auto& label = panel.Add<TLabel>("Note" + std::to_string(row + 1));
    label.SetBounds(10, 26, 70, 20);
    for (int i = 0; i < 2; ++i) {
      auto& s = panel.Add<TQvlSlider>();
      s.SetBounds(80, 8 + 31 * i, 404, 24);
      s.SetMaxValue(1000);
      s.SetUseRandom(true);
      s.SetFont(MakeFont("Segoe UI", 12, true));
      s.OnGetText = [](TQvlSlider&, float v, float r, std::string& t) {
        // A value of 120 with a random range of 80 reads "120 ms <=> 200 ms"; with no range, only
        // "120 ms".
        t = std::to_string(int(v)) + (r > 0 ? " ms <=> " + std::to_string(int(v + r)) : "") + " ms";
      };
      s.Loaded();
      // Values step by 300 per row and 150 per slider; only each row's first slider gets a random
      // range, 80 plus 100 per row.
      s.SetValue(float(120 + 300 * row + 150 * i));
      if (i == 0)
        s.SetRandom(float(80 + 100 * row));
    }
    const float scale[] = {-100, 0, 100};
    auto& dial = panel.Add<TQvlGuiStitchedDial>();
    dial.SetPos(505, 22);
    dial.ImageList = &Dials;
    dial.ImageIndex = 1;
    dial.SetMin(-100);
    dial.SetMax(100);
    // Across the three rows, the centred dial shows -100, 0 and 100, and the second dial shows 20,
    // 80 and 140.
    dial.SetValue(scale[row]);
    auto& dial2 = panel.Add<TQvlGuiStitchedDial>();
    dial2.SetPos(575, 22);
    dial2.ImageList = &Dials;
    dial2.ImageIndex = 0;
    dial2.SetMin(0);
    dial2.SetMax(200);
    dial2.SetValue(float(60 * row + 20));
  }
};

// For each skin, saves the form with a chord key hovered, then again with the numeric input's menu
// open, and collects the slider value colour of each.
TEST(ControlsSnapshots, EveryControlInEverySkin) {
  test::TSkinGuard guard;
  std::set<uint32_t> sliderColours;
  for (int32_t style = 0; style < kStyleCount; ++style) {
    SelectStyle(style);
    TShowcase show;
    // Hover a key of the chord keyboard (hovering shows no change by design).
    show.Form->HandleMouseMove(show.Chord->ClientToForm({300, 120}));
    const auto path = test::SaveSnapshot(*show.Form, "controls_" + test::SkinFileName(style));
    // A PNG over 10000 bytes is taken as a painted form rather than an empty one.
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
    const TImage image = test::RenderForm(*show.Form);
    // The pixel is 5 in from the top-left of row 0's first slider: main panel at 4, row panel at
    // 60 and 48, slider at 80 and 8.
    sliderColours.insert(PremultipliedPixel(image.Pixel(4 + 60 + 80 + 5, 4 + 48 + 8 + 5)));
    // The numeric input's value menu, open.
    show.Form->HandleMouseMove(show.Input->ClientToForm({10, 10}));
    // A right click on the first input must open its value menu as an overlay on top of the form.
    show.Form->HandleMouseDown(show.Input->ClientToForm({10, 10}), TMouseButton::Right);
    show.Form->HandleMouseUp(show.Input->ClientToForm({10, 10}), TMouseButton::Right);
    ASSERT_NE(show.Form->TopOverlay(), nullptr);
    test::SaveSnapshot(*show.Form, "controls_" + test::SkinFileName(style) + "_menu");
  }
  // Five distinct colours are expected from the skins looped over, so no two of them may share a
  // slider value colour.
  EXPECT_EQ(sliderColours.size(), 5u) << "each skin has its own slider value colour";
}

} // namespace
} // namespace krelto
