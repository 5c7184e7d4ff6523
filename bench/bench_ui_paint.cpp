// Full repaint of an editor-sized form (936 x 508) holding about a hundred controls, into the
// image surface the X11 window blits from. Goal: under 5 ms.
#include "Units/QvlSkins.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Panel.h"
#include "ui/SpeedButton.h"
#include "ui/Styles.h"

#include <benchmark/benchmark.h>

namespace {

using namespace krelto;

constexpr int kFormWidth = 936;
constexpr int kFormHeight = 508;
constexpr int kTileSize = 16;
constexpr int kRows = 5;

// Returns the form whose OnPaint holds the caller's tile by reference, so the tile must outlive
// the form; BM_FullRepaint declares the tile first, so it is destroyed after the form.
std::unique_ptr<TForm> BuildEditorSizedForm(TImage& tile) {
  auto form = std::make_unique<TForm>(kFormWidth, kFormHeight);
  form->SetFont(MakeFont("Segoe UI", 12, true));
  // The background is tiled over the clip rectangle only, so each PaintArea call redraws just the
  // area it is given.
  form->OnPaint = [&tile](TCanvas& canvas, const TRect& clip) { canvas.TileImage(tile, clip); };
  auto& heading = form->Add<TPanel>();
  heading.SetBounds(0, 0, kFormWidth, 41);
  heading.Add<TSpeedButton>().SetBounds(6, 8, 26, 26);
  heading.Add<TLabel>("Krelto").SetPos(40, 9);
  heading.Add<TSpeedButton>("Init Preset").SetBounds(321, 8, 287, 26);
  auto& info = heading.Add<TPanel>();
  info.SetBounds(632, 8, 297, 26);
  info.Add<TLabel>("E3 => E3 - G3 - B3").SetPos(6, 6);
  auto& main = form->Add<TPanel>();
  main.SetBounds(3, 45, 930, 460);
  main.Alpha = 225;
  main.Add<TSpeedButton>("Chord Setup").SetBounds(12, 13, 141, 33);
  main.Add<TSpeedButton>("Timing / Velocity").SetBounds(159, 13, 141, 33);
  // Five note rows of the timing page: a group panel with labels, values, buttons and boxes.
  for (int r = 0; r < kRows; ++r) {
    auto& row = main.Add<TPanel>();
    // Rows start at y 58 and step 64 while being 58 high, leaving 6 px between rows; the fifth row
    // spans 314 to 372, above the edit at 390 and the list at 380.
    row.SetBounds(12, 58 + r * 64, 906, 58);
    row.Alpha = 50;
    row.BorderRadius = 1;
    row.Add<TLabel>("Note" + std::to_string(r + 1)).SetPos(8, 20);
    // Four columns 200 px apart: the value buttons sit at x 80, 280, 480 and 680 and read 0, 250,
    // 500 and 750 ms, and each percent label starts 5 px past its 150 px button (80 + 150 = 230,
    // label at 235).
    for (int c = 0; c < 4; ++c) {
      row.Add<TLabel>(c % 2 ? "End" : "Start").SetPos(80 + c * 200, 4);
      auto& value = row.Add<TSpeedButton>(std::to_string(250 * c) + " ms");
      value.SetBounds(80 + c * 200, 24, 150, 24);
      row.Add<TLabel>("\u2212" + std::to_string(c * 10) + " %").SetPos(235 + c * 200, 28);
    }
    row.Add<TCheckBox>().SetBounds(880, 20, 20, 20);
    // Three labels right to left at x 840, 820 and 800, left of the check box at 880.
    for (int k = 0; k < 3; ++k)
      row.Add<TLabel>("+" + std::to_string(k)).SetPos(840 - k * 20, 4);
  }
  auto& edit = main.Add<TEdit>();
  edit.SetBounds(12, 390, 200, 23);
  edit.SetText("Am7 add9");
  auto& list = main.Add<TListBox>();
  list.SetBounds(230, 380, 400, 70);
  list.SetColumns(3);
  list.SetItemHeight(20);
  for (int i = 0; i < 9; ++i)
    list.AddItem("Preset " + std::to_string(i));
  main.Add<TButton>("OK").SetBounds(740, 420, 80, 26);
  main.Add<TButton>("Cancel").SetBounds(830, 420, 80, 26);
  return form;
}

int CountControls(const TControl& c) {
  // Counts the control itself plus every descendant reached through Children().
  int n = 1;
  for (auto& k : c.Children())
    n += CountControls(*k);
  return n;
}

void BM_FullRepaint(benchmark::State& state) {
  SelectStyle(kDefaultStyle); // Carbon
  TImage tile(kTileSize, kTileSize);
  // Each grey level is (x*3 + y*5) % 53, so it stays in 0..52; for x = y = 15 that is 120 % 53 =
  // 14.
  for (int y = 0; y < kTileSize; ++y)
    for (int x = 0; x < kTileSize; ++x)
      tile.SetPixel(x, y,
                    Rgb(uint8_t((x * 3 + y * 5) % 53), uint8_t((x * 3 + y * 5) % 53),
                        uint8_t((x * 3 + y * 5) % 53)));
  auto form = BuildEditorSizedForm(tile);
  TImage image(kFormWidth, kFormHeight);
  const auto canvas = CreateImageCanvas(image);
  form->PaintArea(*canvas, form->ClientRect()); // shapes every text once, as the first paint does
  for (auto _ : state) {
    form->PaintArea(*canvas, form->ClientRect());
    benchmark::DoNotOptimize(image.Data());
  }
  // Subtracting 1 leaves the form itself out of the count.
  state.counters["controls"] = CountControls(*form) - 1;
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
