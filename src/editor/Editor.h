#pragma once
// The plugin's editor window: the shell's heading and menu above the main area, which switches
// between the "Chord Setup" and "Timing / Velocity" pages. It is the module's editor link: the
// module hands it the notes the engine sounds and the trigger keys lit from MIDI at each editor
// idle, and the info line shows the sounding notes whenever nothing else is shown.
//
// Thread rules: editor thread only. The module calls the IEditorLink operations on the editor
// thread (its idle handler replays what the audio thread reported).
#include "editor/VSTEditorMenu.h"
#include "model/ChordTemplates.h"
#include "model/HighlightedNotes.h"
#include "model/QvlMidiNoteList.h"
#include "model/TemplateLibrary.h"
#include "plugin/EditorLink.h"

#include <string>
#include <vector>

namespace krelto {

class TLabel;
class TQvlCheckBox;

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

 public:
  // ---- Template libraries, scale wizard and chord suggestion -------------------------------
  // EditorTemplates.cpp: the chord and scale template libraries and the chord menu;
  // EditorWizard.cpp: the scale wizard (panWizard); EditorSuggest.cpp: "Suggest Chord".
  // The chord setup page hooks ddmChord to its chord menu button; panWizard sits on that page.

  // The default library files; every line of the two libraries as read, in file order (a menu
  // item's tag is the index of its line).
  const TMultiStringHolder sthFileSetup{};
  std::vector<std::string> ChordList;
  std::vector<std::string> ScaleTemplateList;

  TQvlPopupMenu ddmChord;
  TMenuItem* ccmChord_SuggestChord;
  TQvlPopupMenu ddmScaleTemplate;
  TQvlPopupMenu ddmTonic;
  TMenuItem* ddmTonic_C;
  TMenuItem* ddmTonic_CSharp;
  TMenuItem* ddmTonic_D;
  TMenuItem* ddmTonic_DSharp;
  TMenuItem* ddmTonic_E;
  TMenuItem* ddmTonic_F;
  TMenuItem* ddmTonic_FSharp;
  TMenuItem* ddmTonic_G;
  TMenuItem* ddmTonic_GSharp;
  TMenuItem* ddmTonic_A;
  TMenuItem* ddmTonic_ASharp;
  TMenuItem* ddmTonic_B;

  TQvlGuiPanel* panWizard;
  TLabel* lblScaleTemplate;
  TQvlSpTBXSpeedButton* btnScaleTemplate; // MenuIndex: the chosen ScaleTemplateList line
  TLabel* lblTonic;
  TQvlSpTBXSpeedButton* btnTonic; // MenuIndex: the chosen tonic, 0..11
  TQvlCheckBox* chkEasyMode;
  TLabel* lblEasyMode;
  TQvlSpTBXSpeedButton* btnApply;

  void LoadChords();
  void LoadScaleTemplates();
  // Replaces the selected trigger's chord notes by the chord of a ChordList line.
  void SetChord(int32_t index);
  // Adds the chord of a chord text to a trigger (0..11).
  void SetTriggerChord(const std::string& chordText, int32_t triggerIndex);
  void ChordItemClick(TMenuItem& item);
  void ddmChordPopup();

  void ddmScaleTemplatePopup();
  void ScaleTemplateItemClick(TMenuItem& item);
  void ddmTonicPopup();
  void ddmTonic_CClick(TMenuItem& item);
  void chkEasyModeClick();
  void btnApplyClick();
  void ApplyScaleTemplate();
  void UpdateWizard();
  void UpdateScaleTemplateCaption();
  void UpdateTonicCaption();
  int32_t FindScaleTemplate(const std::string& name, int32_t hint) const;
  int32_t FindLastScaleTemplate(const std::string& name) const;

  void ccmChord_SuggestChordPopup();
  void SuggestedChordClick(TMenuItem& item);

  static constexpr intptr_t kSuggestionTagOffset = 1000;

 private:
  void BuildTemplateMenus();
  void BuildWizard();
  std::vector<std::string> LoadLibrary(std::string_view fileName, const std::string& failedAction,
                                       const std::string& caption);
  // The suggestion candidates of ChordList, which stays as read while the window lives.
  std::vector<TChordCandidate> FChordCandidates;
  // ---- end of template libraries, scale wizard and chord suggestion ------------------------
};

} // namespace krelto
