#pragma once
// The plugin's editor window: the shell's heading and menu above the main area, which switches
// between the "Chord Setup" and "Timing / Velocity" pages. At each idle it takes what its side of
// the editor link received (LinkChanged): the notes the engine sounds, the trigger keys lit from
// MIDI, values and setups the host or a controller changed; the info line shows the sounding
// notes whenever nothing else is shown.
//
// The chord setup page: a one-octave trigger keyboard picks the trigger being edited (C to B)
// and shows each trigger's root and chord ID on its key; a five-octave chord keyboard pins the
// selected trigger's chord notes (offsets -24..35, key 24 is offset 0) with their names and note
// positions. Ctrl+click on either keyboard, and "Preview Chord", sound what they show; every
// note the window starts is ended (TEditorPreviews), also when the press is cut off by a menu or
// dialog, by the window losing the focus, or by the window closing.
//
// Sources: Editor.cpp the window, its pages and what the link received; EditorChordKeys.cpp the two
// keyboards, their context menus, the chord ID and the previews; EditorOctaveColumn.cpp the
// octave range and transposition inputs beside them; EditorTimingPanel.cpp the "Timing /
// Velocity" page, whose controls are bound to the thirty parameters by name and follow the
// values that changed (UpdateParameterControl), or all of them (UpdateControls); the template libraries, the scale wizard and the chord
// suggestions in the units named in their block below.
//
// Thread rules: editor thread only. The setup is the editor's own copy (link/EditorLinkClient.h),
// read and changed through short edits (Module().EditSetup()) whose changes go to the core when
// they end; never held while a dialog is shown.
#include "controls/QvlImages.h"
#include "controls/QvlPopupMenu.h"
#include "editor/EditorPreviews.h"
#include "editor/VSTEditorMenu.h"
#include "link/EditorFormClass.h"
#include "model/ChordTemplates.h"
#include "model/HighlightedNotes.h"
#include "model/KreltoSetup.h"
#include "model/QvlMidiNoteList.h"
#include "model/TemplateLibrary.h"

#include <array>
#include <string>
#include <vector>

namespace krelto {

class TCanvas;
class TLabel;
class TQvlCheckBox;
class TQvlGuiMidiKeys;
class TQvlGuiStitchedDial;
class TQvlHorzLine;
class TQvlNumericInput;
class TQvlSlider;
struct TGuiSingleKey;

class TfrmEditor : public TfrmVSTEditorMenu {
 public:
  explicit TfrmEditor(TEditorLinkClient& module);
  ~TfrmEditor() override;

  TQvlSpTBXSpeedButton* btnChordSetupPanel;
  TQvlSpTBXSpeedButton* btnTimingVelocityPanel;
  TQvlGuiPanel* panChordSetup;
  TQvlGuiPanel* panTimingVelocity;

  // --- chord setup page: keyboards, preview, chord menu button, octave labels
  TQvlGuiMidiKeys* MidiKeysTrigger;
  TQvlGuiMidiKeys* MidiKeysChord;
  TQvlSpTBXSpeedButton* prevPreviewChord;
  TQvlMenuButton* btnChordMenu;
  TLabel* lblOctaveMin2;
  TLabel* lblOctaveMin1;
  TLabel* lblOctave0;
  TLabel* lblOctavePlus1;
  TLabel* lblOctavePlus2;

  // The trigger keyboard's menu: a note item per pitch class (popTrigger_C .. popTrigger_B,
  // tag = pitch class), "Chord ID..." (tag -2) and "Clear" (tag -1).
  TQvlPopupMenu popTrigger;
  std::array<TMenuItem*, kTriggerCount> popTrigger_Notes{};
  TMenuItem* popTrigger_ChordID;
  TMenuItem* popTrigger_Empty;
  // The chord keyboard's menu: the note positions "1" .. "5" (popNote_1 .. popNote_5, tag 0-4).
  TQvlPopupMenu popChord;
  std::array<TMenuItem*, kNotePositionCount> popNotes{};
  // One shot after a double-click on a trigger key: the chord ID dialog opens once the click's
  // own input is over.
  TTimer timEditChordID;

  // The key under the mouse when a keyboard's menu was asked for (trigger keyboard: pitch class;
  // chord keyboard: key 0-59 or -1).
  int32_t PopupKey = 0;
  // The key a mouse press sounds on either keyboard, -1 for none.
  int32_t MouseKey = -1;
  // "Preview Chord" is sounding the selected trigger.
  bool PreviewPlaying = false;

  // Trigger keys held on the MIDI input, as pitch classes.
  THighlightedNotes HighlightedNotes;

  void UpdatePanels();
  void btnChordSetupPanelClick();
  void btnTimingVelocityPanelClick();
  // Pins the selected trigger's chord notes on the chord keyboard.
  void UpdateChordKeys();
  // After the triggers changed as a whole (a chord or a template applied, a preset loaded): the
  // trigger keyboard pins the selected trigger and repaints its roots and chord IDs, and the
  // chord keyboard shows the selected chord.
  void UpdateKeyboards();

