// krelto-timing: times what the benchmarks time, where Google Benchmark is not at hand (the
// Windows build, which runs under Wine) and so that two systems can be set side by side on the
// same measurements (bench/timing/compare_wine.sh):
//   engine block   one 512-frame block of the twelve-chord cycle (scenarios/ChordBlocks.h)
//   full repaint   the chord editor's whole window, 936 x 508, painted into its back buffer
// Each figure is the median of several runs of many repetitions, in microseconds per operation.
//
//   krelto-timing [--runs N]
#include "core/InProcessEditorLink.h"
#include "Units/QvlEnvironment.h"
#include "Units/QvlFiles.h"
#include "scenarios/ChordBlocks.h"

#if KRELTO_TIMING_EDITOR
#include "editor/EditorFactory.h"
#include "ui/Canvas.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace krelto;
using TClock = std::chrono::steady_clock;

constexpr int kDefaultRuns = 7;
constexpr int kEngineBlocksPerRun = 20 * bench::TChordBlocks::kCycleBlocks;
constexpr int kRepaintsPerRun = 20;

// Median over `runs` runs of the time per repetition, in microseconds.
double MedianMicroseconds(int runs, int repetitions, const std::function<void(int)>& step) {
  std::vector<double> perRun;
  for (int run = 0; run <= runs; ++run) { // run 0 warms caches and fonts up and is not counted
    const auto start = TClock::now();
    for (int i = 0; i < repetitions; ++i)
      step(i);
    const std::chrono::duration<double, std::micro> took = TClock::now() - start;
    if (run > 0)
      perRun.push_back(took.count() / repetitions);
  }
  std::sort(perRun.begin(), perRun.end());
  return perRun[perRun.size() / 2];
}

double EngineBlock(int runs) {
  bench::TChordBlocks blocks;
  return MedianMicroseconds(runs, kEngineBlocksPerRun,
                            [&](int i) { blocks.Block(i % bench::TChordBlocks::kCycleBlocks); });
}

#if KRELTO_TIMING_EDITOR
vst::VstIntPtr EditorHost(vst::AEffect*, int32_t opcode, int32_t, vst::VstIntPtr, void*, float) {
  return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

double FullRepaint(int runs) {
  // The editor writes its template libraries into the data folder the first time: a folder of
  // its own, removed afterwards.
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("krelto-timing-" + std::to_string(CurrentProcessId()));
  std::filesystem::create_directories(root);
  SetEnvironmentText("KRELTO_DATA_ROOT", PathToUtf8(root));
  TVSTPlugin::DefaultEditorFormClass = KreltoEditorFormClass();
  vst::AEffect* effect = CreatePluginEffect(&EditorHost);
  auto* module = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(effect));
  double result = 0;
  {
    TInProcessEditorLink link(module->Core());
    auto form = CreateEditorForm(link.Client());
    form->FormShow();
    TImage image(form->Width(), form->Height());
    const auto canvas = CreateImageCanvas(image);
    result = MedianMicroseconds(runs, kRepaintsPerRun, [&](int) {
      form->InvalidateFormRect(form->ClientRect());
      form->PaintArea(*canvas, form->TakeDirty());
    });
  }
  effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return result;
}
#endif

} // namespace

int main(int argc, char** argv) {
  int runs = kDefaultRuns;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: krelto-timing [--runs N]\n");
      return 1;
    }
  }
  std::printf("engine block (12 held chords, 512 frames)   %10.2f us\n", EngineBlock(runs));
#if KRELTO_TIMING_EDITOR
  std::printf("full repaint (chord editor, 936 x 508)      %10.2f us\n", FullRepaint(runs));
#endif
  return 0;
}
