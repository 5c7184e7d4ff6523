#pragma once
// What the core tells an open editor at its idle. The core's side of the editor link implements
// it (CoreLinkServer.h) and passes it on as notices; the core only ever calls it on the editor
// thread, from its idle handler or from editor commands, and only while an editor is open. The engine on the audio thread never calls it: it leaves messages in
// the core's editor feed (KreltoCore.h), which the idle handler replays here.
//
// Thread rules: editor thread only.
#include <cstdint>
#include <string>

namespace krelto {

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
};

} // namespace krelto
