#pragma once
// The plugin's editor window: the shell's heading and menu above the main area, which switches
// between the "Chord Setup" and "Timing / Velocity" pages. It is the module's editor link: the
// module hands it the notes the engine sounds and the trigger keys lit from MIDI at each editor
// idle, and the info line shows the sounding notes whenever nothing else is shown.
//
// Thread rules: editor thread only. The module calls the IEditorLink operations on the editor
// thread (its idle handler replays what the audio thread reported).
#include "editor/VSTEditorMenu.h"
#include "model/HighlightedNotes.h"
#include "model/QvlMidiNoteList.h"
#include "plugin/EditorLink.h"

namespace krelto {

class TfrmEditor : public TfrmVSTEditorMenu, public IEditorLink {
 public:
  explicit TfrmEditor(TVSTPluginBase& module);
  ~TfrmEditor() override;

  TQvlSpTBXSpeedButton* btnChordSetupPanel;
  TQvlSpTBXSpeedButton* btnTimingVelocityPanel;
  TQvlGuiPanel* panChordSetup;
  TQvlGuiPanel* panTimingVelocity;

  // Trigger keys held on the MIDI input, as pitch classes.
  THighlightedNotes HighlightedNotes;

  void UpdatePanels();
  void btnChordSetupPanelClick();
  void btnTimingVelocityPanelClick();

  // --- shell
  void FormShow() override;
  void ShowInfo(const std::string& Text) override;
  void AfterInit() override;
  void AfterPresetLoad() override;
  TSize PresetBrowserSize() override;
  void ddmMenuPopup() override;

  // --- editor link
  TMidiNoteList& SoundingNotes() override { return FSoundingNotes; }
  bool PressTriggerKey(int32_t note) override;
  bool ReleaseTriggerKey(int32_t note) override;
  void SetLearnedOctave(int32_t octave) override;
  void UpdateHighlightedKeys() override;
  void UpdateControls() override {}
  void UpdateHeading() override { TfrmVSTEditorMenu::UpdateHeading(); }
  void FocusControlUnderMouse() override { TfrmVSTEditorBase::FocusControlUnderMouse(); }

  static constexpr int kClientWidth = kEditorWidth;
  static constexpr int kClientHeight = kEditorHeight;
  static constexpr int kBrowserMarginX = 192;
  static constexpr int kBrowserMarginY = 96;

 private:
  void RefreshFromSetup();
  TMidiNoteList FSoundingNotes;
};

} // namespace krelto
