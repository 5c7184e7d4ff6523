#pragma once
// The setup and the performance that the tests of every format play, and what the VST 2.x build
// plays of them through our VST host: the reference each format's output must equal.
#include "support/Timeline.h"

namespace krelto::test {

inline constexpr uint64_t kSeed = 20240613;
// The VST 2.x reference is cut into blocks of this size; transport changes fall on its multiples.
inline constexpr int32_t kVstBlock = 64;
inline constexpr int kMappedCC = 20; // drives "Note2 Start"

inline int64_t Ms(double ms) {
  return static_cast<int64_t>(ms * 44.1 + 0.5);
}
// The block boundary of the VST 2.x reference nearest to `ms`.
inline int64_t OnBoundary(double ms) {
  return (Ms(ms) + kVstBlock / 2) / kVstBlock * kVstBlock;
}

// Triads strummed 0/20/40 ms with random spreads and velocities (so the seed matters), an end
// delay, and a controller mapped to the second note's start.
inline void ShapeSetup(test::TPluginFixture& f) {
  f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  f.SetChord(2, 2, {{2, 0}, {5, 1}, {9, 2}});
  f.SetChord(4, 4, {{4, 0}, {7, 1}, {11, 2}});
  f.SetChord(7, 7, {{7, 0}, {11, 1}, {14, 2}});
  f.SetChord(9, 9, {{9, 0}, {12, 1}, {16, 2}});
  f.SetPositionValue(1, pkStart, 20);
  f.SetPositionValue(2, pkStart, 40);
  f.SetPositionValue(1, pkStartRandom, 15);
  f.SetPositionValue(2, pkEnd, 60);
  f.SetPositionValue(2, pkEndRandom, 30);
  f.SetPositionValue(0, pkVelocityRandom, 40);
  auto edit = f.Core->EditSetup();
  edit.MidiCCList().SetMapping(ParameterName(1, pkStart), kMappedCC);
}

// The state of that setup, as a VST 2.x host would save it.
inline std::vector<uint8_t> SetupChunk() {
  test::TPluginFixture f;
  ShapeSetup(f);
  std::vector<uint8_t> chunk;
  f.Core->SaveState(chunk);
  return chunk;
}

// Short presses, chords sharing notes held together, a controller move, a stop with a live
// press while stopped, a restart and a loop back.
inline test::TPerformance Performance() {
  using testhost::CC;
  using testhost::NoteOff;
  using testhost::NoteOn;
  test::TPerformance p;
  p.Length = Ms(2600);
  p.Transport = {{OnBoundary(700), false, 0},
                 {OnBoundary(1000), true, 44100},
                 {OnBoundary(1300), true, 44100}};
  p.Midi = {{Ms(10), NoteOn(0, 60, 100)},    {Ms(15), NoteOff(0, 60)}, // shorter than the strum
            {Ms(100), NoteOn(0, 64, 90)},    {Ms(130), NoteOn(0, 67, 80)},
            {Ms(300), CC(0, kMappedCC, 64)}, {Ms(400), NoteOff(0, 64)},
            {Ms(450), NoteOff(0, 67)},       {Ms(500), NoteOn(0, 62, 70)},
            {Ms(800), NoteOn(1, 69, 110)},   {Ms(850), NoteOff(1, 69)},
            {Ms(900), NoteOff(0, 62)},       {Ms(1200), NoteOn(0, 60, 100)},
            {Ms(1250), NoteOn(0, 64, 100)},  {Ms(1500), NoteOff(0, 60)},
            {Ms(1550), NoteOff(0, 64)},      {Ms(1600), NoteOn(0, 72, 60)},
            {Ms(1601), NoteOff(0, 72)}};
  return p;
}

// What the VST 2.x build plays of the same setup and performance.
inline std::vector<test::TTimedOutput> RenderVst(const test::TPerformance& performance,
                                                 bool withTransport = true) {
  test::TPluginFixture f;
  ShapeSetup(f);
  if (!withTransport) {
    test::TPerformance stopped = performance;
    stopped.Transport = {{0, false, 0}};
    return test::Render(f, stopped, kVstBlock);
  }
  return test::Render(f, performance, kVstBlock);
}

} // namespace krelto::test
