// The VST3 module next to the VST 2.x library, in one run, each loaded from the files this build
// made as hosts load them (ours: tests/vst3's host and the tools' VST host).
//
// BM_*_LoadAndInstantiate: load the module, make one instance ready to process (VST3: factory,
//   createInstance, initialize, setupProcessing, setActive; VST 2.x: VSTPluginMain, effOpen,
//   effMainsChanged), then take it down and unload. In one process, so after the first round the
//   system has the files cached: the cost of a host's second look, not of a cold start
//   (bench_library measures those for VST 2.x).
// BM_*_Instantiate: the same with the module loaded once: one more instance.
// BM_*_ProcessBlock/<frames>: one block with a chord pressed or released every eighth block and
//   the transport playing: the steady cost per block on the audio thread.
#include "host/HostedPlugin.h"
#include "host/PluginLibrary.h"
#include "vst3/Vst3TestHost.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <filesystem>

namespace {

using namespace krelto;
using namespace krelto::vst3test;

const std::filesystem::path kBundle = KRELTO_VST3_BUNDLE;

void UseScratchDataRoot() {
  static const bool set = [] {
    const auto root = std::filesystem::temp_directory_path() / "krelto-bench-data";
    ::setenv("KRELTO_DATA_ROOT", root.c_str(), 1);
    return true;
  }();
  (void)set;
}

const void* KreltoClass(TVst3Module& module) {
  static PClassInfo info{};
  module.Factory().getClassInfo(0, &info);
  return info.cid;
}

void BM_Vst3_LoadAndInstantiate(benchmark::State& state) {
  UseScratchDataRoot();
  for (auto _ : state) {
    TVst3Module module(kBundle);
    TVst3Instance instance(module, KreltoClass(module));
    instance.Activate(44100, 512);
    benchmark::DoNotOptimize(instance.Processor);
  }
}
BENCHMARK(BM_Vst3_LoadAndInstantiate)->Unit(benchmark::kMillisecond);

void BM_Vst2_LoadAndInstantiate(benchmark::State& state) {
  UseScratchDataRoot();
  for (auto _ : state) {
    // As the VST3 host loads its module: unloaded again at the end (the tools' host keeps its
    // library loaded for good, which would hide the load).
    void* handle = dlopen(KRELTO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      state.SkipWithError(dlerror());
      break;
    }
    {
      host::THostedPlugin plugin(
          reinterpret_cast<host::THostedPlugin::TEntry>(dlsym(handle, "VSTPluginMain")));
      plugin.Dispatch(vst::effMainsChanged, 0, 1);
      benchmark::DoNotOptimize(plugin.Effect());
    }
    dlclose(handle);
  }
}
BENCHMARK(BM_Vst2_LoadAndInstantiate)->Unit(benchmark::kMillisecond);

void BM_Vst3_Instantiate(benchmark::State& state) {
  UseScratchDataRoot();
  TVst3Module module(kBundle);
  for (auto _ : state) {
    TVst3Instance instance(module, KreltoClass(module));
    instance.Activate(44100, 512);
    benchmark::DoNotOptimize(instance.Processor);
  }
}
BENCHMARK(BM_Vst3_Instantiate)->Unit(benchmark::kMicrosecond);

void BM_Vst2_Instantiate(benchmark::State& state) {
  UseScratchDataRoot();
  host::TPluginLibrary library(KRELTO_PLUGIN_PATH);
  for (auto _ : state) {
    host::THostedPlugin plugin(library.Entry);
    plugin.Dispatch(vst::effMainsChanged, 0, 1);
    benchmark::DoNotOptimize(plugin.Effect());
  }
}
BENCHMARK(BM_Vst2_Instantiate)->Unit(benchmark::kMicrosecond);

constexpr int kChordEvery = 8;
constexpr uint8_t kChordKeys[] = {60, 64, 67};

void BM_Vst3_ProcessBlock(benchmark::State& state) {
  UseScratchDataRoot();
  const auto frames = static_cast<int32>(state.range(0));
  TVst3Module module(kBundle);
  TVst3Instance instance(module, KreltoClass(module));
  instance.Activate(44100, frames);
  instance.Context.state = ProcessContext::kPlaying;
  int64_t block = 0;
  for (auto _ : state) {
    if (block % kChordEvery == 0 || block % kChordEvery == kChordEvery / 2)
      for (const uint8_t key : kChordKeys) {
        Event e{};
        const bool on = block % kChordEvery == 0;
        e.type = on ? Event::kNoteOnEvent : Event::kNoteOffEvent;
        if (on)
          e.noteOn = {0, key, 0, 0.8f, 0, -1};
        else
          e.noteOff = {0, key, 0, -1, 0};
        instance.InputEvents.Events.push_back(e);
      }
    instance.Process(frames);
    instance.Context.projectTimeSamples += frames;
    instance.OutputEvents.Events.clear();
    ++block;
  }
}
BENCHMARK(BM_Vst3_ProcessBlock)->Arg(64)->Arg(512);

void BM_Vst2_ProcessBlock(benchmark::State& state) {
  UseScratchDataRoot();
  const auto frames = static_cast<int32_t>(state.range(0));
  host::TPluginLibrary library(KRELTO_PLUGIN_PATH);
  host::THostedPlugin plugin(library.Entry);
  plugin.Dispatch(vst::effMainsChanged, 0, 1);
  int64_t block = 0;
  std::vector<host::TMidiMessage> midi;
  for (auto _ : state) {
    midi.clear();
    if (block % kChordEvery == 0 || block % kChordEvery == kChordEvery / 2)
      for (const uint8_t key : kChordKeys)
        midi.push_back({static_cast<uint8_t>(block % kChordEvery == 0 ? 0x90 : 0x80), key,
                        static_cast<uint8_t>(block % kChordEvery == 0 ? 100 : 0), 0});
    plugin.Block(frames, midi);
    plugin.TakeOutput();
    ++block;
  }
}
BENCHMARK(BM_Vst2_ProcessBlock)->Arg(64)->Arg(512);

} // namespace

BENCHMARK_MAIN();
