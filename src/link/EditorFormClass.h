#pragma once
// How a format adapter makes the editor window: the editor gets only its side of the link, so
// the same editor opens beside the core or in another process.
//
// Thread rules: editor thread only (the thread on which the host opens the editor).
#include "Units/QvlEditorWindow.h"

#include <functional>
#include <memory>

namespace krelto {

class TEditorLinkClient;

// The editor window's client size, fixed: hosts ask for it before the window exists.
inline constexpr int kEditorWidth = 936;
inline constexpr int kEditorHeight = 508;

// Makes the editor window inside the host's parent window (an X window id on Linux, an HWND on
// Windows). The plugin library registers the editor's.
using TEditorFormClass =
    std::function<std::unique_ptr<IEditorWindow>(TEditorLinkClient& link, void* parentWindow)>;

} // namespace krelto
