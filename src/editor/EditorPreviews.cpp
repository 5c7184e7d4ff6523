/*
 * Keeps the editor's own previews balanced. A press is remembered only after the module accepts
 * it, and a release sends its note-off only when it removes one remembered press of that note. So
 * a note pressed twice needs two releases, and with no module nothing is ever remembered or sent.
 */
#include "editor/EditorPreviews.h"

#include "link/EditorLinkClient.h"

#include <algorithm>

namespace krelto {

namespace {
// Forgets one press of the note; false when none was remembered.
bool Forget(std::vector<int32_t>& held, int32_t note) {
  const auto it = std::find(held.begin(), held.end(), note);
  if (it == held.end())
    return false;
  held.erase(it);
  return true;
}
} // namespace

bool TEditorPreviews::TriggerOn(int32_t triggerNote) {
  if (!FModule || !FModule->PreviewTriggerOn(triggerNote))
    return false;
  FTriggers.push_back(triggerNote);
  return true;
}

void TEditorPreviews::TriggerOff(int32_t triggerNote) {
  if (Forget(FTriggers, triggerNote))
    FModule->PreviewTriggerOff(triggerNote);
}

bool TEditorPreviews::NoteOn(int32_t note, int32_t velocity) {
  if (!FModule || !FModule->PlayNoteOn(note, velocity))
    return false;
  FNotes.push_back(note);
  return true;
}

void TEditorPreviews::NoteOff(int32_t note) {
  if (Forget(FNotes, note))
    FModule->PlayNoteOff(note);
}

void TEditorPreviews::EndAll() {
  // Releases the newest first, triggers before notes; each call removes one entry, so both loops
  // end.
  while (!FTriggers.empty())
    TriggerOff(FTriggers.back());
  while (!FNotes.empty())
    NoteOff(FNotes.back());
}

} // namespace krelto
