#pragma once
// How a format adapter makes the editor window for a core.
//
// Thread rules: editor thread only (the thread on which the host opens the editor).
#include "Units/QvlEditorWindow.h"

#include <functional>
#include <memory>

namespace krelto {

class TKreltoCore;

// Makes the editor window for a core inside the host's parent window (an X window id on Linux,
// an HWND on Windows). The plugin library registers the editor's.
using TEditorFormClass =
    std::function<std::unique_ptr<IEditorWindow>(TKreltoCore& core, void* parentWindow)>;

} // namespace krelto
