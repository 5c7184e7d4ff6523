// Cost of one audio block while twelve 7-note chords with random delays are held and released.
#include "scenarios/ChordBlocks.h"

#include <benchmark/benchmark.h>

namespace {

using namespace krelto;
using krelto::bench::TChordBlocks;

// A press and release cycle of 120 blocks (about 1.4 s at 44.1 kHz): every block is measured,
// quiet ones and busy ones alike, as a host would run them.
void BM_BlockWithTwelveHeldChords(benchmark::State& state) {
  TChordBlocks bench;
  int phase = 0;
  for (auto _ : state) {
    bench.Block(phase);
    phase = (phase + 1) % TChordBlocks::kCycleBlocks;
  }
  state.SetLabel("512 frames @ 44.1 kHz");
}
BENCHMARK(BM_BlockWithTwelveHeldChords);

// Only the blocks that carry the 84 note-ons and their scheduling.
void BM_PressTwelveChords(benchmark::State& state) {
  TChordBlocks bench;
  for (auto _ : state) {
    bench.Block(0);
    state.PauseTiming();
    for (int i = 1; i < TChordBlocks::kCycleBlocks; ++i)
      bench.Block(i);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PressTwelveChords);

} // namespace

BENCHMARK_MAIN();
