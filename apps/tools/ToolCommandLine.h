#pragma once
// What every command-line tool of the project shares: its exit codes, so scripts can tell what
// went wrong, the options every tool answers alike (-h/--help, --version), and the way a failure
// becomes one line on standard error.
//
// Thread rules: any thread but the audio thread; RunTool writes to standard error.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace krelto::tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitInput = 2;  // the MIDI file is missing, unreadable, not MIDI or too long
inline constexpr int kExitPlugin = 3; // the library is missing or not a VST plugin
inline constexpr int kExitPreset = 4; // the preset or chunk is missing or does not load
inline constexpr int kExitOutput = 5; // the output file or folder cannot be written
inline constexpr int kExitOther = 6;
// Rendered and written, but the plugin left notes on after the transport stopped.
inline constexpr int kExitNotesLeftOn = 7;

// A failure with the exit code that tells its kind.
class TToolError : public std::runtime_error {
 public:
  TToolError(int exitCode, const std::string& message)
      : std::runtime_error(message), FExitCode(exitCode) {}
  int ExitCode() const noexcept { return FExitCode; }

 private:
  int FExitCode;
};

class TUsageError : public TToolError {
 public:
  explicit TUsageError(const std::string& message) : TToolError(kExitUsage, message) {}
};

// The program's arguments in UTF-8, as every tool keeps file names: on POSIX systems argv as it
// is; on Windows read again from the wide command line (ToolArgumentsWin32.cpp), since the narrow
// argv holds the ANSI code page, which cannot hold every file name.
class TUtf8Arguments {
 public:
  TUtf8Arguments(int argc, char** argv);
  int Count() const noexcept { return static_cast<int>(FText.size()); }
  const char* const* Values() const noexcept { return FValues.data(); }

 private:
  std::vector<std::string> FText;
  std::vector<const char*> FValues; // into FText, then a null pointer, as argv ends
};

// The command line of a tool that takes no options of its own.
struct TPlainCommandLine {
  std::vector<std::string> Arguments;
  bool ShowHelp = false;
  bool ShowVersion = false;
};

// -h/--help and --version win over anything else; "--" ends the options. Throws TUsageError for
// any other option and for fewer or more arguments than the tool takes.
TPlainCommandLine ParsePlainCommandLine(int argc, const char* const* argv, size_t minArguments,
                                        size_t maxArguments);

// "krelto-render 1.0.0 (Krelto)", with a line end.
std::string VersionText(std::string_view tool);

// Runs a tool's body: what it throws becomes "TOOL: message" on standard error (usage errors
// point to --help) and the exit code of its kind.
int RunTool(std::string_view tool, const std::function<int()>& body);

} // namespace krelto::tools
