// The module's exports: the factory, and the calls a host makes once after loading the module
// and once before unloading it. Everything else stays hidden (krelto_vst3.map, Krelto.vst3.def).
#include "formats/vst3/Vst3Factory.h"

#ifdef _WIN32
#define KRELTO_EXPORT extern "C" // Krelto.vst3.def is the export list
#else
#define KRELTO_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace krelto::vst3;

KRELTO_EXPORT IPluginFactory* GetPluginFactory() {
  TVst3Factory& factory = Factory();
  factory.addRef(); // the host releases what it was given
  return &factory;
}

// Nothing to set up or tear down: each instance makes what it needs. A host may call these
// more than once; they only have to succeed.
#ifdef _WIN32
KRELTO_EXPORT bool InitDll() {
  return true;
}
KRELTO_EXPORT bool ExitDll() {
  return true;
}
#else
KRELTO_EXPORT bool ModuleEntry(void*) {
  return true;
}
KRELTO_EXPORT bool ModuleExit() {
  return true;
}
#endif
