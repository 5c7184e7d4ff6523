// The chord engine as a host hears it: what leaves the plugin, in which block, at which delta.
#include "support/PluginFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace krelto;
using namespace krelto::test;
using testhost::NoteOff;
using testhost::NoteOn;

namespace {

constexpr int kBlock = 512;

struct EngineTest : ::testing::Test, TPluginFixture {
  // Plays blocks until the transport reaches `position`, collecting the output.
  std::vector<TOutputEvent> RunUntil(double position) {
    while (Host.SamplePos < position)
      Host.Block(kBlock);
    return Host.TakeOutput();
  }
  std::vector<TOutputEvent> NoteOns(const std::vector<TOutputEvent>& all) {
    std::vector<TOutputEvent> r;
    std::copy_if(all.begin(), all.end(), std::back_inserter(r), IsNoteOn);
    return r;
  }
};

TEST_F(EngineTest, WorkedChordLandsOnTheSample) {
  SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  SetPositionValue(1, pkStart, 100);
  SetPositionValue(2, pkStart, 200);

  Host.Block(kBlock, {NoteOn(0, 60, 100)});
  auto out = RunUntil(44032);
  ASSERT_EQ(out.size(), 3u);
  struct Expected {
    double Block;
    int Delta;
    int Note;
  } expected[] = {{0, 0, 60}, {4096, 314, 64}, {8704, 116, 67}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].Status, 0x90);
    EXPECT_EQ(out[i].BlockStart, expected[i].Block) << i;
    EXPECT_EQ(out[i].Delta, expected[i].Delta) << i;
    EXPECT_EQ(out[i].Data1, expected[i].Note) << i;
    EXPECT_EQ(out[i].Data2, 100);
    EXPECT_EQ(out[i].ByteSize, 24);
  }
  // Note-off of 60 at position 44100 = block 44032 + 68.
  Host.Block(kBlock, {NoteOff(0, 60, 0, 68)});
  out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 3u);
  std::set<int> notes;
  for (const auto& e : out) {
    EXPECT_EQ(e.Status, 0x80);
    EXPECT_EQ(e.BlockStart, 44032);
    EXPECT_EQ(e.Delta, 68);
    notes.insert(e.Data1);
  }
  EXPECT_EQ(notes, (std::set<int>{60, 64, 67}));
}

TEST_F(EngineTest, DueTimeFollowsTheSampleRate) {
  Host.SetSampleRate(48000);
  SetChord(0, 0, {{0, 0}});
  SetPositionValue(0, pkStart, 250);
  Host.SamplePos = 1000;
  Host.Block(kBlock, {NoteOn(0, 60, 90, 10)});
  const auto on = NoteOns(RunUntil(20000));
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].Time(), 13010);
}

