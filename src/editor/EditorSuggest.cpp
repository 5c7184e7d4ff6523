// "Suggest Chord": the chords of the chord library that the current trigger roots spell on the
// selected trigger's root, made anew each time the submenu opens.
#include "editor/Editor.h"

#include "link/EditorLinkClient.h"
#include "model/QvlMidi.h"

namespace krelto {

namespace {
constexpr intptr_t kNoticeTag = -1;
} // namespace

void TfrmEditor::ccmChord_SuggestChordPopup() {
  TMenuItem& menu = *ccmChord_SuggestChord;
  menu.Clear();
  TRootNotes roots;
  int32_t selected;
  {
    auto edit = Module().EditSetup();
    roots = edit.Setup().Triggers.RootNotes();
    selected = SelectedTrigger();
  }
  const int32_t root = roots[static_cast<size_t>(selected)];
  if (root == kUnassignedRoot) {
    menu.Add("No Root Note", kNoticeTag);
    return;
  }
  const std::string rootName(NoteName(root));
  for (const int32_t line : SuggestChords(FChordCandidates, ScalePitchClasses(roots, selected)))
    menu.Add(rootName + " " + DisplayCaption(EntryCaption(ChordList[static_cast<size_t>(line)])),
             line + kSuggestionTagOffset, [this](TMenuItem& item) { SuggestedChordClick(item); });
  if (menu.Count() == 0)
    menu.Add("No Suggestions", kNoticeTag);
}

void TfrmEditor::SuggestedChordClick(TMenuItem& item) {
  // The root was there when the submenu was made, and nothing can change it while it is open.
  SetChord(static_cast<int32_t>(item.Tag - kSuggestionTagOffset));
}

} // namespace krelto
