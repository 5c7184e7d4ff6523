// The engine acts in time order: where the host cuts the timeline into blocks never changes what
// is played, short presses keep what came due, shared notes never hang, and a panic or a suspend
// leaves nothing sounding.
#include "support/Timeline.h"

#include <algorithm>
#include <limits>
#include <random>

using namespace krelto;
using namespace krelto::test;
using testhost::CC;
using testhost::NoteOff;
using testhost::NoteOn;

namespace {

constexpr int32_t kBlockSizes[] = {1, 7, 64, 512, 4096, 8192};
// Every block size above divides it, so loops and stops placed on it meet a boundary at each.
constexpr int64_t kBoundary = 57344;
constexpr double kSamplesPerMs = 44.1;

int64_t Ms(double ms) {
  return static_cast<int64_t>(ms * kSamplesPerMs + 0.5);
}

// Triads of C major on C, D, E, G and A, strummed 0/20/40 ms.
void StrummedTriads(TPluginFixture& f) {
  f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  f.SetChord(2, 2, {{2, 0}, {5, 1}, {9, 2}});
  f.SetChord(4, 4, {{4, 0}, {7, 1}, {11, 2}});
  f.SetChord(7, 7, {{7, 0}, {11, 1}, {14, 2}});
  f.SetChord(9, 9, {{9, 0}, {12, 1}, {16, 2}});
  f.SetPositionValue(1, pkStart, 20);
  f.SetPositionValue(2, pkStart, 40);
}

struct TStyle {
  const char* What;
  bool Relative;
  bool RandomAssignment;
};

// Seeded: presses shorter than a block, long holds, chords sharing notes, a loop, a stop with
// live playing, a restart and a second loop.
TPerformance RandomPerformance(uint32_t seed) {
  std::mt19937 rng(seed);
  const auto pick = [&rng](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  TPerformance p;
  p.Length = 9 * kBoundary;
  p.Transport = {{2 * kBoundary, true, kBoundary / 2.0},
                 {3 * kBoundary, false, 0},
                 {5 * kBoundary, true, 0},
                 {6 * kBoundary, true, 1000}};
  const int keys[] = {60, 62, 64, 67, 69, 72, 76};
  const int64_t lastPress = 7 * kBoundary;
  for (int i = 0; i < 140; ++i) {
    const int64_t at = pick(0, lastPress);
    const int64_t kind = pick(0, 9);
    const int64_t length = kind < 3   ? pick(0, 600)
                           : kind < 7 ? pick(600, 20000)
                                      : pick(20000, 60000);
    const int key = keys[pick(0, 6)];
    const int channel = static_cast<int>(pick(0, 1));
    p.Midi.push_back({at, NoteOn(channel, key, static_cast<int>(pick(1, 127)))});
    p.Midi.push_back({at + length, NoteOff(channel, key)});
  }
  std::stable_sort(p.Midi.begin(), p.Midi.end(),
                   [](const TTimedMidi& a, const TTimedMidi& b) { return a.Time < b.Time; });
  return p;
}

TEST(TimeOrder, BlockSizeNeverChangesWhatIsPlayed) {
  const TStyle styles[] = {{"strummed with spreads", false, false},
                           {"relative timing, random positions", true, true}};
  for (uint32_t seed : {1u, 2u, 3u}) {
    for (const TStyle& style : styles) {
      const TPerformance performance = RandomPerformance(seed);
      std::vector<TTimedOutput> reference;
      for (int32_t block : kBlockSizes) {
        TFixedSeed fixedSeed(seed);
        TPluginFixture f;
        StrummedTriads(f);
        f.SetPositionValue(1, pkStartRandom, 15);
        f.SetPositionValue(2, pkEnd, 60);
        f.SetPositionValue(2, pkEndRandom, 30);
        f.SetPositionValue(0, pkVelocityRandom, 40);
        f.Edit([&](TKreltoSetup& s) {
          s.NoteSetup.RelativeTiming = style.Relative;
          s.NoteSetup.RandomNoteAssignment = style.RandomAssignment;
        });
        const auto out = Render(f, performance, block);
        const std::string where = std::string(style.What) + ", seed " + std::to_string(seed) +
                                  ", block " + std::to_string(block);
        EXPECT_EQ(ReceiverFaults(out), "") << where;
        if (reference.empty()) {
          reference = out;
          EXPECT_GT(NotesStarted(out).size(), 200u) << where << ": too little played to mean much";
        } else {
          EXPECT_EQ(FirstDifference(out, reference), "") << where;
        }
      }
    }
  }
}

// A press plays exactly the chord notes whose delay runs out before its release, wherever the
// block boundaries fall.
TEST(TimeOrder, ShortPressPlaysWhatCameDue) {
  // Delays chosen away from the press lengths below: 0, 3, 8, 15 and 30 ms.
  const double delaysMs[] = {0, 3, 8, 15, 30};
  const int chord[] = {60, 64, 67, 71, 74};
  for (double pressMs : {1.0, 5.0, 10.0, 20.0, 40.0}) {
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i)
      if (delaysMs[i] < pressMs)
        expected.push_back(chord[i]);
    for (int32_t block : kBlockSizes) {
      for (int64_t offset : {int64_t{0}, int64_t{300}, int64_t{4000}}) {
        TPluginFixture f;
        f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}, {11, 3}, {14, 4}});
        for (int i = 1; i < 5; ++i)
          f.SetPositionValue(i, pkStart, static_cast<float>(delaysMs[i]));
        TPerformance p;
        p.Length = kBoundary;
        p.Midi = {{offset, NoteOn(0, 60, 100)}, {offset + Ms(pressMs), NoteOff(0, 60)}};
        const auto out = Render(f, p, block);
        const std::string where = std::to_string(pressMs) + " ms press, block " +
                                  std::to_string(block) + ", at " + std::to_string(offset);
        EXPECT_EQ(NotesStarted(out), expected) << where;
        EXPECT_EQ(ReceiverFaults(out), "") << where;
      }
    }
  }
}

