// Prints what a host reads from the plugin library: names, version, flags, I/O, programs and
// parameters.
#include "host/HostedPlugin.h"
#include "host/PluginLibrary.h"
#include "tools/ToolCommandLine.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace krelto;
using namespace krelto::host;
using namespace krelto::vst;

namespace {

constexpr const char* kUsage = R"(Usage: krelto-info [PLUGIN.so]

Loads the plugin library through its VST entry point, as a host does, and prints what a host
reads from it: names, version, unique ID, flags, audio and MIDI abilities, programs and
parameters. Without PLUGIN.so, the Krelto.so installed with the tool, else the first found in
~/.vst, /usr/local/lib/vst and /usr/lib/vst.

Options:
  -h, --help      show this text
  --version       show the version

Exit codes: 0 done, 1 wrong command line, 3 unusable plugin library, 6 any other failure.
)";

// Finds, loads and creates the plugin, then prints each field in turn. The library is declared
// before the plugin so it is destroyed after it, which keeps the library's code loaded while the
// plugin's destructor sends effClose.
int PrintInfo(const std::string& requested, const std::string& executablePath) {
  const std::string path = FindPlugin(requested, executablePath);
  const std::unique_ptr<TPluginLibrary> library = LoadPluginLibrary(path);
  THostedPlugin plugin(library->Entry);
  // The entry point returned no effect; this is reported with the plugin exit code.
  if (!plugin)
    throw tools::TToolError(tools::kExitPlugin, path + ": the library did not create a plugin");
  const AEffect* e = plugin.Effect();
  const auto id = static_cast<uint32_t>(e->uniqueID);
  std::printf("Effect name : %s\n", plugin.GetString(effGetEffectName).c_str());
  std::printf("Product     : %s\n", plugin.GetString(effGetProductString).c_str());
  std::printf("Vendor      : %s\n", plugin.GetString(effGetVendorString).c_str());
  std::printf("Version     : %ld\n", static_cast<long>(plugin.Dispatch(effGetVendorVersion)));
  // The ID is printed as four characters, high byte first, and in hex: 0x41424344 prints 'ABCD'
  // (0x41424344).
  std::printf("Unique ID   : '%c%c%c%c' (0x%08X)\n", char(id >> 24), char(id >> 16), char(id >> 8),
              char(id), id);
  std::printf("VST version : %ld\n", static_cast<long>(plugin.Dispatch(effGetVstVersion)));
  // Prints the category number, adding " (instrument)" when it equals kPlugCategSynth.
  std::printf("Category    : %ld%s\n", static_cast<long>(plugin.Dispatch(effGetPlugCategory)),
              plugin.Dispatch(effGetPlugCategory) == kPlugCategSynth ? " (instrument)" : "");
  // Each set flag adds its word; with none of the four set, the line ends at the colon.
  std::printf("Flags       :%s%s%s%s\n", e->flags & effFlagsHasEditor ? " editor" : "",
              e->flags & effFlagsCanReplacing ? " replacing" : "",
              e->flags & effFlagsProgramChunks ? " program-chunks" : "",
              e->flags & effFlagsIsSynth ? " synth" : "");
  std::printf("Audio I/O   : %d in, %d out\n", e->numInputs, e->numOutputs);
  std::printf("Can do      :");
  // Only these four abilities are asked about; a name is printed when the plugin answers 1.
  for (const char* c : {"sendVstEvents", "sendVstMidiEvent", "receiveVstMidiEvent", "2in2out"})
    if (plugin.CanDo(c))
      std::printf(" %s", c);
  std::printf("\nPrograms    : %d\n", e->numPrograms);
  for (int i = 0; i < e->numPrograms; ++i)
    std::printf("  %d: %s\n", i, plugin.GetString(effGetProgramNameIndexed, i).c_str());
  std::printf("Parameters  : %d\n", e->numParams);
  for (int i = 0; i < e->numParams; ++i)
    std::printf("  %2d: %-22s %s\n", i, plugin.ParameterName(i).c_str(),
                plugin.ParameterDisplay(i).c_str());
  return tools::kExitOk;
}

} // namespace

int main(int argc, char** argv) {
  const tools::TUtf8Arguments args(argc, argv);
  return tools::RunTool("krelto-info", [&] {
    const tools::TPlainCommandLine line =
        tools::ParsePlainCommandLine(args.Count(), args.Values(), 0, 1);
    if (line.ShowHelp || line.ShowVersion) {
      std::fputs(line.ShowHelp ? kUsage : tools::VersionText("krelto-info").c_str(), stdout);
      return tools::kExitOk;
    }
    // With no PLUGIN argument, the empty request makes FindPlugin search. argv[0] serves only when
    // the system cannot tell where the tool lives, and it is empty when there are no arguments at
    // all.
    return PrintInfo(line.Arguments.empty() ? "" : line.Arguments.front(),
                     args.Count() > 0 ? args.Values()[0] : "");
  });
}
