#pragma once
// The notes the chord editor starts by itself (a chord previewed from a trigger, a note played
// from the chord keyboard), remembered until their releases, so that every one of them gets its
// note-off: a release ends exactly what its press started, a release with nothing to end sends
// nothing, and EndAll ends whatever is still held (the window closes, a press was cut off).
//
// Thread rules: editor thread only; the module's preview operations it calls are made for that
// thread.
#include <cstdint>
#include <vector>

namespace krelto {

class TEditorLinkClient;

class TEditorPreviews {
 public:
  // Without a core nothing is played.
  explicit TEditorPreviews(TEditorLinkClient* module) : FModule(module) {}
  ~TEditorPreviews() { EndAll(); }
  TEditorPreviews(const TEditorPreviews&) = delete;
  TEditorPreviews& operator=(const TEditorPreviews&) = delete;

  // False when the module refused the press (nothing sounds, nothing to release).
  bool TriggerOn(int32_t triggerNote);
  void TriggerOff(int32_t triggerNote);
  bool NoteOn(int32_t note, int32_t velocity);
  void NoteOff(int32_t note);
  void EndAll();
  bool Empty() const { return FTriggers.empty() && FNotes.empty(); }

 private:
  TEditorLinkClient* FModule;
  std::vector<int32_t> FTriggers;
  std::vector<int32_t> FNotes;
};

} // namespace krelto