// C then E minor (sharing E and G) and C then G major (sharing G), pressed 0 to 60 ms apart and
// held together: each note of the union sounds, shared ones are handed over, none hangs.
TEST(TimeOrder, ChordsSharingNotesNeverHangOrDouble) {
  struct Pair {
    int Second;
    size_t DistinctNotes;
  } pairs[] = {{64, 4}, {67, 5}}; // E: 64 67 71 with 60 64 67; G: 67 71 74 with 60 64 67
  for (const Pair& pair : pairs) {
    for (int gapMs = 0; gapMs <= 60; ++gapMs) {
      for (int32_t block : kBlockSizes) {
        TPluginFixture f;
        StrummedTriads(f);
        TPerformance p;
        p.Length = kBoundary;
        const int64_t release = Ms(600);
        p.Midi = {{0, NoteOn(0, 48, 100)},
                  {Ms(gapMs), NoteOn(0, pair.Second - 12, 100)},
                  {release, NoteOff(0, 48)},
                  {release, NoteOff(0, pair.Second - 12)}};
        const auto out = Render(f, p, block);
        const std::string where = "second " + std::to_string(pair.Second) + ", " +
                                  std::to_string(gapMs) + " ms apart, block " +
                                  std::to_string(block);
        EXPECT_EQ(ReceiverFaults(out), "") << where;
        auto started = NotesStarted(out);
        EXPECT_EQ(started.size(), 6u) << where;
        std::sort(started.begin(), started.end());
        started.erase(std::unique(started.begin(), started.end()), started.end());
        EXPECT_EQ(started.size(), pair.DistinctNotes) << where;
      }
    }
  }
}

TEST(TimeOrder, PanicEndsTheChordsOfItsChannel) {
  for (int number : {120, 123}) {
    TPluginFixture f;
    StrummedTriads(f);
    TPerformance p;
    p.Length = kBoundary;
    p.Midi = {{0, NoteOn(0, 60, 100)},
              {0, NoteOn(1, 67, 100)},
              {Ms(25), CC(0, number, 0)},
              {Ms(300), NoteOff(0, 60)},
              {Ms(300), NoteOff(1, 67)}};
    const auto out = Render(f, p, 512);
    EXPECT_EQ(ReceiverFaults(out), "") << number;
    // Channel 0 heard 60 and 64, then their note-offs and the control change at 25 ms; 67 never
    // started there. Channel 1 strums on untouched.
    std::vector<TTimedOutput> channel0;
    for (const TTimedOutput& e : out)
      if ((e.Status & 15) == 0)
        channel0.push_back(e);
    const std::vector<TTimedOutput> expected = {{0, 0x90, 60, 100},
                                                {Ms(20), 0x90, 64, 100},
                                                {Ms(25), 0x80, 60, 100},
                                                {Ms(25), 0x80, 64, 100},
                                                {Ms(25), 0xB0, static_cast<uint8_t>(number), 0}};
    EXPECT_EQ(channel0, expected) << number;
    EXPECT_EQ(std::count_if(out.begin(), out.end(),
                            [](const TTimedOutput& e) { return e.Status == 0x91; }),
              3)
        << number;
  }
}