TEST_F(EngineTest, StartDelaysTable) {
  struct Case {
    const char* What;
    int Start[3];
    int Random;
    bool Relative;
    int ExpectedMs[3];
  } cases[] = {
      {"absolute", {0, 100, 200}, 0, false, {0, 100, 200}},
      {"relative accumulates", {100, 100, 100}, 0, true, {100, 200, 300}},
      {"random never passes 1000 ms", {900, 900, 900}, 500, false, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    TPluginFixture f;
    f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
    for (int p = 0; p < 3; ++p) {
      f.SetPositionValue(p, pkStart, static_cast<float>(c.Start[p]));
      f.SetPositionValue(p, pkStartRandom, static_cast<float>(c.Random));
    }
    f.Edit([&](TKreltoSetup& s) { s.NoteSetup.RelativeTiming = c.Relative; });
    f.Host.Block(kBlock, {NoteOn(0, 60, 100)});
    while (f.Host.SamplePos < 44100 * 1.5)
      f.Host.Block(kBlock);
    auto out = f.Host.TakeOutput();
    ASSERT_EQ(out.size(), 3u) << c.What;
    for (int p = 0; p < 3; ++p) {
      const double ms = out[static_cast<size_t>(p)].Time() / 44.1;
      if (c.ExpectedMs[p] >= 0)
        EXPECT_NEAR(ms, c.ExpectedMs[p], 0.02) << c.What << " position " << p;
      else
        EXPECT_TRUE(ms >= 900 && ms <= 1000.02) << c.What << " got " << ms;
    }
  }
}

TEST_F(EngineTest, VelocityShaping) {
  struct Case {
    int Scale;
    int In;
    int Out;
  } cases[] = {{-50, 100, 50}, {50, 100, 114}, {-100, 100, 0}, {0, 100, 100},
               {100, 1, 127},  {-100, 127, 0}, {25, 127, 127}, {-25, 2, 2}};
  for (const Case& c : cases) {
    TPluginFixture f;
    f.SetChord(0, 0, {{0, 0}});
    f.SetPositionValue(0, pkVelocityScale, static_cast<float>(c.Scale));
    f.Host.Block(kBlock, {NoteOn(0, 60, c.In)});
    auto out = f.Host.TakeOutput();
    ASSERT_EQ(out.size(), 1u);
    // Even velocity 0 goes out as a note-on: the receiver treats it as a release.
    EXPECT_EQ(out[0].Status, 0x90);
    EXPECT_EQ(out[0].Data2, c.Out) << "scale " << c.Scale << " on " << c.In;
  }
}

TEST_F(EngineTest, RandomVelocityIsCappedAndSharedWhenAsked) {
  SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  for (int p = 0; p < 3; ++p) {
    SetPositionValue(p, pkVelocityScale, -100);
    SetPositionValue(p, pkVelocityRandom, 200);
  }
  std::set<int> seen;
  bool anyDifferentWithinChord = false;
  for (bool shared : {false, true}) {
    Edit([&](TKreltoSetup& s) { s.NoteSetup.SameRandomVelocity = shared; });
    for (int i = 0; i < 200; ++i) {
      Host.Block(kBlock, {NoteOn(0, 60, 100)});
      Host.Block(kBlock, {NoteOff(0, 60)});
      auto on = NoteOns(Host.TakeOutput());
      std::set<int> chord;
      for (const auto& e : on) {
        chord.insert(e.Data2);
        seen.insert(e.Data2);
      }
      if (shared)
        EXPECT_LE(chord.size(), 1u) << "one draw serves the whole chord";
      else if (chord.size() > 1)
        anyDifferentWithinChord = true;
    }
  }
  EXPECT_TRUE(anyDifferentWithinChord);
  // -100 plus 0..200 capped at +100: every velocity from silent to the maximum can occur.
  EXPECT_GT(seen.size(), 20u);
  EXPECT_EQ(*seen.rbegin(), 127);
}

TEST_F(EngineTest, RandomNoteAssignmentUsesActivePositionsOnly) {
  SetChord(0, 0, {{0, 4}, {4, 4}, {7, 4}});
  SetPositionValue(2, pkStart, 100); // only position 2 is active besides position 0
  SetPositionValue(4, pkStart, 500); // the chord's own positions are ignored
  Edit([](TKreltoSetup& s) { s.NoteSetup.RandomNoteAssignment = true; });
  std::set<long> offsetsMs;
  for (int i = 0; i < 50; ++i) {
    const double start = Host.SamplePos;
    Host.Block(kBlock, {NoteOn(0, 60, 100)});
    auto out = RunUntil(start + 44100 * 0.2);
    Host.Block(kBlock, {NoteOff(0, 60)});
    for (const auto& e : NoteOns(out))
      offsetsMs.insert(std::lround((e.Time() - start) / 44.1));
  }
  EXPECT_EQ(offsetsMs, (std::set<long>{0, 100}));
}

TEST_F(EngineTest, SecondTriggerOfTheSameNoteEndsTheFirst) {
  SetChord(0, 0, {{4, 0}}); // C plays E
  SetChord(2, 2, {{4, 0}}); // D plays E too
  Host.Block(kBlock, {NoteOn(0, 60, 100)});
  Host.Block(kBlock, {NoteOn(0, 62, 90, 30)});
  auto out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].Status, 0x80);
  EXPECT_EQ(out[1].Data1, 64);
  EXPECT_EQ(out[1].Delta, 30);
  EXPECT_EQ(out[2].Status, 0x90);
  EXPECT_EQ(out[2].Data2, 90);
  // Releasing C later sends nothing: its note was already ended.
  Host.Block(kBlock, {NoteOff(0, 60)});
  EXPECT_TRUE(Host.TakeOutput().empty());
  Host.Block(kBlock, {NoteOff(0, 62)});
  EXPECT_EQ(Host.TakeOutput().size(), 1u);
}

TEST_F(EngineTest, ReleaseBeforeStartDelayCancelsTheNote) {
  SetChord(0, 0, {{0, 0}, {4, 1}});
  SetPositionValue(1, pkStart, 300);
  SetPositionValue(0, pkEnd, 50);
  Host.Block(kBlock, {NoteOn(0, 60, 100)});
  Host.Block(kBlock, {NoteOff(0, 60)});
  auto out = RunUntil(44100);
  ASSERT_EQ(out.size(), 2u) << "only the sounding note: its on, then its delayed off";
  EXPECT_EQ(out[0].Data1, 60);
  EXPECT_EQ(out[1].Status, 0x80);
  EXPECT_NEAR(out[1].Time(), 512 + 44.1 * 50, 1);
}

