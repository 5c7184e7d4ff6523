// Cost of one audio block while twelve 7-note chords with random delays are held and released.
#include "plugin/Plugin.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace krelto;
using namespace krelto::vst;

VstTimeInfo GTime{};
VstIntPtr Host(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
  if (opcode == audioMasterVersion)
    return kVstVersion;
  if (opcode == audioMasterGetTime)
    return reinterpret_cast<VstIntPtr>(&GTime);
  return 0;
}

struct TChordBench {
  TChordBench() {
    effect = CreatePluginEffect(&Host);
    auto* module = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(effect));
    {
      auto edit = module->EditSetup();
      for (int t = 0; t < 12; ++t) {
        TTriggerItem& trigger = edit.Setup().Triggers[t];
        trigger.RootNote = t;
        for (int n = 0; n < 7; ++n)
          trigger.ChordNotes.AddNote(t + 4 * n, false).SetNotePosition(n % 5);
      }
    }
    for (int p = 0; p < kNotePositionCount; ++p) {
      module->SetParameterByName(ParameterName(p, pkStart), 20.0f * (p + 1));
      module->SetParameterByName(ParameterName(p, pkStartRandom), 200);
      module->SetParameterByName(ParameterName(p, pkEndRandom), 300);
      module->SetParameterByName(ParameterName(p, pkVelocityRandom), 50);
    }
    for (int t = 0; t < 12; ++t) {
      VstMidiEvent& e = notes[static_cast<size_t>(t)];
      e.type = kVstMidiType;
      e.byteSize = kMidiEventByteSize;
      e.deltaFrames = t * 13;
      e.midiData[1] = static_cast<char>(48 + t);
      e.midiData[2] = 100;
      list.events[t] = reinterpret_cast<VstEvent*>(&e);
    }
    GTime.flags = kVstTransportPlaying;
    GTime.samplePos = 0;
  }
  ~TChordBench() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0); }

  void Block(int phase) {
    if (phase == 0 || phase == 60) {
      for (auto& e : notes)
        e.midiData[0] = static_cast<char>(phase == 0 ? 0x90 : 0x80);
      list.numEvents = 12;
      effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0);
    }
    effect->processReplacing(effect, nullptr, outputs, kFrames);
    GTime.samplePos += kFrames;
  }

  static constexpr int kFrames = 512;
  AEffect* effect = nullptr;
  std::array<float, kFrames> left{}, right{};
  float* outputs[2] = {left.data(), right.data()};
  std::array<VstMidiEvent, 12> notes{};
  struct {
    int32_t numEvents;
    VstIntPtr reserved;
    VstEvent* events[12];
  } list{};
};

// A press and release cycle of 120 blocks (about 1.4 s at 44.1 kHz): every block is measured,
// quiet ones and busy ones alike, as a host would run them.
void BM_BlockWithTwelveHeldChords(benchmark::State& state) {
  TChordBench bench;
  int phase = 0;
  for (auto _ : state) {
    bench.Block(phase);
    phase = (phase + 1) % 120;
  }
  state.SetLabel("512 frames @ 44.1 kHz");
}
BENCHMARK(BM_BlockWithTwelveHeldChords);

// Only the blocks that carry the 84 note-ons and their scheduling.
void BM_PressTwelveChords(benchmark::State& state) {
  TChordBench bench;
  for (auto _ : state) {
    bench.Block(0);
    state.PauseTiming();
    for (int i = 1; i < 120; ++i)
      bench.Block(i);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PressTwelveChords);

} // namespace

BENCHMARK_MAIN();
