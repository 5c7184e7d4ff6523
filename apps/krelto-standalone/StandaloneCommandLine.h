#pragma once
// The command line of krelto-standalone.
//
// Thread rules: any thread but the audio thread.
#include "formats/standalone/StandaloneApp.h"
#include "tools/ToolCommandLine.h"

#include <string>

namespace krelto::standalone {

struct TCommandLine {
  TStandaloneSettings Settings;
  bool NoGui = false;
  bool ShowHelp = false;
  bool ShowVersion = false;
};

// Options take their value as the next argument or after "=" ("--name=Krelto 2"). Throws
// tools::TUsageError for an unknown option, a missing or wrong value, or an argument.
TCommandLine ParseCommandLine(int argc, const char* const* argv);
std::string UsageText();

} // namespace krelto::standalone
