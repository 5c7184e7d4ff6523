#include "midifile/TempoMap.h"

#include <gtest/gtest.h>

using namespace krelto::smf;

namespace {

TMidiFile FileWith(uint16_t division, std::vector<TEvent> events) {
  TMidiFile file;
  file.Division.Raw = division;
  file.Tracks.push_back({});
  file.Tracks.push_back({std::move(events)}); // meta events outside the first track count too
  return file;
}

} // namespace

TEST(TempoMapTest, TicksBecomeSecondsThroughEveryTempoChange) {
  // 120 bpm, 60 bpm from beat 2, 240 bpm from beat 4; 480 ticks per quarter.
  const TTempoMap map(FileWith(480, {TEvent::Tempo(960, 1000000), TEvent::Tempo(1920, 250000)}));
  const struct {
    uint64_t Tick;
    double Seconds;
  } cases[] = {{0, 0}, {480, 0.5}, {960, 1.0}, {1440, 2.0}, {1920, 3.0}, {2400, 3.25}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(map.Seconds(c.Tick), c.Seconds) << c.Tick;
    EXPECT_EQ(map.TickAt(c.Seconds), c.Tick) << c.Seconds;
  }
  EXPECT_EQ(map.TickAt(1.0 + 0.7 / 480), 961u); // nearest tick
  EXPECT_DOUBLE_EQ(map.BpmAtSeconds(0.99), 120);
  EXPECT_DOUBLE_EQ(map.BpmAtSeconds(2.5), 60);
  EXPECT_DOUBLE_EQ(map.BpmAtSeconds(3.1), 240);
  EXPECT_DOUBLE_EQ(map.QuartersAtSeconds(3.25), 5);
  EXPECT_EQ(map.SlowestTempo(), 1000000u);
}

TEST(TempoMapTest, TheLastTempoAtATickWinsAndDefaultsHoldBeforeTheFirst) {
  const TTempoMap map(FileWith(96, {TEvent::Tempo(96, 300000), TEvent::Tempo(96, 1500000)}));
  EXPECT_DOUBLE_EQ(map.Seconds(96), 0.5);  // 120 bpm until the first change
  EXPECT_DOUBLE_EQ(map.Seconds(192), 2.0); // then 40 bpm
}

TEST(TempoMapTest, BarsAndBeatsFollowTheTimeSignatures) {
  // Two bars of 4/4, then 6/8 (bars of three quarters, beats of eighths), then 3/4 in the
  // middle of a 6/8 bar, which closes that bar early.
  const TTempoMap map(
      FileWith(480, {TEvent::TimeSignature(0, 4, 2), TEvent::TimeSignature(3840, 6, 3),
                     TEvent::TimeSignature(3840 + 1440 + 720, 3, 2)}));
  const struct {
    double Quarters;
    int64_t Bar, Beat;
    double BarStart;
    int32_t Numerator, Denominator;
  } cases[] = {{0, 1, 1, 0, 4, 4},       {3.9, 1, 4, 0, 4, 4},    {4, 2, 1, 4, 4, 4},
               {8, 3, 1, 8, 6, 8},       {8.5, 3, 2, 8, 6, 8},    {11, 4, 1, 11, 6, 8},
               {12.5, 5, 1, 12.5, 3, 4}, {16.5, 6, 2, 15.5, 3, 4}};
  for (const auto& c : cases) {
    const TBarBeat at = map.BarBeatAtQuarters(c.Quarters);
    EXPECT_EQ(at.Bar, c.Bar) << c.Quarters;
    EXPECT_EQ(at.Beat, c.Beat) << c.Quarters;
    EXPECT_DOUBLE_EQ(map.BarStartQuarters(c.Quarters), c.BarStart) << c.Quarters;
    EXPECT_EQ(map.SignatureAtQuarters(c.Quarters), (TTimeSignature{c.Numerator, c.Denominator}));
  }
}

TEST(TempoMapTest, SmpteTicksAreFractionsOfASecondAndIgnoreTempo) {
  // 30 fps with 80 ticks per frame: 2400 ticks per second; a tempo event changes nothing.
  const TTempoMap map(FileWith(0xE250, {TEvent::Tempo(0, 1000000)}));
  EXPECT_DOUBLE_EQ(map.Seconds(2400), 1.0);
  EXPECT_EQ(map.TickAt(0.5), 1200u);
  EXPECT_DOUBLE_EQ(map.QuartersAtSeconds(1.0), 2.0); // counted as 120 bpm for the host
  EXPECT_DOUBLE_EQ(map.BpmAtSeconds(1.0), 120);
}
