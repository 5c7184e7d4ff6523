#include "demophrase/DemoPhrase.h"

#include "Units/QvlMidiStatus.h"
#include "host/TestHost.h"
#include "plugin/Plugin.h"

#include <algorithm>
#include <stdexcept>
#include <string>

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

void ShapeDemoPreset(TVSTPlugin& module) {
  module.ResetSetup();
  {
    auto edit = module.EditSetup();
    for (const TDemoTriad& triad : kDemoTriads) {
      TTriggerItem& trigger = edit.Setup().Triggers[triad.PitchClass];
      trigger.RootNote = triad.PitchClass;
      trigger.SetChordID(triad.ChordID);
      trigger.ChordNotes.Clear();
      for (int32_t position = 0; position < 3; ++position)
        trigger.ChordNotes.Append(triad.Notes[position], position);
    }
    module.SetPresetName(kDemoPresetName);
  }
  for (int32_t position = 0; position < 3; ++position) {
    module.SetParameterByName(ParameterName(position, pkStart),
                              static_cast<float>(position * kStrumStepMs));
    module.SetParameterByName(ParameterName(position, pkVelocityScale), kVelocityScale);
    module.SetParameterByName(ParameterName(position, pkVelocityRandom), kVelocityRandom);
  }
}

std::vector<uint8_t> DemoPresetBytes() {
  testhost::TTestPlugin host(&CreatePluginEffect);
  if (!host)
    throw std::runtime_error("the plugin module could not be created");
  auto* module = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(host.Effect()));
  if (!module)
    throw std::runtime_error("the created module is not Krelto's");
  ShapeDemoPreset(*module);
  std::vector<uint8_t> bytes = host.GetChunk(true);
  if (bytes.empty())
    throw std::runtime_error("the plugin saved an empty state");
  return bytes;
}

} // namespace krelto::demo
