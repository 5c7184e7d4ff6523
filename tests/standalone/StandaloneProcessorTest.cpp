// One period of the standalone app as a backend runs it: received bytes in, the transport, the
// core, and output in frame order, with panics and output the system could not take.
#include "formats/standalone/StandaloneProcessor.h"
#include "support/AllocationCounter.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace krelto;
using namespace krelto::standalone;
using namespace krelto::test;

namespace {

constexpr float kRate = 48000;
constexpr uint32_t kPeriod = 64;
constexpr uint8_t kCC = 0xB0;

struct TBytes {
  std::vector<uint8_t> Bytes;
  bool Taken;
  TCoreMidiEvent Event;
};

TEST(StandaloneMidi, ReceivedBytesBecomeCoreMessages) {
  const TBytes cases[] = {
      {{0x90, 60, 100}, true, {0, 0x90, 60, 100}},
      {{0x9F, 60, 0}, true, {0, 0x9F, 60, 0}}, // a release spelt as a note-on
      {{0x80, 60, 64}, true, {0, 0x80, 60, 64}},
      {{0xB2, 64, 127}, true, {0, 0xB2, 64, 127}},
      {{0xC3, 5}, true, {0, 0xC3, 5, 0}},
      {{0xD0, 40}, true, {0, 0xD0, 40, 0}},
      {{0xE0, 0, 64}, true, {0, 0xE0, 0, 64}},
      {{0xF0, 0x7E, 0x7F, 0xF7}, false, {}}, // system exclusive
      {{0xF8}, false, {}},                   // clock
      {{0x90, 60}, false, {}},               // cut short
      {{0x3C, 100}, false, {}},              // running status: no status byte
      {{0x90, 0x80, 1}, false, {}},          // a status byte where data belongs
      {{}, false, {}},
  };
  for (const TBytes& c : cases) {
    TCoreMidiEvent event;
    EXPECT_EQ(ToCoreEvent(c.Bytes.data(), c.Bytes.size(), event), c.Taken)
        << "first byte " << (c.Bytes.empty() ? -1 : c.Bytes[0]);
    if (c.Taken) {
      EXPECT_EQ(event, c.Event);
      EXPECT_EQ(MidiMessageSize(event.Status), c.Bytes.size());
    }
  }
}

// A processor over a fixture's core, run period by period as a backend runs it; the output is
// kept on the timeline of frames.
struct TProcessorFixture {
  explicit TProcessorFixture(TTransportMode mode = TTransportMode::Counter)
      : Processor(F.Core, mode) {
    Processor.SetSampleRate(kRate);
    F.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}}); // C: C-E-G, strummed below
    {
      // Triggers from C 60 to B 71; notes outside pass through.
      auto edit = F.Core.EditSetup();
      edit.Setup().OctaveRangeFrom = 5;
      edit.Setup().OctaveRangeTo = 5;
    }
    F.Core.SetParameterAutomated(ParameterIndex(1, pkStart), 10);
    F.Core.SetParameterAutomated(ParameterIndex(2, pkStart), 20);
  }

  // One period; `input` holds frames inside it and bytes.
  void Period(std::vector<std::pair<uint32_t, std::vector<uint8_t>>> input = {},
              const THostTransport* host = nullptr) {
    Processor.BeginPeriod();
    for (const auto& [frame, bytes] : input)
      Processor.AddInput(frame, bytes.data(), bytes.size());
    Processor.Process(kPeriod, host);
    int32_t last = 0;
    for (const TCoreMidiEvent& e : Processor.Output()) {
      EXPECT_GE(e.Delta, last) << "output out of frame order";
      last = e.Delta;
      Out.push_back({Start + e.Delta, e});
    }
    Start += kPeriod;
  }
  std::vector<TTimed> Take() { return std::exchange(Out, {}); }

  TCoreFixture F;
  TStandaloneProcessor Processor;
  int64_t Start = 0;
  std::vector<TTimed> Out;
};

