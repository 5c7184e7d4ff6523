// The editor link in one process: what a command costs from the editor's call until the engine
// plays with it and the editor has heard back, and what one message costs to decode.
#include "core/InProcessEditorLink.h"
#include "core/KreltoCore.h"
#include "link/LinkMessages.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace krelto;

class TQuietOutput : public IMidiOutput {
 public:
  void Send(const TCoreMidiEvent&) override {}
};

// A parameter edit from the editor: applied on the editor's thread at once, played from the
// next audio block on, and its notice back at the editor's idle. One iteration is the command,
// one 512-frame block and one editor idle.
void BM_ParameterRoundTrip(benchmark::State& state) {
  TSilentCoreHost host;
  TKreltoCore core(host);
  TInProcessEditorLink link(core);
  TQuietOutput output;
  float value = 0;
  for (auto _ : state) {
    value = value >= 1000 ? 0 : value + 1;
    link.Client().SetParameter(ParameterIndex(2, pkStart), value);
    core.Process({true, 0}, {}, 512, output);
    link.Idle();
  }
  if (core.ParameterValue(ParameterIndex(2, pkStart)) != value)
    state.SkipWithError("the edit did not reach the core");
  state.SetLabel("command, 1 block, idle");
}
BENCHMARK(BM_ParameterRoundTrip)->Unit(benchmark::kMicrosecond);

// A chord edit: the editor's copy changed, the changed part sent as one edit, the core's whole
// setup sent back.
void BM_ChordEditRoundTrip(benchmark::State& state) {
  TSilentCoreHost host;
  TKreltoCore core(host);
  TInProcessEditorLink link(core);
  int32_t note = 0;
  for (auto _ : state) {
    note = (note + 1) % 12;
    {
      auto edit = link.Client().EditSetup();
      TChordNotes& chord = edit.Setup().Triggers[0].ChordNotes;
      chord.Clear();
      chord.Append(note, 0);
      chord.Append(note + 4, 1);
      chord.Append(note + 7, 2);
    }
    link.Idle();
  }
  state.SetLabel("edit, idle");
}
BENCHMARK(BM_ChordEditRoundTrip)->Unit(benchmark::kMicrosecond);

// What an audio thread pays to read one small command (an LV2 DSP reading the editor's port).
void BM_DecodeParameterCommand(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  AppendLinkMessage(ParameterMessage(TLinkKind::ParameterSet, 7, 250), bytes);
  for (auto _ : state)
    benchmark::DoNotOptimize(DecodeLinkMessage(bytes));
}
BENCHMARK(BM_DecodeParameterCommand);

} // namespace

BENCHMARK_MAIN();
