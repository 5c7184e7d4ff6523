#pragma once
// The command line of krelto-render and how a state file is handed to the plugin.
//
// Thread rules: any thread but the audio thread.
#include "render/Render.h"
#include "tools/ToolCommandLine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace krelto::render {

using tools::kExitInput;
using tools::kExitNotesLeftOn;
using tools::kExitOk;
using tools::kExitOther;
using tools::kExitOutput;
using tools::kExitPlugin;
using tools::kExitPreset;
using tools::kExitUsage;
using tools::TUsageError;

// The variable the plugin reads its random seed from when a module is created.
inline constexpr const char* kSeedVariable = "KRELTO_SEED";

inline constexpr uintmax_t kMaxStateFileSize = 16 * 1024 * 1024;
inline constexpr double kMinSampleRate = 8000;
inline constexpr double kMaxSampleRate = 384000;

struct TCommandLine {
  std::string InputPath;
  std::string OutputPath; // defaults to the input's name with "-krelto.mid"
  std::string PresetPath;
  std::string ChunkPath;
  // Set: nothing is played; the plugin's chords are written to this MIDI file instead.
  std::string ExportChordsPath;
  std::string PluginPath;
  std::string ExecutablePath;
  double SampleRate = kDefaultSampleRate;
  int32_t BlockSize = kDefaultBlockSize;
  std::optional<int32_t> LowestOctave;
  std::optional<uint64_t> Seed;
  bool Quiet = false;
  bool ShowHelp = false;
  bool ShowVersion = false;
};

// Throws TUsageError.
TCommandLine ParseCommandLine(int argc, const char* const* argv);
std::string UsageText();

// How a state file goes to the plugin (effSetChunk's index): as a bank when it is nothing but
// whole bank entries (per program a 32-bit little-endian size and that many bytes), else as a
// program. Whether the plugin can load it is the plugin's to say.
enum class TStateKind { Program, Bank };
TStateKind ClassifyState(std::span<const uint8_t> bytes);

} // namespace krelto::render
