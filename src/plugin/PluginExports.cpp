// The library's three exports. Everything else stays hidden (see Krelto.map).
#include "plugin/Plugin.h"
#include "vst/WinampDSPAdapter.h"

#include <cstdio>
#include <exception>

#define KRELTO_EXPORT extern "C" __attribute__((visibility("default")))

using namespace krelto;

namespace {

vst::AEffect* CreatePlugin(vst::AudioMasterCallback audioMaster) noexcept {
  try {
    auto module = std::make_unique<TVSTPlugin>();
    module->Create();
    // The callback arrives after creation, so notices sent while creating reach no host.
    module->SetAudioMaster(audioMaster);
    return module.release()->Effect(); // the host owns it now; effClose frees it
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Krelto: could not create the plugin: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Krelto: could not create the plugin\n");
  }
  return nullptr;
}

} // namespace

KRELTO_EXPORT vst::AEffect* VSTPluginMain(vst::AudioMasterCallback audioMaster) {
  return CreatePlugin(audioMaster);
}

// Older hosts look for the entry under this name.
KRELTO_EXPORT vst::AEffect* main_plugin(vst::AudioMasterCallback audioMaster) __asm__("main");
KRELTO_EXPORT vst::AEffect* main_plugin(vst::AudioMasterCallback audioMaster) {
  return CreatePlugin(audioMaster);
}

KRELTO_EXPORT vst::WinampDSPHeader* winampDSPGetHeader2() {
  return vst::WinampDSPGetHeader(&CreatePlugin, "Krelto");
}
