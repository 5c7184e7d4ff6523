#pragma once
// The chords of a core's setup as a Standard MIDI File, for a user to drop into an arrangement.
//
// The file: format 1 with one track, named after the preset (the product's name when the setup
// has none), 120 bpm, 4/4, kExportTicksPerQuarter ticks per quarter (half a millisecond: every
// delay the engine plays lands on a tick). Then one bar per trigger that plays anything, in
// trigger order from C to B; a trigger that plays nothing gets no bar. Each bar is the trigger
// as its preview plays it: a private core made from the setup's own state is pressed at the
// trigger's preview note (kTriggerPreviewNote) with the preview velocity, and what it sends is
// written down, so every start delay, end and velocity is the engine's own. Random spreads are
// set to zero and random note assignment is off, so the file depends on the setup alone.
//
// The key is held for the bar, up to the release tail: it lets go so that the last end delay
// ends on the bar line. When the tail is too long for that (the key would let go before the last
// note starts), it is held for the whole bar. A note still sounding at the bar line is cut
// there, and none starts after it.
//
// Thread rules: control side (any thread but the audio thread). Exporting takes the setup lock
// only while the state is saved; the private core runs on the caller's thread, never touching
// the real core's engine.
#include "core/KreltoCore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

inline constexpr uint16_t kExportTicksPerQuarter = 1000;
inline constexpr uint32_t kExportMicrosecondsPerQuarter = 500000; // 120 bpm
inline constexpr uint8_t kExportBeatsPerBar = 4;
inline constexpr int32_t kExportTicksPerBar = kExportTicksPerQuarter * kExportBeatsPerBar;

struct TChordExport {
  std::vector<uint8_t> Bytes; // the whole .mid file
  int32_t ChordCount = 0;     // bars written
};

// Throws std::runtime_error when the private core cannot play the setup's state.
TChordExport ExportChords(TKreltoCore& core);

// Where a file of that name goes: MidiFolder + the name cleaned of characters that could leave
// the folder or that file systems refuse, trimmed, without a ".mid" it already ends with, plus
// ".mid". Throws std::runtime_error ("Please enter a file name.") when nothing is left.
std::string MidiExportFileName(const TKreltoCore& core, std::string_view name);

// ExportChords written to MidiExportFileName (the folder created when missing, an existing file
// replaced whole); returns the file's path. Throws std::runtime_error with a one-line message
// ("Cannot write <path> (<reason>)") when it cannot be written.
std::string SaveChordsAsMidiFile(TKreltoCore& core, std::string_view name);

} // namespace krelto
