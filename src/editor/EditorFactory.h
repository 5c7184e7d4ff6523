#pragma once
// How the plugin library makes its editor window: the skin chosen in the settings is applied,
// the window is embedded in the host's parent window, and the module's messages are shown over
// it from then on.
//
// Thread rules: editor thread only (the factory runs inside effEditOpen).
#include "plugin/VSTPluginBaseDM.h"

namespace krelto {

// Until the chord editor exists, a form of every standard control stands in for it.
TEditorFormClass StandInEditorFormClass();

} // namespace krelto
