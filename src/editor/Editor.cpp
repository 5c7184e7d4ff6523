#include "editor/Editor.h"

#include "controls/QvlGuiPanel.h"
#include "controls/QvlNumericInput.h"
#include "controls/QvlSpTBXSpeedButton.h"
#include "plugin/VSTPluginBaseDM.h"
#include "ui/Label.h"

namespace krelto {

namespace {
constexpr int kPresetsLeft = 321;
constexpr int kPresetsWidth = 287;
constexpr int kInfoLeft = 632;
constexpr int kInfoWidth = 297;
constexpr int kInfoLabelWidth = 285;
constexpr int kPanelButtonTop = 13;
constexpr int kPanelButtonWidth = 141;
constexpr int kPanelButtonHeight = 33;
constexpr int kChordSetupButtonLeft = 12;
constexpr int kTimingVelocityButtonLeft = 159;
constexpr int kPanelButtonFontPx = 15;
constexpr int kPanelGroup = 1;
constexpr int kPageLeft = 12;
constexpr int kPageTop = 58;
constexpr int kPageWidth = 906;
constexpr int kPageHeight = 390;
} // namespace

TfrmEditor::TfrmEditor(TVSTPluginBase& module)
    : TfrmVSTEditorMenu(module, kClientWidth, kClientHeight) {
  FSoundingNotes.AllowDuplicates = true;

  btnPresets->SetBounds(kPresetsLeft, btnPresets->Top(), kPresetsWidth, btnPresets->Height());
  panInfo->SetBounds(kInfoLeft, panInfo->Top(), kInfoWidth, panInfo->Height());
  lblInfo->SetBounds(lblInfo->Left(), lblInfo->Top(), kInfoLabelWidth, lblInfo->Height());

  const TFont buttonFont = MakeFont("Segoe UI", kPanelButtonFontPx, true);
  btnChordSetupPanel = &panMain->Add<TQvlSpTBXSpeedButton>("Chord Setup");
  btnChordSetupPanel->SetBounds(kChordSetupButtonLeft, kPanelButtonTop, kPanelButtonWidth,
                                kPanelButtonHeight);
  btnChordSetupPanel->OnClick = [this](TControl&) { btnChordSetupPanelClick(); };
  btnTimingVelocityPanel = &panMain->Add<TQvlSpTBXSpeedButton>("Timing / Velocity");
  btnTimingVelocityPanel->SetBounds(kTimingVelocityButtonLeft, kPanelButtonTop, kPanelButtonWidth,
                                    kPanelButtonHeight);
  btnTimingVelocityPanel->OnClick = [this](TControl&) { btnTimingVelocityPanelClick(); };
  for (TQvlSpTBXSpeedButton* b : {btnChordSetupPanel, btnTimingVelocityPanel}) {
    b->SetFont(buttonFont);
    b->GroupIndex = kPanelGroup;
    b->DropDownArrow = false;
  }
  btnChordSetupPanel->SetDown(true);

  for (TQvlGuiPanel** page : {&panChordSetup, &panTimingVelocity}) {
    *page = &panMain->Add<TQvlGuiPanel>();
    (*page)->SetBounds(kPageLeft, kPageTop, kPageWidth, kPageHeight);
    (*page)->Alpha = 0;
    (*page)->BorderVisible = false;
    // The pages cover the main area: a click on their empty parts is a click on the main area.
    (*page)->OnClick = [this](TControl&) { panMainClick(); };
  }
  panTimingVelocity->SetVisible(false);
  CreateOctaveColumn();
  CreateTimingPanel();
}

TfrmEditor::~TfrmEditor() = default;

void TfrmEditor::UpdatePanels() {
  bool timingVelocity;
  {
    auto edit = Module().EditSetup();
    timingVelocity = edit.Setup().ShowTimingVelocity;
  }
  btnTimingVelocityPanel->SetDown(timingVelocity);
  btnChordSetupPanel->SetDown(!timingVelocity);
  panTimingVelocity->SetVisible(timingVelocity);
  panChordSetup->SetVisible(!timingVelocity);
}

void TfrmEditor::btnChordSetupPanelClick() {
  {
    auto edit = Module().EditSetup();
    edit.Setup().ShowTimingVelocity = false;
  }
  UpdatePanels(); // the page shown is no change of the preset: the host is not told
}

void TfrmEditor::btnTimingVelocityPanelClick() {
  {
    auto edit = Module().EditSetup();
    edit.Setup().ShowTimingVelocity = true;
  }
  UpdatePanels();
}

void TfrmEditor::RefreshFromSetup() {
  UpdatePanels();
}

void TfrmEditor::FormShow() {
  TfrmVSTEditorMenu::FormShow();
  RefreshFromSetup();
}

void TfrmEditor::ShowInfo(const std::string& Text) {
  TfrmVSTEditorMenu::ShowInfo(Text.empty() ? FSoundingNotes.DescribeNotes() : Text);
}

void TfrmEditor::AfterInit() {
  TfrmVSTEditorMenu::AfterInit();
  RefreshFromSetup();
}

void TfrmEditor::AfterPresetLoad() {
  TfrmVSTEditorMenu::AfterPresetLoad();
  RefreshFromSetup();
}

TSize TfrmEditor::PresetBrowserSize() {
  return {Width() - kBrowserMarginX, Height() - kBrowserMarginY};
}

void TfrmEditor::ddmMenuPopup() {
  TfrmVSTEditorMenu::ddmMenuPopup();
  ddmMain_LowestOctave->Visible = true;
}

bool TfrmEditor::PressTriggerKey(int32_t note) {
  const int32_t index = HighlightedNotes.IndexOfPitchClass(NoteInOctave(note));
  if (index >= 0 && HighlightedNotes[index].State != hsReleased)
    return false;
  HighlightedNotes.PressKey(note);
  return true;
}

bool TfrmEditor::ReleaseTriggerKey(int32_t note) {
  if (HighlightedNotes.IndexOfPitchClass(NoteInOctave(note)) < 0)
    return false;
  HighlightedNotes.ReleaseKey(note);
  return true;
}

void TfrmEditor::SetLearnedOctave(int32_t octave) {
  // No mouse is held on an input now: the change handler writes the setup at once.
  if (LearnInput)
    LearnInput->SetValue(float(octave));
  CancelLearn();
}

void TfrmEditor::UpdateControls() {
  UpdateTimingParameters();
  TUpdatingScope updating(Updating);
  UpdateOctaveColumn();
  UpdateTimingCheckBoxes();
}

void TfrmEditor::UpdateHighlightedKeys() {
  if (HighlightedNotes.Count() == 0)
    return;
  // The trigger keyboard that shows the lit keys comes with the chord setup page.
  HighlightedNotes.UpdateKeys([](int32_t, bool) {});
}

} // namespace krelto
