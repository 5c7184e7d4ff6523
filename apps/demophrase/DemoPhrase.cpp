#include "demophrase/DemoPhrase.h"

#include "Units/QvlMidiStatus.h"

#include <algorithm>
#include <iterator>

namespace krelto::demo {

namespace {

constexpr uint16_t kTicksPerQuarter = 480;
constexpr double kMicrosecondsPerMinute = 60e6;
// Notes are held for this share of their length, so repeated chords are heard apart.
constexpr double kLegato = 0.9;
constexpr int32_t kBeatsPerBar = 4;
constexpr int32_t kClosingBar = 3; // zero-based

struct TPhraseNote {
  int32_t Beat; // from the start, in quarters
  int32_t Length;
  uint8_t Note;
  uint8_t Velocity;
};

// C, Am, F, G, then a turn through Em, Dm, F and a cadence G, Bdim, C.
constexpr TPhraseNote kPhrase[] = {
    {0, 2, 60, 96},  {2, 2, 57, 84},  {4, 2, 53, 88},   {6, 2, 55, 92},
    {8, 1, 60, 100}, {9, 1, 64, 80},  {10, 1, 62, 84},  {11, 1, 65, 90},
    {12, 1, 67, 96}, {13, 1, 59, 80}, {14, 2, 60, 104},
};

constexpr uint8_t kDemoPreset[] = {
#include "DemoPresetBytes.inc"
};

uint32_t Tempo(int32_t bpm) {
  return static_cast<uint32_t>(kMicrosecondsPerMinute / bpm);
}

} // namespace

smf::TMidiFile DemoPhrase() {
  smf::TMidiFile file;
  file.Format = 1;
  file.Division = smf::TDivision::PerQuarter(kTicksPerQuarter);
  const uint64_t closing = uint64_t{kClosingBar} * kBeatsPerBar * kTicksPerQuarter;
  file.Tracks.push_back(
      {{smf::TEvent::TimeSignature(0, 4, 2), smf::TEvent::Tempo(0, Tempo(kPhraseTempo)),
        smf::TEvent::Tempo(closing, Tempo(kClosingTempo))}});
  std::vector<smf::TEvent> notes;
  for (const TPhraseNote& n : kPhrase) {
    const uint64_t on = uint64_t(n.Beat) * kTicksPerQuarter;
    const auto off = on + static_cast<uint64_t>(n.Length * kTicksPerQuarter * kLegato);
    notes.push_back(smf::TEvent::Channel(on, kMidiNoteOn, n.Note, n.Velocity));
    notes.push_back(smf::TEvent::Channel(off, kMidiNoteOff, n.Note, 0));
  }
  std::stable_sort(notes.begin(), notes.end(),
                   [](const smf::TEvent& a, const smf::TEvent& b) { return a.Tick < b.Tick; });
  file.Tracks.push_back({notes});
  return file;
}

std::vector<uint8_t> DemoPresetBytes() {
  return {std::begin(kDemoPreset), std::end(kDemoPreset)};
}

} // namespace krelto::demo