// A host that suspends the plugin (bypass, or stopping the audio engine) may never deliver the
// releases of keys held meanwhile: resuming ends what sounded, and later releases send nothing.
TEST(TimeOrder, SuspendAndResumeLeaveNothingSounding) {
  for (int32_t suspendOpcode : {vst::effMainsChanged, vst::effStopProcess}) {
    for (bool releaseAfterResume : {true, false}) {
      TPluginFixture f;
      StrummedTriads(f);
      f.Edit([](TKreltoSetup& s) { s.OctaveRangeFrom = 4; }); // note 40 passes through
      f.Host.Block(512, {NoteOn(0, 60, 100), NoteOn(0, 40, 90)});
      f.Host.Block(512);
      f.Host.Dispatch(suspendOpcode, 0, 0);
      f.Host.Dispatch(suspendOpcode == vst::effMainsChanged ? vst::effMainsChanged
                                                            : vst::effStartProcess,
                      0, 1);
      std::vector<testhost::TMidiMessage> releases;
      if (releaseAfterResume)
        releases = {NoteOff(0, 60, 0, 100), NoteOff(0, 40, 0, 100)};
      f.Host.Block(512, releases);
      for (int i = 0; i < 200; ++i)
        f.Host.Block(512);
      std::vector<TTimedOutput> out;
      for (const TOutputEvent& e : f.Host.TakeOutput())
        out.push_back({static_cast<int64_t>(e.Time()), e.Status, e.Data1, e.Data2});
      EXPECT_EQ(ReceiverFaults(out), "") << suspendOpcode << " " << releaseAfterResume;
      // 40 and 60 from the first block (the chord's root comes due right after the input of its
      // sample), 64 from the second; 67 was pending and never sounds.
      EXPECT_EQ(NotesStarted(out), (std::vector<int>{40, 60, 64})) << suspendOpcode;
      for (const TTimedOutput& e : out) {
        if ((e.Status & 0xF0) == 0x80) {
          EXPECT_EQ(e.Time, 1024) << "ended at the first block after the resume";
        }
      }
    }
  }
}

} // namespace

namespace {

// Routing in time order keeps the block's input until the block is processed: a host that sends
// more at once than the engine reserved for loses nothing, and order is kept.
TEST(TimeOrder, FloodedBlockLosesNoEvent) {
  TPluginFixture f;
  std::vector<testhost::TMidiMessage> flood;
  constexpr int kEvents = 10000;
  for (int i = 0; i < kEvents; ++i)
    flood.push_back(CC(i % 16, 7, i % 128, i * 8192 / kEvents));
  f.Host.Block(8192, flood);
  const auto out = f.Host.TakeOutput();
  ASSERT_EQ(out.size(), static_cast<size_t>(kEvents));
  for (int i = 0; i < kEvents; ++i) {
    ASSERT_EQ(out[static_cast<size_t>(i)].Data2, i % 128) << i;
    ASSERT_EQ(out[static_cast<size_t>(i)].Delta, i * 8192 / kEvents) << i;
  }
}

// A host that hands over a block's events out of order still gets its output in time order.
TEST(TimeOrder, UnsortedInputIsHandledInTimeOrder) {
  TPluginFixture f;
  f.SetChord(0, 0, {{0, 0}});
  f.Host.Block(512, {NoteOff(0, 60, 0, 300), CC(0, 7, 1, 200), NoteOn(0, 60, 100, 10)});
  std::vector<std::pair<int, int>> got; // (delta, status)
  for (const TOutputEvent& e : f.Host.TakeOutput())
    got.emplace_back(e.Delta, e.Status);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{10, 0x90}, {200, 0xB0}, {300, 0x80}}));
}

// Whatever clock a host reports, the engine neither overflows (the undefined-behaviour sanitizer
// watches the conversions) nor leaves a note on.
TEST(TimeOrder, ExtremeHostClocksLeaveNothingOn) {
  const double positions[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              1e300,
                              -1e300,
                              -5000,
                              9.2e18};
  for (double position : positions) {
    TPluginFixture f;
    StrummedTriads(f);
    f.SetPositionValue(2, pkEnd, 1000);
    f.Host.Block(512, {NoteOn(0, 60, 100)});
    f.Host.SamplePos = position;
    f.Host.Block(512, {NoteOff(0, 60, 0, 3)});
    f.Host.SamplePos = 0;
    for (int i = 0; i < 200; ++i)
      f.Host.Block(512);
    std::vector<TTimedOutput> out;
    int64_t block = 0;
    for (const TOutputEvent& e : f.Host.TakeOutput())
      out.push_back({block++, e.Status, e.Data1, e.Data2}); // the order they were sent in
    EXPECT_EQ(ReceiverFaults(out), "") << position;
  }
}

} // namespace
