#pragma once
// The command line of krelto-render, the checks made on state files before the plugin sees
// them, and where the plugin library is looked for.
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

// What a state file holds: a program chunk (a preset file has exactly those bytes, framed
// "mmst"), a bank chunk (per program a 32-bit little-endian size and a program chunk), or
// neither.
enum class TStateKind { Program, Bank, Invalid };
TStateKind ClassifyState(std::span<const uint8_t> bytes);
// The program chunk inside: all of a program chunk, the first program of a bank (the plugin has
// one program), nothing for an invalid state.
std::span<const uint8_t> ProgramChunk(std::span<const uint8_t> bytes);
// Why ClassifyState gave Invalid, in a few words.
std::string DescribeStateProblem(std::span<const uint8_t> bytes);

// The library to load: the one asked for, else the first that exists of the installed layout
// beside the executable (../lib/vst), the build tree's, ~/.vst, /usr/local/lib/vst and
// /usr/lib/vst. When none exists, the build tree's path, so the error names it.
std::string FindPlugin(const std::string& requested, const std::string& executablePath);

} // namespace krelto::render