TTimed At(int64_t time, uint8_t status, uint8_t data1, uint8_t data2) {
  return {time, {0, status, data1, data2}};
}

TEST(StandaloneProcessor, ChordNotesLeaveAtTheirFramesAcrossPeriods) {
  TProcessorFixture p;
  p.Period();
  p.Period({{5, {0x90, 60, 100}}}); // frame 69 of the timeline
  while (p.Start < 2048)
    p.Period();
  // 10 and 20 ms at 48 kHz: 480 and 960 frames after the press.
  EXPECT_EQ(p.Take(), (std::vector<TTimed>{At(69, kOn, 60, 100), At(549, kOn, 64, 100),
                                           At(1029, kOn, 67, 100)}));
}

// The same press, then the system's transport stops two periods later. Counting frames, the
// app plays on as krelto-render does; following the system's transport, the stop ends what
// sounds and the note still waiting never starts.
TEST(StandaloneProcessor, TransportIsCountedOrTheSystems) {
  struct TCase {
    TTransportMode Mode;
    std::vector<TTimed> Expected;
  };
  const TCase cases[] = {
      {TTransportMode::Counter,
       {At(0, kOn, 60, 100), At(480, kOn, 64, 100), At(960, kOn, 67, 100)}},
      {TTransportMode::Host,
       {At(0, kOn, 60, 100), At(480, kOn, 64, 100), At(512, kOff, 60, 100),
        At(512, kOff, 64, 100)}},
  };
  for (const TCase& c : cases) {
    TProcessorFixture p(c.Mode);
    // The system's clock runs far from our own frame count, so a Host processor that counted
    // would not see the stop, and a Counter one that followed would see a jump.
    THostTransport host{true, 1000000};
    p.Period({{0, {0x90, 60, 100}}}, &host);
    while (p.Start < 512) {
      host.Frame += kPeriod;
      p.Period({}, &host);
    }
    host.Rolling = false;
    while (p.Start < 2048)
      p.Period({}, &host);
    EXPECT_EQ(p.Take(), c.Expected) << (c.Mode == TTransportMode::Host ? "host" : "counter");
  }
}

TEST(StandaloneProcessor, PanicEndsWhatSoundsAndWhatWaits) {
  TProcessorFixture p;
  p.Period({{0, {0x90, 60, 100}}, {3, {0x90, 72, 90}}}); // a chord, and a note passed through
  while (p.Start < 512)
    p.Period();
  p.Take();
  const uint64_t ticket = p.Processor.RequestPanic();
  EXPECT_LT(p.Processor.PanicsDone(), ticket);
  p.Period();
  EXPECT_EQ(p.Processor.PanicsDone(), ticket);
  const std::vector<TTimed> panic = p.Take();
  std::vector<std::pair<int, int>> notesOff;
  std::vector<std::pair<int, int>> controllers;
  for (const TTimed& t : panic) {
    EXPECT_EQ(t.Time, 512) << "a panic acts at the period's start";
    if ((t.Event.Status & 0xF0) == kOff)
      notesOff.push_back({t.Event.Status & 0x0F, t.Event.Data1});
    else if ((t.Event.Status & 0xF0) == kCC)
      controllers.push_back({t.Event.Data1, t.Event.Data2});
    else
      ADD_FAILURE() << "unexpected status " << int(t.Event.Status);
  }
  std::sort(notesOff.begin(), notesOff.end());
  EXPECT_EQ(notesOff, (std::vector<std::pair<int, int>>{{0, 60}, {0, 64}, {0, 72}}));
  // Sustain let go and All Notes Off, on each of the 16 channels, after the note-offs.
  EXPECT_EQ(controllers.size(), 32u);
  EXPECT_EQ(std::count(controllers.begin(), controllers.end(), std::pair{64, 0}), 16);
  EXPECT_EQ(std::count(controllers.begin(), controllers.end(), std::pair{123, 0}), 16);
  EXPECT_EQ((panic.back().Event.Status & 0xF0), kCC);

  // The waiting G never starts; the keys' releases find nothing left to end; a new press plays.
  while (p.Start < 2048)
    p.Period();
  p.Period({{0, {0x80, 60, 0}}, {1, {0x80, 72, 0}}});
  EXPECT_EQ(p.Take(), std::vector<TTimed>{});
  p.Period({{7, {0x90, 60, 80}}});
  EXPECT_EQ(p.Take(), (std::vector<TTimed>{At(p.Start - kPeriod + 7, kOn, 60, 80)}));
}