  // --- trigger keyboard
  void MidiKeysTriggerKeyPinned(int32_t KeyNo);
  void MidiKeysTriggerKeyPressed(int32_t KeyNo);
  void MidiKeysTriggerKeyReleased(int32_t KeyNo);
  void MidiKeysTriggerAllowKeyDown(int32_t KeyNo, bool& Continue);
  void MidiKeysTriggerDrawKey(const TGuiSingleKey& Key, TCanvas& Bitmap, TFont& Font);
  // False when no key lies under the mouse: then no trigger is selected and no menu opens.
  bool MidiKeysTriggerContextPopup(TPoint MousePos);
  void MidiKeysTriggerDblClick();
  void popTriggerPopup();
  void popTrigger_CClick(int32_t Tag);
  void popTrigger_ChordIDClick();
  void EditChordID();
  void timEditChordIDTimer();

  // --- chord keyboard
  void MidiKeysChordKeyPinned(int32_t KeyNo);
  void MidiKeysChordKeyUnpinned(int32_t KeyNo);
  void MidiKeysChordKeyPressed(int32_t KeyNo);
  void MidiKeysChordKeyReleased(int32_t KeyNo);
  void MidiKeysChordAllowKeyDown(int32_t KeyNo, bool& Continue);
  void MidiKeysChordGetKeyColor(int32_t KeyNr, TColor& KeyColor, bool IsBlackKey);
  void MidiKeysChordDrawKey(const TGuiSingleKey& Key, TCanvas& Bitmap, TFont& Font);
  void MidiKeysChordContextPopup(TPoint MousePos);
  void popChordPopup();
  void popNote_1Click(int32_t Tag);

  // --- chord preview
  void prevPreviewChordMouseDown();
  void prevPreviewChordMouseUp();

  // --- shell
  void FormShow() override;
  void ShowInfo(const std::string& Text) override;
  void AfterInit() override;
  void AfterPresetLoad() override;
  TSize PresetBrowserSize() override;
  void ddmMenuPopup() override;

  // --- what the core told through the link, taken at each idle
  void LinkChanged(const TLinkChanges& changes) override;
  // True when the lit trigger keys changed.
  bool PressTriggerKey(int32_t note);
  bool ReleaseTriggerKey(int32_t note);
  void SetLearnedOctave(int32_t octave);
  void UpdateHighlightedKeys();
  void UpdateControls() override;
  // The control of one parameter follows its value.
  void UpdateParameterControl(int32_t index);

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
  void UpdateRowStart(int32_t position);
  void UpdateRowEnd(int32_t position);
  void UpdateVelocityScale(int32_t position);
  void UpdateVelocityRandom(int32_t position);
  // Fills a delay slider's context menu with preset times, and a "Random" submenu with the same
  // times for its random amount.
  void PopulateDelayMenu(TQvlSlider& Slider, TQvlPopupMenu& Menu);
  // The text of every delay slider: "120 ms", or "120 ms <=> 200 ms" with a random amount.
  void sliderNoteStart1GetText(TQvlSlider& Sender, float Value, float Random, std::string& Text);
  void ApplyOctaveRangeFrom();
  void ApplyOctaveRangeTo();
  void AddLearnItem(TQvlPopupMenu& Menu, TQvlNumericInput& Input);
  void LearnOctaveClick(TQvlNumericInput& input);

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
  // The check boxes of setup fields: a click writes the field (read, write) and tells the host;
  // Ctrl+click sets resetValue instead of toggling; both show infoPrefix + "On" or "Off".
  void WireSetupCheckBox(TQvlCheckBox& box, bool resetValue, const std::string& infoPrefix,
                         std::function<bool()> read, std::function<void(bool)> write);
  static TLabel& AddPageLabel(TControl& parent, const std::string& caption, int left, int top,
                              int fontPx);

 public:
  // ==================================================================== end of timing and octave

  static constexpr int kClientWidth = kEditorWidth;
  static constexpr int kClientHeight = kEditorHeight;
  static constexpr int kBrowserMarginX = 192;
  static constexpr int kBrowserMarginY = 96;
  // Trigger key K previews the trigger note 48 + K; chord key N sounds note N + 24 (offset
  // N - 24 in a chord previewed from the trigger keyboard).
  static constexpr int32_t kTriggerPreviewNote = 48;
  static constexpr int32_t kChordKeyOffset = 24;
  static constexpr int32_t kPreviewVelocity = 100;
  static constexpr int kEditChordIDDelayMs = 50;

 private:
  void BuildChordSetupPage();
  void BuildKeyboards();
  void BuildContextMenus();
  void RefreshFromSetup();
  int32_t SelectedTrigger();
  // PopupKey is shared by both keyboards: the trigger menu acts only on a pitch class.
  bool PopupKeyIsTrigger() const;
  // Selects trigger `pitchClass` (a setup change) and shows its chord.
  void SelectTrigger(int32_t pitchClass);
  // Lights or darkens a trigger key for a note held on the MIDI input.
  void SetTriggerKeyLit(int32_t pitchClass, bool lit);

  TEditorPreviews FPreviews;
  // The keyboard whose key MouseKey names.
  TQvlGuiMidiKeys* FMouseKeyboard = nullptr;
  // The trigger note "Preview Chord" started, for its release.
  int32_t FPreviewNote = -1;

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
