/*
 * Turns the arguments of krelto-standalone into a TCommandLine and supplies its help text. Each
 * argument is matched against the known options in turn. A long option may carry its value after
 * "=", or it takes the next argument as its value. Once every argument is read, a check rejects a
 * host transport combined with an explicit ALSA backend.
 */
#include "krelto-standalone/StandaloneCommandLine.h"

#include <optional>
#include <string_view>

namespace krelto::standalone {

using tools::TUsageError;

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  TCommandLine result;
  bool backendGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    std::optional<std::string> inlineValue;
    // Only arguments starting with "--" are split at "=": "-h=x" keeps its whole text and is
    // reported as an unknown option.
    if (argument.starts_with("--"))
      if (const size_t equals = argument.find('='); equals != std::string_view::npos) {
        // The split is at the first "=", so the value may itself hold "=" or be empty: "--name="
        // gives an empty name, which --name then refuses.
        inlineValue = std::string(argument.substr(equals + 1));
        argument = argument.substr(0, equals);
      }
    // An inline value wins. Otherwise the next argument is taken and i is advanced, so the loop
    // does not read it again. That next argument is not checked, so "--name --help" makes the name
    // "--help".
    const auto value = [&]() -> std::string {
      if (inlineValue)
        return *inlineValue;
      if (i + 1 >= argc)
        throw TUsageError(std::string(argument) + " needs a value");
      return argv[++i];
    };
    // Flags refuse only an inline value. A following separate argument is read as an argument of
    // its own.
    const auto noValue = [&] {
      if (inlineValue)
        throw TUsageError(std::string(argument) + " takes no value");
    };
    if (argument == "-h" || argument == "--help") {
      noValue();
      result.ShowHelp = true;
    } else if (argument == "--version") {
      noValue();
      result.ShowVersion = true;
    } else if (argument == "--no-gui") {
      noValue();
      result.NoGui = true;
    } else if (argument == "--name") {
      result.Settings.ClientName = value();
      if (result.Settings.ClientName.empty())
        throw TUsageError("--name needs a name that is not empty");
    } else if (argument == "--backend") {
      const std::string backend = value();
      if (backend == "jack")
        result.Settings.Backend = TBackendChoice::Jack;
      else if (backend == "alsa")
        result.Settings.Backend = TBackendChoice::Alsa;
      else
        throw TUsageError("--backend takes jack or alsa, not \"" + backend + "\"");
      // This records an explicit choice, so the final check rejects only a --backend alsa that was
      // actually given, not the default value of Backend.
      backendGiven = true;
    } else if (argument == "--transport") {
      const std::string transport = value();
      if (transport != "jack")
        throw TUsageError("--transport takes jack, not \"" + transport + "\"");
      // "jack" is the only transport accepted, and it selects host transport mode.
      result.Settings.Transport = TTransportMode::Host;
    } else if (argument == "--preset") {
      result.Settings.PresetFile = value();
      if (result.Settings.PresetFile.empty())
        throw TUsageError("--preset needs a file name");
    } else if (argument.starts_with("-")) {
      // The message shows argv[i], so any "=value" appears as typed. A lone "-" also lands here.
      throw TUsageError("unknown option " + std::string(argv[i]));
    } else {
      throw TUsageError("unexpected argument \"" + std::string(argument) + "\"");
    }
  }
  // Help and version skip the cross-option check, so they are shown even when the other options
  // conflict.
  if (result.ShowHelp || result.ShowVersion)
    return result;
  // When an option is repeated, the last one wins. backendGiven stays true once any --backend has
  // appeared.
  if (result.Settings.Transport == TTransportMode::Host && backendGiven &&
      result.Settings.Backend == TBackendChoice::Alsa)
    throw TUsageError("--transport jack needs the JACK backend, not --backend alsa");
  return result;
}

std::string UsageText() {
  return R"(Usage: krelto-standalone [options]

Krelto on its own, between a MIDI keyboard and a synth: a JACK client with the MIDI
ports midi_in and midi_out, or, where no JACK server runs, a client of the ALSA
sequencer with one port, "midi", that reads and writes. Connect a keyboard to the
input and the output to a synth. It never starts a JACK server itself.

Options:
  --name NAME         the client's name (default Krelto). Each name keeps its own saved
                      state, so several can run side by side under different names.
  --backend jack|alsa the MIDI system. Without it: JACK, or the ALSA sequencer when no
                      JACK server runs.
  --transport jack    follow JACK's transport: rolling or stopped, and a locate is a jump.
                      Without it the app plays as krelto-render plays a file: from the
                      start, never stopping (the chords' delays need no tempo).
  --preset FILE       start from this preset file instead of the saved setup.
  --no-gui            run headless. This build has no window yet: it always runs headless.
  -h, --help          show this text.
  --version           show the version.

While it runs:
  SIGUSR1 (kill -USR1 PID) sends a panic: every sounding note ends, the sustain pedal is
  let go and All Notes Off goes out on every channel.
  SIGINT (Ctrl+C) or SIGTERM ends it cleanly: the note-offs go out, the state is saved.

The setup and the connections are saved when they change and on exit, one file per
client name, and restored on the next start: connections are remembered by port name
and made again when those ports exist (also when they appear later):
  $XDG_CONFIG_HOME/Quorvel4/Krelto/standalone/NAME.state (~/.config without it)
Presets, settings and the user's folders are those of the plugin.

Exit codes: 0 ended cleanly, 1 wrong command line, 2 no JACK server or ALSA sequencer
(or it refused the client), 3 the JACK server went away, 4 the preset did not load,
5 the state could not be saved at the end, 6 any other failure.
)";
}

} // namespace krelto::standalone
