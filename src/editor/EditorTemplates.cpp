// The chord editor's template libraries: reading both files into their lists and menus, and the
// chord menu (ddmChord) that sets the selected trigger's chord from the chord library.
#include "editor/Editor.h"

#include "Units/QvlCommon.h"
#include "link/EditorLinkClient.h"
#include "model/QvlMidi.h"
#include "ui/MessageBox.h"

#include <stdexcept>
#include <utility>

namespace krelto {

namespace {

// Tag for items that are not library lines (Suggest Chord, group submenus, separators). Line
// indexes start at 0, so a lookup by line index never matches them.
constexpr intptr_t kNoTag = -1;

// Marks nothing: every item, in every submenu, unchecked.
void UncheckTree(TMenuItem& parent) {
  // Recurses so that marks inside group submenus are cleared too.
  for (const auto& item : parent.Items()) {
    item->Checked = false;
    UncheckTree(*item);
  }
}

// Groups become submenus of the top level and "-" lines separators; an entry's tag is the index
// of its line.
void BuildLibraryMenu(TMenuItem& menu, const std::vector<std::string>& lines,
                      const std::function<void(TMenuItem&)>& onClick) {
  // The open group, if any. Groups do not nest: a GroupStart always adds to the top level. For
  // example, the kinds GroupStart, Entry, GroupEnd, Entry put the entry with tag 1 in the submenu
  // and the entry with tag 3 at the top level.
  TMenuItem* group = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    TMenuItem& level = group ? *group : menu;
    switch (LibraryLineKind(lines[i])) {
    case TLibraryLineKind::Entry:
      // The tag is the line's index in lines, so handlers can read the line back from the same
      // list; group, separator and blank lines use up indexes, so tags have gaps.
      level.Add(DisplayCaption(EntryCaption(lines[i])), static_cast<intptr_t>(i), onClick);
      break;
    case TLibraryLineKind::GroupStart:
      group = &menu.Add(DisplayCaption(GroupCaption(lines[i])), kNoTag);
      group->IsSubmenu = true;
      break;
    case TLibraryLineKind::GroupEnd:
      group = nullptr;
      break;
    case TLibraryLineKind::Separator:
      level.AddSeparator().Tag = kNoTag;
      break;
    case TLibraryLineKind::Blank:
      break;
    }
  }
}

} // namespace

void TfrmEditor::BuildTemplateMenus() {
  ddmChord.Name = "ddmChord";
  ddmChord.OnPopup = [this](TPopupMenu&) { ddmChordPopup(); };
  // Built before any library item and kept at kNoTag, so checking by a line index never marks it.
  ccmChord_SuggestChord = &ddmChord.Items().Add("Suggest Chord", kNoTag);
  ccmChord_SuggestChord->Name = "ccmChord_SuggestChord";
  ccmChord_SuggestChord->IsSubmenu = true;
  ccmChord_SuggestChord->OnPopup = [this](TMenuItem&) { ccmChord_SuggestChordPopup(); };
  ddmChord.Items().AddSeparator().Tag = kNoTag;

  ddmScaleTemplate.Name = "ddmScaleTemplate";
  ddmScaleTemplate.OnPopup = [this](TPopupMenu&) { ddmScaleTemplatePopup(); };

  ddmTonic.Name = "ddmTonic";
  ddmTonic.OnPopup = [this](TPopupMenu&) { ddmTonicPopup(); };
  // Listed in pitch-class order, since each item's tag is its pitch class and its caption comes
  // from NoteName(pitchClass).
  const std::pair<TMenuItem**, const char*> tonicItems[kNotesPerOctave] = {
      {&ddmTonic_C, "ddmTonic_C"},           {&ddmTonic_CSharp, "ddmTonic_CSharp"},
      {&ddmTonic_D, "ddmTonic_D"},           {&ddmTonic_DSharp, "ddmTonic_DSharp"},
      {&ddmTonic_E, "ddmTonic_E"},           {&ddmTonic_F, "ddmTonic_F"},
      {&ddmTonic_FSharp, "ddmTonic_FSharp"}, {&ddmTonic_G, "ddmTonic_G"},
      {&ddmTonic_GSharp, "ddmTonic_GSharp"}, {&ddmTonic_A, "ddmTonic_A"},
      {&ddmTonic_ASharp, "ddmTonic_ASharp"}, {&ddmTonic_B, "ddmTonic_B"}};
  for (int32_t pitchClass = 0; pitchClass < kNotesPerOctave; ++pitchClass) {
    const auto& [field, name] = tonicItems[pitchClass];
    *field = &ddmTonic.Items().Add(std::string(NoteName(pitchClass)), pitchClass,
                                   [this](TMenuItem& item) { ddmTonic_CClick(item); });
    (*field)->Name = name;
  }
}

