#pragma once
// The plugin's editor window: the shell's heading and menu above the main area, which switches
// between the "Chord Setup" and "Timing / Velocity" pages. It is the module's editor link: the
// module hands it the notes the engine sounds and the trigger keys lit from MIDI at each editor
// idle, and the info line shows the sounding notes whenever nothing else is shown.
//
// Thread rules: editor thread only. The module calls the IEditorLink operations on the editor
// thread (its idle handler replays what the audio thread reported).
#include "controls/QvlImages.h"
#include "editor/VSTEditorMenu.h"
#include "model/HighlightedNotes.h"
#include "model/KreltoSetup.h"
#include "model/QvlMidiNoteList.h"
#include "plugin/EditorLink.h"

#include <array>

namespace krelto {

class TQvlCheckBox;
class TQvlGuiStitchedDial;
class TQvlHorzLine;
class TQvlNumericInput;
class TQvlSlider;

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
  void UpdateControls() override;
  void UpdateHeading() override { TfrmVSTEditorMenu::UpdateHeading(); }
  void FocusControlUnderMouse() override { TfrmVSTEditorBase::FocusControlUnderMouse(); }

  // ==================================================================== timing panel and octave
  // column: EditorTimingPanel.cpp (the "Timing / Velocity" page) and EditorOctaveColumn.cpp (the
  // octave range, transposition and Follow Trigger Notes inputs on the chord setup page). Arrays
  // are indexed by note position 0-4, shown to users as rows Note 1 to Note 5.
  using TRowArray = std::array<TQvlSlider*, kNotePositionCount>;
  std::array<TLabel*, kNotePositionCount> lblNote{};
  std::array<TQvlGuiPanel*, kNotePositionCount> panNote{};
  TRowArray sliderNoteStart{};
  TRowArray sliderNoteEnd{};
  std::array<TQvlGuiStitchedDial*, kNotePositionCount> dialVelocityScale{};
  std::array<TQvlGuiStitchedDial*, kNotePositionCount> dialVelocityScaleRandom{};
  TQvlCheckBox* chkRelativeTiming = nullptr;
  TQvlCheckBox* chkSameRandomVelocity = nullptr;
  TQvlCheckBox* chkRandomNoteAssignment = nullptr;
  TLabel* lblRelativeTiming = nullptr;
  TLabel* lblSameRandomVelocity = nullptr;
  TLabel* lblRandomNoteAssignment = nullptr;
  // The dial strips: index 0 "Dial100" (0..200 dials), 1 "Dial100_Center" (-100..100 dials).
  TQvlImageList GuiStitchedPNGList;

  TLabel* lblOctaveRange = nullptr;
  TQvlNumericInput* inputOctaveRangeFrom = nullptr;
  TLabel* lblOctaveRangeDash = nullptr;
  TQvlNumericInput* inputOctaveRangeTo = nullptr;
  TLabel* lblTransposeOctave = nullptr;
  TQvlNumericInput* inputTransposeOctave = nullptr;
  TQvlHorzLine* HorzLine = nullptr;
  TLabel* lblTransposeOctaveBelow = nullptr;
  TQvlNumericInput* inputTransposeOctaveBelow = nullptr;
  TLabel* lblTransposeOctaveAbove = nullptr;
  TQvlNumericInput* inputTransposeOctaveAbove = nullptr;
  TQvlCheckBox* chkFollowTriggerNotes = nullptr;
  TLabel* lblFollowTriggerNotes = nullptr;
  // A mouse button is held on one of the two octave range inputs: the range waits for the release.
  bool OctaveInputDragging = false;
  // The octave range input waiting for an octave learned from MIDI, or none.
  TQvlNumericInput* LearnInput = nullptr;

  // Each refreshes its controls from the parameters (UpdateControl).
  void UpdateRowStart(int32_t Position);
  void UpdateRowEnd(int32_t Position);
  void UpdateVelocityScale(int32_t Position);
  void UpdateVelocityRandom(int32_t Position);
  // Fills a delay slider's context menu with preset times, and a "Random" submenu with the same
  // times for its random amount.
  void PopulateDelayMenu(TQvlSlider& Slider, TQvlPopupMenu& Menu);
  // The text of every delay slider: "120 ms", or "120 ms <=> 200 ms" with a random amount.
  void sliderNoteStart1GetText(TQvlSlider& Sender, float Value, float Random, std::string& Text);
  void ApplyOctaveRangeFrom();
  void ApplyOctaveRangeTo();
  void AddLearnItem(TQvlPopupMenu& Menu, TQvlNumericInput& Input);
  void LearnOctaveClick(TQvlNumericInput& Input);

  void CancelLearn() override;
  void ParameterChanged(const std::string& ParameterName) override;
  void LowestOctaveChanged() override;
  bool BeforeControlMouseDown(const std::string& ParameterName,
                              const std::function<void()>& ResetControl,
                              TShiftState Shift) override;
  void ControlChanged(const std::string& ParameterName, IQvlParameterControl& Control,
                      float Value) override;
  void UpdateControl(const std::string& ParameterName, IQvlParameterControl& Control) override;

 private:
  void CreateTimingPanel();
  void CreateOctaveColumn();
  // UpdateControls in its steps: the parameter controls; then, under Updating, the controls of
  // setup fields (the octave column, then the timing page's three boxes).
  void UpdateTimingParameters();
  void UpdateOctaveColumn();
  void UpdateTimingCheckBoxes();
  // The check boxes of setup fields: a click writes the field (Read, Write) and tells the host;
  // Ctrl+click sets ResetValue instead of toggling; both show InfoPrefix + "On" or "Off".
  void WireSetupCheckBox(TQvlCheckBox& Box, bool ResetValue, const std::string& InfoPrefix,
                         std::function<bool()> Read, std::function<void(bool)> Write);
  static TLabel& AddPageLabel(TControl& Parent, const std::string& Caption, int Left, int Top,
                              int FontPx);

 public:
  // ==================================================================== end of timing and octave

  static constexpr int kClientWidth = kEditorWidth;
  static constexpr int kClientHeight = kEditorHeight;
  static constexpr int kBrowserMarginX = 192;
  static constexpr int kBrowserMarginY = 96;

 private:
  void RefreshFromSetup();
  TMidiNoteList FSoundingNotes;
};

} // namespace krelto
