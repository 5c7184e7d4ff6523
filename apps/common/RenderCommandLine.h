#pragma once
// The command line of krelto-render, the checks made on state files before the plugin sees
// them, and where the plugin library is looked for.
//
// Thread rules: any thread but the audio thread.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace krelto::render {

// Exit codes, so scripts can tell what went wrong.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitInput = 2;  // the MIDI file is missing, unreadable or not MIDI
inline constexpr int kExitPlugin = 3; // the library is missing or not a VST plugin
inline constexpr int kExitPreset = 4; // the preset or chunk is missing or does not load
inline constexpr int kExitOutput = 5; // the output file cannot be written
inline constexpr int kExitOther = 6;

inline constexpr uintmax_t kMaxStateFileSize = 16 * 1024 * 1024;
inline constexpr double kMinSampleRate = 8000;
inline constexpr double kMaxSampleRate = 384000;

class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TCommandLine {
  std::string InputPath;
  std::string OutputPath; // defaults to the input's name with "-krelto.mid"
  std::string PresetPath;
  std::string ChunkPath;
  std::string PluginPath;
  std::string ExecutablePath;
  double SampleRate = 44100;
  int32_t BlockSize = 512;
  std::optional<int32_t> LowestOctave;
  bool Quiet = false;
  bool ShowHelp = false;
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
