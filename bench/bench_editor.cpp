// The chord editor's speed as a user feels it. Goals: opening the editor (window creation to its
// first paint) under 50 ms; the repaint after pinning one chord key under 2 ms.
// BM_OpenEditorForm: the form made, shown and painted whole into the image the window blits
// (what a host's effEditOpen and first effEditIdle cost without the X server's share).
// BM_OpenEditorWindow: the same through the dispatcher into a real X window, when $DISPLAY is set.
// BM_PinChordKey: a click that pins (or unpins) a chord key, and the repaint of what it changed.
#include "core/InProcessEditorLink.h"
#include "controls/QvlGuiMidiKeys.h"
#include "editor/EditorFactory.h"
#include "plugin/Plugin.h"
#include "ui/Canvas.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace krelto;
using namespace krelto::vst;

VstIntPtr Host(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

// A module as a host gets it, with its data in a folder of its own (the editor writes its
// template libraries there the first time).
struct TModule {
  TModule() {
    static const std::string root = [] {
      const auto path = std::filesystem::temp_directory_path() /
                        ("krelto-bench-editor-" + std::to_string(::getpid()));
      std::filesystem::create_directories(path);
      return path.string();
    }();
    ::setenv("KRELTO_DATA_ROOT", root.c_str(), 1);
    TVSTPlugin::DefaultEditorFormClass = KreltoEditorFormClass();
    Effect = CreatePluginEffect(&Host);
    Module = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(Effect));
  }
  ~TModule() { Effect->dispatcher(Effect, effClose, 0, 0, nullptr, 0); }
  AEffect* Effect;
  TVSTPlugin* Module;
};

void BM_OpenEditorForm(benchmark::State& state) {
  TModule m;
  TImage image(kEditorWidth, kEditorHeight);
  const auto canvas = CreateImageCanvas(image);
  for (auto _ : state) {
    TInProcessEditorLink link(m.Module->Core());
    auto form = CreateEditorForm(link.Client());
    form->FormShow();
    form->PaintArea(*canvas, form->TakeDirty());
    benchmark::DoNotOptimize(image.Data());
  }
}
BENCHMARK(BM_OpenEditorForm)->Unit(benchmark::kMillisecond);

void BM_OpenEditorWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  Display* host = display ? XOpenDisplay(display) : nullptr;
  if (!host) {
    state.SkipWithError("no X display");
    for (auto _ : state) {
    }
    return;
  }
  const Window parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, kEditorWidth,
                                            kEditorHeight, 0, 0, 0);
  XMapWindow(host, parent);
  XSync(host, False);
  TModule m;
  for (auto _ : state) {
    m.Effect->dispatcher(m.Effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent), 0);
    m.Effect->dispatcher(m.Effect, effEditIdle, 0, 0, nullptr, 0); // the first paint
    state.PauseTiming();
    m.Effect->dispatcher(m.Effect, effEditClose, 0, 0, nullptr, 0);
    state.ResumeTiming();
  }
  XDestroyWindow(host, parent);
  XCloseDisplay(host);
}
BENCHMARK(BM_OpenEditorWindow)->Unit(benchmark::kMillisecond);

void BM_PinChordKey(benchmark::State& state) {
  TModule m;
  TInProcessEditorLink link(m.Module->Core());
  auto form = CreateEditorForm(link.Client());
  form->FormShow();
  TImage image(kEditorWidth, kEditorHeight);
  const auto canvas = CreateImageCanvas(image);
  form->PaintArea(*canvas, form->TakeDirty());
  // Chord key 31 (G above the trigger's C), low on the key where no black key lies.
  const TGuiKeyArea& key = form->MidiKeysChord->Key(31).Area;
  const TPoint point =
      form->MidiKeysChord->ClientToForm({(key.Left + key.Right) / 2, key.Bottom - 10});
  for (auto _ : state) {
    form->HandleMouseDown(point, TMouseButton::Left);
    form->HandleMouseUp(point, TMouseButton::Left);
    form->PaintArea(*canvas, form->TakeDirty());
    benchmark::DoNotOptimize(image.Data());
  }
}
BENCHMARK(BM_PinChordKey)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
