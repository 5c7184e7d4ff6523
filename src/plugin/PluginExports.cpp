// The library's three exports. Everything else stays hidden (see Krelto.map).
#include "plugin/Plugin.h"
#include "vst/WinampDSPAdapter.h"

#define KRELTO_EXPORT extern "C" __attribute__((visibility("default")))

using namespace krelto;

KRELTO_EXPORT vst::AEffect* VSTPluginMain(vst::AudioMasterCallback audioMaster) {
  return CreatePluginEffect(audioMaster);
}

// Older hosts look for the entry under this name.
KRELTO_EXPORT vst::AEffect* main_plugin(vst::AudioMasterCallback audioMaster) __asm__("main");
KRELTO_EXPORT vst::AEffect* main_plugin(vst::AudioMasterCallback audioMaster) {
  return CreatePluginEffect(audioMaster);
}

KRELTO_EXPORT vst::WinampDSPHeader* winampDSPGetHeader2() {
  return vst::WinampDSPGetHeader(&CreatePluginEffect, "Krelto");
}