std::vector<std::string> TfrmEditor::LoadLibrary(std::string_view fileName,
                                                 const std::string& failedAction,
                                                 const std::string& caption) {
  TLibraryFile file =
      LoadLibraryFile(Module().DataFolder() + std::string(fileName), sthFileSetup.Lines(fileName));
  // Shown once the window is up, at its next idle.
  if (!file.Error.empty())
    Module().ReportFailure(failedAction, caption, file.Error);
  // The lines are returned even when a failure was reported.
  return std::move(file.Lines);
}

void TfrmEditor::LoadChords() {
  ChordList = LoadLibrary(kChordsFileName, "Error loading chord library.", "Chord Library");
  BuildLibraryMenu(ddmChord.Items(), ChordList, [this](TMenuItem& item) { ChordItemClick(item); });
  // Derived from the list just loaded, so suggestions follow the current chord library.
  FChordCandidates = ChordCandidates(ChordList);
}

void TfrmEditor::LoadScaleTemplates() {
  ScaleTemplateList = LoadLibrary(kScaleTemplatesFileName, "Error loading scale template library.",
                                  "Scale Templates");
  BuildLibraryMenu(ddmScaleTemplate.Items(), ScaleTemplateList,
                   [this](TMenuItem& item) { ScaleTemplateItemClick(item); });
}

void TfrmEditor::SetTriggerChord(const std::string& chordText, int32_t triggerIndex) {
  // Ignores any index outside the triggers, such as -1 or kTriggerCount.
  if (!IsInRange(triggerIndex, 0, kTriggerCount - 1))
    return;
  // When SetChord calls this, its own edit is still open around this one.
  auto edit = Module().EditSetup();
  AddChordText(edit.Setup().Triggers[triggerIndex], chordText);
}

void TfrmEditor::SetChord(int32_t index) {
  // Rejects tags below 0, such as kNoTag, and indexes past the loaded list.
  if (index < 0 || static_cast<size_t>(index) >= ChordList.size())
    return;
  // Read before the edit opens, so the edit holds only the writes.
  const std::string chordText = ChordTextOfLine(ChordList[static_cast<size_t>(index)]);
  {
    // One edit: the engine sees the old chord or the new one, never the cleared trigger.
    auto edit = Module().EditSetup();
    const int32_t selected = SelectedTrigger();
    edit.Setup().Triggers[selected].ChordNotes.Clear();
    SetTriggerChord(chordText, selected);
  }
  // The host is told, and the keyboards redrawn, only after the edit has closed.
  Module().NotifyHostOfChange();
  UpdateKeyboards();
}

void TfrmEditor::ChordItemClick(TMenuItem& item) {
  bool hasRoot;
  {
    auto edit = Module().EditSetup();
    // The edit ends before the message box, so the setup is not held while the box waits for OK.
    hasRoot = edit.Setup().Triggers[SelectedTrigger()].RootNote != kUnassignedRoot;
  }
  if (!hasRoot) {
    ShowMessageBox(this, "Root note not specified.", "Set Chord", TMsgDlgType::Information,
                   {TMsgDlgBtn::OK});
    return;
  }
  // The tag is the chord line's index, as BuildLibraryMenu set it.
  SetChord(static_cast<int32_t>(item.Tag));
}

void TfrmEditor::ddmChordPopup() {
  // Opening the chord menu ends any Learn in progress.
  CancelLearn();
  std::string chordID;
  {
    auto edit = Module().EditSetup();
    chordID = edit.Setup().Triggers[SelectedTrigger()].ChordID();
  }
  // Suggestions are made anew when their submenu opens; old ones must not take the mark.
  ccmChord_SuggestChord->Clear();
  for (size_t i = 0; i < ChordList.size(); ++i) {
    // The first line whose short name matches the trigger's chord ID takes the mark.
    if (ChordShortNameOfLine(ChordList[i]) == chordID) {
      ddmChord.CheckItemByTag(static_cast<intptr_t>(i), nullptr, true);
      return;
    }
  }
  // Reached when no line matches, for example when the trigger's chord is not in the library.
  UncheckTree(ddmChord.Items());
}

} // namespace krelto