TEST_F(EngineTest, LoopJumpKeepsRemainingWaitAndSendsPendingOffs) {
  SetChord(0, 0, {{0, 0}, {4, 1}});
  SetPositionValue(1, pkStart, 100); // 4410 samples
  SetPositionValue(0, pkEnd, 500);
  Host.SamplePos = 100000;
  Host.Block(kBlock, {NoteOn(0, 60, 100)});   // 60 on now, 64 due at 104410
  Host.Block(kBlock, {NoteOff(0, 60, 0, 0)}); // cancels 64, 60 off due at 100512 + 22050
  Host.TakeOutput();
  Host.Block(kBlock, {NoteOn(0, 62, 100)}); // no chord on D: single note 62, due now
  Host.TakeOutput();
  // Schedule a fresh delayed note, then jump back before it is due.
  SetChord(5, 5, {{5, 1}});
  Host.Block(kBlock, {NoteOn(0, 65, 100)}); // created at 101536, due 105946
  Host.TakeOutput();
  Host.SamplePos = 1000; // the host loops back
  Host.Block(kBlock);
  auto out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 1u) << "the waiting note-off of 60 goes out at once";
  EXPECT_EQ(out[0].Status, 0x80);
  EXPECT_EQ(out[0].Data1, 60);
  EXPECT_EQ(out[0].Delta, 0);
  // The pending note-on was created after the new position, so it keeps its remaining wait.
  auto later = NoteOns(RunUntil(1000 + 44100));
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].Data1, 65);
  // The wait is counted from where the block would have started without the jump (102048), so
  // it does not depend on the block size.
  EXPECT_NEAR(later[0].Time(), 1000 + (105946 - 102048), 1);
}

// Live playing with the transport stopped runs on the module's own clock, to the sample.
TEST_F(EngineTest, StoppedTransportKeepsLiveTiming) {
  Host.Playing = false;
  SetChord(0, 0, {{0, 0}, {4, 1}});
  SetPositionValue(1, pkStart, 20); // 882 samples
  Host.Block(kBlock, {NoteOn(0, 60, 100, 10), NoteOn(0, 50, 100, 200)});
  auto out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Delta, 10);
  EXPECT_EQ(out[1].Delta, 200);
  Host.Block(kBlock);
  out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 1u) << "the delayed note of the chord on C";
  EXPECT_EQ(out[0].Data1, 64);
  EXPECT_EQ(out[0].Delta, 10 + 882 - kBlock);
  // A press shorter than the block still plays what came due before its release; what was not
  // due yet never sounds.
  Host.Block(kBlock, {NoteOff(0, 60, 0, 5), NoteOff(0, 50, 0, 5), NoteOn(0, 60, 100, 100),
                      NoteOff(0, 60, 0, 110)});
  out = Host.TakeOutput();
  std::vector<std::pair<int, int>> got; // (delta, status)
  for (const auto& e : out)
    got.emplace_back(e.Delta, e.Status);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{
                     {5, 0x80}, {5, 0x80}, {5, 0x80}, {100, 0x90}, {110, 0x80}}));
}

TEST_F(EngineTest, TransportStopEndsEveryNoteItStarted) {
  SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  SetPositionValue(1, pkEnd, 800);
  SetPositionValue(2, pkStart, 900);
  Host.Block(kBlock, {NoteOn(0, 60, 100), NoteOn(0, 62, 100)}); // chord on C, single D
  Host.Block(kBlock, {NoteOff(0, 62)});                         // D's note-off goes out now
  RunUntil(44100 / 2);
  Host.Block(kBlock, {NoteOff(0, 60)}); // 60 ends now, 64 waits 800 ms, 67 never sounded
  Host.TakeOutput();
  Host.Playing = false;
  Host.Block(kBlock);
  auto out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Data1, 64);
  EXPECT_EQ(out[0].Delta, 0);

  // A chord still held at the stop is ended too, and its later release sends nothing.
  Host.Playing = true;
  Host.SamplePos = 0;
  Host.Block(kBlock, {NoteOn(0, 60, 100)});
  EXPECT_EQ(NoteOns(RunUntil(44100 * 1.5)).size(), 3u);
  Host.Playing = false;
  Host.Block(kBlock);
  auto stop = Host.TakeOutput();
  EXPECT_EQ(stop.size(), 3u);
  for (const auto& e : stop)
    EXPECT_TRUE(IsNoteOff(e) && e.Delta == 0);
  Host.Block(kBlock, {NoteOff(0, 60)});
  Host.Block(kBlock);
  EXPECT_TRUE(Host.TakeOutput().empty());
}

