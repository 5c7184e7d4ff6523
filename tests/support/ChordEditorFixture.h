#pragma once
// The chord editor's libraries, wizard and chord menu driven as a user would, on the real window
// of an in-process plugin (EditorTestUtil.h), with what the tests read back from the setup.
#include "support/ChordSetupTestUtil.h"
#include "support/EditorTestUtil.h"

#include "controls/QvlCheckBox.h"
#include "controls/QvlGuiMidiKeys.h"
#include "controls/QvlMenuButton.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krelto::test {

// A trigger's chord notes as (offset, note position) in stored order.
using TNotes = std::vector<std::pair<int32_t, int32_t>>;

class TChordEditorFixture : public TEditorFixture {
 protected:
  std::filesystem::path DataFile(std::string_view name) const {
    return std::filesystem::path(Core->DataFolder) / std::string(name);
  }

  // Opens the chord menu with its button beside the chord keyboard.
  void OpenChordMenu() { Click(Editor(), *Editor().btnChordMenu); }
  // Opens the chord menu and chooses an item ("Seventh/Minor 7", "Suggest Chord/D Minor").
  bool ChooseChord(const std::string& path) {
    OpenChordMenu();
    return ChooseMenuPathByKeys(Editor(), Editor().ddmChord.Items(), path);
  }
  bool ChooseTemplate(const std::string& path) {
    Click(Editor(), *Editor().btnScaleTemplate);
    return ChooseMenuPathByKeys(Editor(), Editor().ddmScaleTemplate.Items(), path);
  }
  bool ChooseTonic(const std::string& name) {
    Click(Editor(), *Editor().btnTonic);
    return ChooseMenuPathByKeys(Editor(), Editor().ddmTonic.Items(), name);
  }
  void SetEasyMode(bool on) {
    if (Editor().chkEasyMode->Checked() != on)
      Click(Editor(), *Editor().chkEasyMode);
  }

  TNotes Notes(int32_t trigger) {
    auto edit = Core->EditSetup();
    TNotes notes;
    for (const TChordNote& n : edit.Setup().Triggers[trigger].ChordNotes)
      notes.emplace_back(n.Note, n.NotePosition());
    return notes;
  }
  std::string ChordID(int32_t trigger) {
    auto edit = Core->EditSetup();
    return edit.Setup().Triggers[trigger].ChordID();
  }
  // What the keyboards show: the pinned trigger key, and the offsets pinned on the chord
  // keyboard (key N is offset N - 24), sorted.
  std::vector<int> PinnedTriggerKeys() {
    const TQvlIntList& keys = Editor().MidiKeysTrigger->PinnedKeys();
    return {keys.begin(), keys.end()};
  }
  std::vector<int> PinnedOffsets() {
    std::vector<int> offsets;
    for (const int key : Editor().MidiKeysChord->PinnedKeys())
      offsets.push_back(key - TfrmEditor::kChordKeyOffset);
    std::sort(offsets.begin(), offsets.end());
    return offsets;
  }
  std::vector<int> SortedOffsets(int32_t trigger) {
    std::vector<int> offsets;
    for (const auto& [note, position] : Notes(trigger))
      offsets.push_back(note);
    std::sort(offsets.begin(), offsets.end());
    return offsets;
  }

  std::vector<int32_t> Roots() {
    auto edit = Core->EditSetup();
    std::vector<int32_t> roots;
    for (const TTriggerItem& t : edit.Setup().Triggers)
      roots.push_back(t.RootNote);
    return roots;
  }
};

} // namespace krelto::test
