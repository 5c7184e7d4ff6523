// The editor's Timing / Velocity page, in the Carbon skin, painted into the image surface the X11
// window blits from.
// - BM_TimingPanelFullRepaint: the whole page (background, main panel, five rows of two sliders
//   and two dials, the three boxes). Goal: under 3 ms.
// - BM_TimingPanelDragStep: one step of a slider drag as a host meets it: the mouse move (the
//   slider's value goes to its parameter, the info line follows), the editor idle's refresh of
//   every control from the parameters, and the repaint of what changed. Goal: under 0.5 ms.
#include "core/InProcessEditorLink.h"
#include "Units/QvlSkins.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlSlider.h"
#include "Units/QvlDataFolders.h"
#include "editor/EditorFactory.h"
#include "plugin/Plugin.h"
#include "ui/Canvas.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace krelto;

constexpr int kDragStepPx = 3;

vst::VstIntPtr SilentHost(vst::AEffect*, int32_t opcode, int32_t, vst::VstIntPtr, void*, float) {
  return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

// A module with its editor on the timing page, the way a host opens it.
struct TTimingPage {
  vst::AEffect* Effect = nullptr;
  TVSTPlugin* Module = nullptr;
  std::unique_ptr<TInProcessEditorLink> Link;
  std::unique_ptr<TfrmEditor> Editor;

  TTimingPage() {
    // Settings and presets of a folder of its own, never the user's.
    const auto root = std::filesystem::temp_directory_path() / "krelto-bench-data";
    ::setenv(kDataRootVariable, root.c_str(), 1);
    Effect = CreatePluginEffect(&SilentHost);
    Module = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(Effect));
    SelectStyle(kDefaultStyle);
    for (int32_t p = 0; p < kNotePositionCount; ++p) {
      Module->Core().SetParameterByName(ParameterName(p, pkStart), 100.0f * p);
      Module->Core().SetParameterByName(ParameterName(p, pkStartRandom), 150);
      Module->Core().SetParameterByName(ParameterName(p, pkVelocityScale), 20.0f * p - 40);
    }
    Link = std::make_unique<TInProcessEditorLink>(Module->Core());
    Editor = CreateEditorForm(Link->Client());
    Editor->FormShow();
    Editor->btnTimingVelocityPanelClick();
  }
  ~TTimingPage() {
    Editor.reset();
    Link.reset();
    Effect->dispatcher(Effect, vst::effClose, 0, 0, nullptr, 0);
  }
};

void BM_TimingPanelFullRepaint(benchmark::State& state) {
  TTimingPage page;
  TfrmEditor& e = *page.Editor;
  TImage image(e.Width(), e.Height());
  const auto canvas = CreateImageCanvas(image);
  const TRect area = e.panTimingVelocity->FormRect();
  e.PaintArea(*canvas, e.ClientRect()); // shapes every text once, as the first paint does
  for (auto _ : state) {
    e.PaintArea(*canvas, area);
    benchmark::DoNotOptimize(image.Data());
  }
}
BENCHMARK(BM_TimingPanelFullRepaint)->Unit(benchmark::kMillisecond);

void BM_TimingPanelDragStep(benchmark::State& state) {
  TTimingPage page;
  TfrmEditor& e = *page.Editor;
  TImage image(e.Width(), e.Height());
  const auto canvas = CreateImageCanvas(image);
  e.PaintArea(*canvas, e.ClientRect());
  e.TakeDirty();
  const TQvlSlider& slider = *e.sliderNoteEnd[2];
  TPoint p = slider.ClientToForm({slider.Width() / 4, slider.Height() / 2});
  e.HandleMouseMove(p);
  e.HandleMouseDown(p, TMouseButton::Left);
  int direction = kDragStepPx;
  for (auto _ : state) {
    // Back and forth over a hundred pixels, so every step changes the value.
    if (p.X > slider.ClientToForm({slider.Width() * 3 / 4, 0}).X ||
        p.X < slider.ClientToForm({slider.Width() / 4, 0}).X)
      direction = -direction;
    p.X += direction;
    e.HandleMouseMove(p);
    e.UpdateControls();
    for (const TRect& dirty : e.TakeDirtyRects()) // as the X11 window repaints
      e.PaintArea(*canvas, dirty);
    benchmark::DoNotOptimize(image.Data());
  }
  e.HandleMouseUp(p, TMouseButton::Left);
}
BENCHMARK(BM_TimingPanelDragStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
