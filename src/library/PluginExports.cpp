// The library's three exports. Everything else stays hidden (see Krelto.map and Krelto.def). This is the one
// place that joins the module and its editor: the module itself only knows the editor link.
#include "plugin/Plugin.h"
#include "vst/WinampDSPAdapter.h"

#if defined(KRELTO_HAS_GUI)
#include "editor/EditorFactory.h"
#endif

#ifdef _WIN32
#define KRELTO_EXPORT extern "C" // Krelto.def is the export list
#else
#define KRELTO_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace krelto;

namespace {
vst::AEffect* CreateWithEditor(vst::AudioMasterCallback audioMaster) noexcept {
#if defined(KRELTO_HAS_GUI)
  static const bool editorRegistered = [] {
    TVSTPlugin::DefaultEditorFormClass = KreltoEditorFormClass();
    return true;
  }();
  (void)editorRegistered;
#endif
  return CreatePluginEffect(audioMaster);
}
} // namespace

KRELTO_EXPORT vst::AEffect* VSTPluginMain(vst::AudioMasterCallback audioMaster) {
  return CreateWithEditor(audioMaster);
}

// Older hosts look for the entry under this name.
KRELTO_EXPORT vst::AEffect* main_plugin(vst::AudioMasterCallback audioMaster) __asm__("main");
KRELTO_EXPORT vst::AEffect* main_plugin(vst::AudioMasterCallback audioMaster) {
  return CreateWithEditor(audioMaster);
}

KRELTO_EXPORT vst::WinampDSPHeader* winampDSPGetHeader2() {
  return vst::WinampDSPGetHeader(&CreateWithEditor, "Krelto");
}
