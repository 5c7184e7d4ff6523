// Saving and loading the whole state through the module, as a host project save/load does.
#include "core/QvlChunk.h"
#include "plugin/Plugin.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace krelto;
using namespace krelto::vst;

// Answers only the version query and returns 0 for every other opcode.
VstIntPtr Host(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

// With full false the fresh setup stays. With full true, trigger t gets root t and seven notes t +
// 3n at positions n % 5. The first 30 parameter display names map to CC 20 to 49, and parameters 0
// to 29 are set to 7, 14 ... 210.
struct TPlugin {
  explicit TPlugin(bool full) {
    const auto root = std::filesystem::temp_directory_path() / "krelto-bench-data";
    ::setenv("KRELTO_DATA_ROOT", root.c_str(), 1);
    effect = CreatePluginEffect(&Host);
    module = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(effect));
    if (!full)
      return;
    {
      // The edit object lives only inside these braces, so it is gone before the parameters are
      // set.
      auto edit = module->Core().EditSetup();
      for (int t = 0; t < 12; ++t) {
        TTriggerItem& trigger = edit.Setup().Triggers[t];
        trigger.RootNote = t;
        trigger.SetChordID("maj7#11");
        for (int n = 0; n < 7; ++n)
          trigger.ChordNotes.AddNote(t + 3 * n, false).SetNotePosition(n % 5);
      }
      for (int i = 0; i < 30; ++i)
        edit.MidiCCList().SetMapping(
            module->ParameterProperties[static_cast<size_t>(i)].DisplayName, 20 + i);
    }
    for (int i = 0; i < 30; ++i)
      module->Core().SetParameterAutomated(i, 7.0f * (i + 1));
  }
  ~TPlugin() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0); }
  AEffect* effect;
  TVSTPlugin* module;
};

void BM_SaveState(benchmark::State& state) {
  // Arg 0 saves the default setup and Arg 1 the full one.
  TPlugin plugin(state.range(0) != 0);
  void* data = nullptr;
  for (auto _ : state)
    benchmark::DoNotOptimize(plugin.effect->dispatcher(plugin.effect, effGetChunk, 1, 0, &data, 0));
  state.SetLabel(state.range(0) ? "full setup" : "default setup");
}
BENCHMARK(BM_SaveState)->Arg(0)->Arg(1);

void BM_LoadState(benchmark::State& state) {
  TPlugin source(state.range(0) != 0);
  void* data = nullptr;
  const auto size = source.effect->dispatcher(source.effect, effGetChunk, 1, 0, &data, 0);
  // The chunk is copied out before the target exists. Each iteration loads the same bytes into a
  // target that began with the default setup.
  const std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  TPlugin target(false);
  for (auto _ : state)
    target.effect->dispatcher(target.effect, effSetChunk, 1, size,
                              const_cast<uint8_t*>(chunk.data()), 0);
  state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(BM_LoadState)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
