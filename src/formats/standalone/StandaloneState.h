#pragma once
// What the standalone app keeps between runs, one file per client name: the setup (the core's
// state chunk, the same bytes a plugin host saves) and the connections to remember, by the
// other side's port name. The file lives in the user's config folder:
//   $XDG_CONFIG_HOME/Quorvel4/Krelto/standalone/<client name>.state  ($HOME/.config without it)
// Presets, settings and the user's folders are the plugin's own (the core finds them).
//
// The file is text, one fact a line, so a user can read it:
//   krelto-standalone-state 1
//   input <port connected to midi_in>
//   output <port midi_out is connected to>
//   setup <the state chunk in hexadecimal>
// Lines of kinds this version does not know are passed over.
//
// Thread rules: any thread but the audio thread (files, allocation).
#include "formats/standalone/MidiBackend.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace krelto::standalone {

inline constexpr std::string_view kStateFileExtension = ".state";
// A state holds a setup of a few kilobytes; anything far larger is not one we wrote.
inline constexpr std::uintmax_t kMaxStateFileSize = 16 * 1024 * 1024;

struct TRememberedConnection {
  TPortDirection Direction = TPortDirection::Input;
  std::string Port;
  auto operator<=>(const TRememberedConnection&) const = default;
};

struct TStandaloneState {
  std::vector<uint8_t> Setup; // empty: none saved
  std::vector<TRememberedConnection> Connections;
  bool operator==(const TStandaloneState&) const = default;
};

// A file that is there but is no state we wrote; the message names the file and what is wrong.
class TStateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder, without a trailing separator; empty when neither XDG_CONFIG_HOME (absolute) nor
// HOME is set.
std::string StateFolder();
// The folder + the client name made safe as a file name + ".state".
std::string StateFileName(std::string_view clientName);

std::string FormatState(const TStandaloneState& state);
// Throws TStateFileError (without a file name) for text that is no state.
TStandaloneState ParseState(std::string_view text);

// A missing file is an empty state; one that cannot be read or is no state throws
// TStateFileError.
TStandaloneState LoadStateFile(const std::string& fileName);
// Creates the folder when needed and replaces the file whole (a new file beside it, renamed
// over it), so a crash leaves the old state or the new one. Throws std::runtime_error.
void SaveStateFile(const std::string& fileName, const TStandaloneState& state);

} // namespace krelto::standalone
