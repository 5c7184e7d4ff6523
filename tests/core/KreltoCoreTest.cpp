// The core on its own, as a new format adapter drives it: its own MIDI and transport types in,
// its output interface out, a host that records what it is told. No plugin format is linked.
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace krelto;
using namespace krelto::test;

namespace {

TEST(CoreEngine, StrumTimesTable) {
  struct TCase {
    const char* What;
    float SampleRate;
    int StartMs[3];
    bool Relative;
    int64_t ExpectedSample[3];
  } cases[] = {
      {"absolute at 44.1 kHz", 44100, {0, 100, 200}, false, {0, 4410, 8820}},
      {"relative accumulates", 44100, {100, 100, 100}, true, {4410, 8820, 13230}},
      {"absolute at 48 kHz", 48000, {0, 250, 1000}, false, {0, 12000, 48000}},
  };
  for (const TCase& c : cases) {
    TCoreFixture f;
    f.Core.SetSampleRate(c.SampleRate);
    f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
    for (int p = 0; p < 3; ++p)
      f.Core.SetParameterAutomated(ParameterIndex(p, pkStart), static_cast<float>(c.StartMs[p]));
    f.Core.NoteSetup().RelativeTiming = c.Relative;
    const auto out = Play(f, {{0, kOn, 60, 100}}, {}, 60000, 512);
    ASSERT_EQ(out.size(), 3u) << c.What;
    const int notes[3] = {60, 64, 67};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(out[i].Time, c.ExpectedSample[i]) << c.What << " note " << i;
      EXPECT_EQ(out[i].Event, (TCoreMidiEvent{out[i].Event.Delta, kOn, uint8_t(notes[i]), 100}))
          << c.What;
    }
  }
}

// Short presses, overlapping strummed chords that share notes, a controller, a transport stop, a
// start and a loop jump back: every block size hears the same performance.
TEST(CoreEngine, AnyBlockSizePlaysTheSame) {
  const std::vector<TInput> input = {
      {100, kOn, 60, 100},  {2000, kOn, 64, 90},  {2500, 0xB0, 1, 64},  {3000, kOff, 60, 0},
      {9000, kOff, 64, 0},  {12000, kOn, 62, 80}, {12001, kOff, 62, 0}, {20000, kOn, 36, 70},
      {20480, kOn, 67, 99}, {26000, kOff, 36, 0}, {30000, kOff, 67, 0},
  };
  // 0: playing from 0; 16384: stopped; 24576: playing from 100000; 28672: jumped back to 1000.
  const std::vector<TTransportFrom> transport = {
      {0, true, 0}, {16384, false, 0}, {24576, true, 100000}, {28672, true, 1000}};
  std::vector<TTimed> reference;
  for (int32_t block : {4096, 1, 7, 64, 512, 1000}) {
    TCoreFixture f;
    f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
    f.SetChord(4, 4, {{4, 0}, {7, 1}, {11, 2}});
    f.SetChord(7, 7, {{7, 0}, {11, 1}, {14, 2}});
    f.Core.SetParameterAutomated(ParameterIndex(1, pkStart), 30);
    f.Core.SetParameterAutomated(ParameterIndex(2, pkStart), 60);
    f.Core.SetParameterAutomated(ParameterIndex(2, pkEnd), 80);
    {
      auto edit = f.Core.EditSetup();
      edit.Setup().OctaveRangeFrom = 4; // note 36 passes through
    }
    const auto out = Play(f, input, transport, 40960, block);
    if (reference.empty()) {
      reference = out;
      ASSERT_GT(reference.size(), 20u);
      continue;
    }
    ASSERT_EQ(out.size(), reference.size()) << "block " << block;
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], reference[i]) << "block " << block << ", event " << i;
  }
}

TEST(CoreEngine, SuspendEndsWhatSoundsInTheNextBlock) {
  TCoreFixture f;
  f.SetChord(0, 0, {{0, 0}, {4, 0}});
  {
    auto edit = f.Core.EditSetup();
    edit.Setup().OctaveRangeFrom = 4; // note 24 passes through
  }
  TRecordingOutput output;
  std::vector<TCoreMidiEvent> in = {{10, kOn, 60, 100}, {20, kOn, 24, 100}};
  f.Core.Process({false, 0}, in, 64, output);
  ASSERT_EQ(output.Block.size(), 3u); // the chord and the pass-through note 24
  f.Core.Suspend();
  output.Block.clear();
  f.Core.Process({false, 0}, {}, 64, output);
  std::vector<uint8_t> ended;
  for (const TCoreMidiEvent& e : output.Block) {
    EXPECT_EQ(e.Status, kOff);
    EXPECT_EQ(e.Delta, 0);
    ended.push_back(e.Data1);
  }
  std::sort(ended.begin(), ended.end());
  EXPECT_EQ(ended, (std::vector<uint8_t>{24, 60, 64}));
}

TEST(CoreHost, NoticesOfAnEditReachTheHostAfterIt) {
  TCoreFixture f;
  f.Host.Notices.clear();
  {
    auto edit = f.Core.EditSetup();
    f.Core.SetParameterAutomated(ParameterIndex(0, pkStart), 250);
    f.Core.SetParameterAutomated(ParameterIndex(1, pkVelocityScale), -40);
    EXPECT_TRUE(f.Host.Notices.empty()) << "held while the setup is locked";
  }
  EXPECT_EQ(f.Host.Notices, (std::vector<TNotice>{{ParameterIndex(0, pkStart), 250},
                                                  {ParameterIndex(1, pkVelocityScale), -40}}));
  // A value the host set itself is not sent back to it.
  f.Host.Notices.clear();
  f.Core.SetParameterFromHost(ParameterIndex(2, pkEnd), 10);
  EXPECT_TRUE(f.Host.Notices.empty());
  EXPECT_EQ(f.Core.ParameterValue(ParameterIndex(2, pkEnd)), 10);
  EXPECT_EQ(f.Core.DisplayParameter(ParameterIndex(1, pkVelocityScale)), "\u221240%");
  f.Core.BeginEdit(3);
  f.Core.EndEdit(3);
  f.Core.BeginEdit(kParameterCount); // no such parameter: the host hears nothing
  EXPECT_EQ(f.Host.Gestures, (std::vector<int32_t>{3, -4}));
}

TEST(CoreState, SavedStateLoadsWholeIntoAnotherCore) {
  std::vector<uint8_t> saved;
  {
    TCoreFixture f;
    f.SetChord(5, 5, {{5, 0}, {9, 3}, {12, 4}});
    f.Core.SetParameterAutomated(ParameterIndex(3, pkEndRandom), 120);
    {
      auto edit = f.Core.EditSetup();
      edit.MidiCCList().SetMapping(ParameterName(3, pkEndRandom), 21);
    }
    f.Core.SaveState(saved);
  }
  TCoreFixture g;
  ASSERT_TRUE(g.Core.LoadState(saved));
  std::vector<uint8_t> again;
  g.Core.SaveState(again);
  EXPECT_EQ(again, saved);
  EXPECT_EQ(g.Core.ParameterValue(ParameterIndex(3, pkEndRandom)), 120);
  // The loaded CC mapping drives its parameter from the audio side.
  TRecordingOutput output;
  std::vector<TCoreMidiEvent> cc = {{0, 0xB0, 21, 127}};
  g.Core.Process({}, cc, 64, output);
  EXPECT_EQ(g.Core.ParameterValue(ParameterIndex(3, pkEndRandom)), 1000);
}

} // namespace
