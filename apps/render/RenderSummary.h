#pragma once
// The short report a rendering prints: what went in, what came out, and the chord each trigger
// played, with note names in the octave numbering the user chose for the plugin.
//
// Thread rules: any thread but the audio thread. Note names follow the process-wide lowest
// octave (model/QvlMidi.h), which FormatSummary sets from TSummaryInfo.
#include "midifile/MidiFile.h"
#include "model/QvlMidi.h"
#include "render/Render.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace krelto::render {

// Long files list their first triggers only; the written file has them all.
inline constexpr size_t kDefaultListedChords = 48;

struct TSummaryInfo {
  std::string InputName;
  std::string OutputName;
  std::string PresetName; // empty: the plugin's own start-up state
  double SampleRate = kDefaultSampleRate;
  int32_t BlockSize = kDefaultBlockSize;
  int32_t LowestOctave = kDefaultLowestOctave;
  size_t MaxListedChords = kDefaultListedChords;
  std::optional<uint64_t> Seed; // the plugin's random seed, when the user chose it
};

// "C3 - E3 - G3": the notes from low to high.
std::string DescribeChord(const TTriggerChord& chord);

std::string FormatSummary(const smf::TMidiFile& input, const smf::TMidiFile& output,
                          const TRenderResult& result, const TSummaryInfo& info);

} // namespace krelto::render
