#pragma once
// What the core needs from its editor window. The window class implements it; the core only
// ever calls it on the editor thread, from its idle handler or from editor commands, and only
// while the window exists. The engine on the audio thread never calls it: it leaves messages in
// the core's editor feed (KreltoCore.h), which the idle handler replays here.
//
// Thread rules: editor thread only.
#include <cstdint>
#include <string>

namespace krelto {

// The editor window's client size, fixed: hosts ask for it before the window exists.
inline constexpr int kEditorWidth = 936;
inline constexpr int kEditorHeight = 508;

class TMidiNoteList;

class IEditorLink {
 public:
  virtual ~IEditorLink() = default;
  virtual TMidiNoteList& SoundingNotes() = 0;
  // True when the lit trigger keys changed.
  virtual bool PressTriggerKey(int32_t note) = 0;
  virtual bool ReleaseTriggerKey(int32_t note) = 0;
  // An empty text shows the sounding notes.
  virtual void ShowInfo(const std::string& text) = 0;
  virtual void SetLearnedOctave(int32_t octave) = 0;
  virtual void UpdateHighlightedKeys() = 0;
  virtual void UpdateControls() = 0;
  virtual void UpdateHeading() = 0;
  // The host forwards a mouse-wheel turn (vendor-specific call "Whee") before delivering it:
  // the control under the mouse takes the focus, so the turn reaches it.
  virtual void FocusControlUnderMouse() {}
};

} // namespace krelto
