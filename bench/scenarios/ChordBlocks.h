#pragma once
// The engine's busiest steady work, as the benchmarks and the timing program measure it: one
// audio block of 512 frames while twelve 7-note chords with random delays are pressed, held and
// released, cycling every 120 blocks (about 1.4 s at 44.1 kHz).
//
// Thread rules: one scenario per thread (the host callback's time info is per thread).
#include "plugin/Plugin.h"

#include <array>

namespace krelto::bench {

using namespace krelto::vst;

inline thread_local VstTimeInfo GTime{};
inline VstIntPtr Host(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
  if (opcode == audioMasterVersion)
    return kVstVersion;
  if (opcode == audioMasterGetTime)
    return reinterpret_cast<VstIntPtr>(&GTime);
  return 0;
}

struct TChordBlocks {
  TChordBlocks() {
    effect = CreatePluginEffect(&Host);
    auto* module = &dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(effect))->Core();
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
  ~TChordBlocks() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0); }

  void Block(int phase) {
    if (phase == 0 || phase == kCycleBlocks / 2) {
      for (auto& e : notes)
        e.midiData[0] = static_cast<char>(phase == 0 ? 0x90 : 0x80);
      list.numEvents = 12;
      effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0);
    }
    effect->processReplacing(effect, nullptr, outputs, kFrames);
    GTime.samplePos += kFrames;
  }

  static constexpr int kFrames = 512;
  static constexpr int kCycleBlocks = 120; // press at block 0, release at block 60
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

} // namespace krelto::bench
