// Prints what a host reads from the plugin library: names, version, flags, I/O, programs and
// parameters. Usage: krelto-info [path/to/Krelto.so]
#include "host/TestHost.h"

#include <cstdio>
#include <exception>

using namespace krelto;
using namespace krelto::testhost;
using namespace krelto::vst;

int main(int argc, char** argv) {
  try {
    TPluginLibrary library(argc > 1 ? argv[1] : KRELTO_PLUGIN_PATH);
    TTestPlugin plugin(library);
    if (!plugin) {
      std::fprintf(stderr, "krelto-info: the library did not create a plugin\n");
      return 1;
    }
    const AEffect* e = plugin.Effect();
    const auto id = static_cast<uint32_t>(e->uniqueID);
    std::printf("Effect name : %s\n", plugin.GetString(effGetEffectName).c_str());
    std::printf("Product     : %s\n", plugin.GetString(effGetProductString).c_str());
    std::printf("Vendor      : %s\n", plugin.GetString(effGetVendorString).c_str());
    std::printf("Version     : %ld\n", static_cast<long>(plugin.Dispatch(effGetVendorVersion)));
    std::printf("Unique ID   : '%c%c%c%c' (0x%08X)\n", char(id >> 24), char(id >> 16),
                char(id >> 8), char(id), id);
    std::printf("VST version : %ld\n", static_cast<long>(plugin.Dispatch(effGetVstVersion)));
    std::printf("Category    : %ld%s\n", static_cast<long>(plugin.Dispatch(effGetPlugCategory)),
                plugin.Dispatch(effGetPlugCategory) == kPlugCategSynth ? " (instrument)" : "");
    std::printf("Flags       :%s%s%s%s\n", e->flags & effFlagsHasEditor ? " editor" : "",
                e->flags & effFlagsCanReplacing ? " replacing" : "",
                e->flags & effFlagsProgramChunks ? " program-chunks" : "",
                e->flags & effFlagsIsSynth ? " synth" : "");
    std::printf("Audio I/O   : %d in, %d out\n", e->numInputs, e->numOutputs);
    std::printf("Can do      :");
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
    return 0;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "krelto-info: %s\n", ex.what());
    return 1;
  }
}