TEST(StandaloneProcessor, AfterTheLastPanicInputIsIgnored) {
  TProcessorFixture p;
  p.Period({{0, {0x90, 60, 100}}});
  const uint64_t ticket = p.Processor.RequestFinalPanic();
  p.Period({{1, {0x90, 62, 100}}});
  p.Period({{1, {0x90, 64, 100}}});
  EXPECT_EQ(p.Processor.PanicsDone(), ticket);
  const std::vector<TTimed> out = p.Take();
  EXPECT_EQ(std::count_if(out.begin(), out.end(),
                          [](const TTimed& t) { return (t.Event.Status & 0xF0) == kOn; }),
            1)
      << "only the chord's first note, before the panic";
}

TEST(StandaloneProcessor, OutputTheSystemDidNotTakeGoesFirstInTheNextPeriod) {
  TProcessorFixture p;
  p.F.Core.SetParameterAutomated(ParameterIndex(1, pkStart), 0);
  p.F.Core.SetParameterAutomated(ParameterIndex(2, pkStart), 0);
  p.Processor.BeginPeriod();
  const uint8_t press[] = {0x90, 60, 100};
  p.Processor.AddInput(9, press, sizeof press);
  const uint8_t other[] = {0x90, 72, 50}; // passed through
  p.Processor.AddInput(20, other, sizeof other);
  p.Processor.Process(kPeriod, nullptr);
  ASSERT_EQ(p.Processor.Output().size(), 4u);
  p.Processor.Keep(1); // the system took C only
  p.Processor.BeginPeriod();
  p.Processor.Process(kPeriod, nullptr);
  const std::vector<TCoreMidiEvent> next(p.Processor.Output().begin(), p.Processor.Output().end());
  EXPECT_EQ(next,
            (std::vector<TCoreMidiEvent>{{0, kOn, 64, 100}, {0, kOn, 67, 100}, {0, kOn, 72, 50}}));
}

TEST(StandaloneProcessor, PeriodsAllocateNothing) {
  TProcessorFixture p;
  struct TMessage {
    uint32_t Frame;
    uint8_t Bytes[3];
  };
  const auto run = [&p](std::initializer_list<TMessage> input) {
    p.Processor.BeginPeriod();
    for (const TMessage& m : input)
      p.Processor.AddInput(m.Frame, m.Bytes, sizeof m.Bytes);
    p.Processor.Process(kPeriod, nullptr);
    return p.Processor.Output().size();
  };
  // The first period of each kind may settle lazily made state in the core.
  run({{0, {0x90, 60, 100}}});
  run({{0, {0x80, 60, 0}}});
  p.Processor.RequestPanic();
  run({});
  long allocations = 0;
  size_t sent = 0;
  {
    const TAllocationCounter counter;
    for (uint32_t round = 0; round < 20; ++round) {
      sent += run({{round, {0x90, 60, 100}}, {40, {0x90, 72, 90}}});
      for (int i = 0; i < 20; ++i)
        sent += run({{1, {0xB0, 1, 64}}, {2, {0xE0, 0, 64}}});
      sent += run({{0, {0x80, 60, 0}}, {30, {0x90, 72, 0}}});
      if (round % 5 == 0)
        p.Processor.RequestPanic();
      sent += run({});
    }
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(sent, 20u * 3);
}

} // namespace
