/*
 * Holds the parsing, version text and error reporting shared by the command-line tools.
 * ParsePlainCommandLine throws TUsageError for a bad line. A body run through RunTool has that
 * failure, and any other, turned into one message on standard error plus an exit code.
 */
#include "tools/ToolCommandLine.h"

#include "KreltoVersion.h"

#include <cstdio>

namespace krelto::tools {

TPlainCommandLine ParsePlainCommandLine(int argc, const char* const* argv, size_t minArguments,
                                        size_t maxArguments) {
  TPlainCommandLine line;
  bool optionsEnded = false;
  std::string refused;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && (arg == "-h" || arg == "--help"))
      line.ShowHelp = true;
    else if (!optionsEnded && arg == "--version")
      line.ShowVersion = true;
    else if (!optionsEnded && arg == "--")
      optionsEnded = true;
    else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      // Only the first unknown option is reported; a lone "-" is taken as an argument.
      if (refused.empty())
        refused = "unknown option " + std::string(arg);
    } else
      line.Arguments.emplace_back(arg);
  }
  // Asking for help is never an error, whatever else the line holds.
  if (line.ShowHelp || line.ShowVersion)
    return line;
  if (!refused.empty())
    throw TUsageError(refused);
  if (line.Arguments.size() < minArguments)
    throw TUsageError("missing argument");
  // Names the first extra argument: with at most 1 argument, "a b" reports "b".
  if (line.Arguments.size() > maxArguments)
    throw TUsageError("unexpected argument \"" + line.Arguments[maxArguments] + "\"");
  return line;
}

std::string VersionText(std::string_view tool) {
  return std::string(tool) + " " + version::kText + " (Krelto)\n";
}

int RunTool(std::string_view tool, const std::function<int()>& body) {
  const std::string name(tool);
  try {
    return body();
  } catch (const TUsageError& e) {
    std::fprintf(stderr, "%s: %s (see --help)\n", name.c_str(), e.what());
    return kExitUsage;
  } catch (const TToolError& e) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    return e.ExitCode();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    return kExitOther;
  }
}

} // namespace krelto::tools