// A delta equal to the block size would lie outside the block: such a note waits for the next.
TEST_F(EngineTest, NoteDueAtTheBlockEndStartsTheNextBlock) {
  SetChord(0, 0, {{0, 0}});
  SetPositionValue(0, pkStart, 10); // 441 samples
  Host.Block(kBlock, {NoteOn(0, 60, 100, kBlock - 441)});
  EXPECT_TRUE(Host.TakeOutput().empty());
  Host.Block(kBlock);
  auto out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].BlockStart, kBlock);
  EXPECT_EQ(out[0].Delta, 0);
}

TEST_F(EngineTest, PositionJumpForwardSendsLateNotesAtZero) {
  SetChord(0, 0, {{0, 0}, {4, 1}});
  SetPositionValue(1, pkStart, 100);
  Host.Block(kBlock, {NoteOn(0, 60, 100)});
  Host.TakeOutput();
  Host.SamplePos = 100000; // far past the due time of 64
  Host.Block(kBlock);
  auto out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Data1, 64);
  EXPECT_EQ(out[0].Delta, 0);
}

TEST_F(EngineTest, PreviewsReachTheOutputInOrder) {
  SetChord(0, 0, {{0, 0}, {7, 0}});
  Core->PreviewTriggerOn(60);
  Core->PlayNoteOn(72, 80);
  Host.Block(kBlock);
  auto out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].Data1, 60); // the chord was asked for first
  EXPECT_EQ(out[0].Data2, 100);
  EXPECT_EQ(out[0].Status, 0x90);
  EXPECT_EQ(out[1].Data1, 67);
  EXPECT_EQ(out[2].Data1, 72);
  EXPECT_EQ(out[2].Data2, 80);
  EXPECT_EQ(out[2].Status, 0x90);
  Core->PreviewTriggerOff(60);
  Core->PlayNoteOff(72);
  Host.Block(kBlock);
  out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 3u);
  for (const auto& e : out)
    EXPECT_TRUE(IsNoteOff(e));
}

// A note played from the editor meets the engine's notes in time order: the chord note it
// shares makes room first, and no release of either leaves the other hanging.
TEST_F(EngineTest, APlayedNoteSharingAChordNoteNeverOverlapsIt) {
  SetChord(0, 0, {{0, 0}, {7, 0}});
  Host.Block(kBlock, {NoteOn(0, 60, 90)});
  Core->PlayNoteOn(60, 100);
  Host.Block(kBlock);
  Core->PlayNoteOff(60);
  Host.Block(kBlock, {NoteOff(0, 60)});
  Host.Block(kBlock);
  std::map<int, int> on;
  for (const auto& e : Host.TakeOutput()) {
    if (e.Data1 != 60)
      continue;
    if (IsNoteOn(e)) {
      EXPECT_EQ(on[e.Data1]++, 0) << "note 60 started while it sounded";
    } else if (IsNoteOff(e)) {
      EXPECT_EQ(on[e.Data1]--, 1) << "a note-off of a note that is not sounding";
    }
  }
  EXPECT_EQ(on[60], 0);
}

TEST_F(EngineTest, PreviewPressesLeaveRoomForTheirReleases) {
  ASSERT_TRUE(Core->PlayNoteOn(50, 100));
  Host.Block(kBlock);
  // The host stops processing while the editor goes on pressing: presses are refused once half
  // the hand-over is used, so the release of the note that sounds still gets through.
  int accepted = 0;
  while (Core->PlayNoteOn(60, 100) && accepted < 100000)
    ++accepted;
  EXPECT_GT(accepted, 100);
  EXPECT_LT(accepted, 1024);
  Core->PlayNoteOff(50);
  Core->PlayNoteOff(60);
  EXPECT_FALSE(Core->PreviewTriggerOn(-1));
  EXPECT_FALSE(Core->PlayNoteOn(128, 100));
  Host.Block(kBlock);
  Host.Block(kBlock);
  std::map<int, int> on;
  for (const auto& e : Host.TakeOutput())
    on[e.Data1] += IsNoteOn(e) ? 1 : IsNoteOff(e) ? -1 : 0;
  EXPECT_EQ(on[50], 0) << "the sounding note was released";
  EXPECT_EQ(on[60], 0);
}

} // namespace
