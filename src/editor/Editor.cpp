#include "editor/Editor.h"

#include "controls/QvlGuiMidiKeys.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlMenuButton.h"
#include "controls/QvlNumericInput.h"
#include "controls/QvlSpTBXSpeedButton.h"
#include "link/EditorLinkClient.h"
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

// The chord setup page, in its own pixels.
constexpr TRect kPreviewBounds{310, 190, 125, 24};
constexpr TRect kChordMenuBounds{0, 219, 24, 24};
constexpr int kOctaveLabelTop = 227;
constexpr int kOctaveLabelHeight = 18;
constexpr int kOctaveLabelFontPx = 13;
struct TOctaveLabel {
  TLabel* TfrmEditor::*Field;
  int Left;
  int Width;
  const char* Caption;
};
constexpr TOctaveLabel kOctaveLabels[] = {
    {&TfrmEditor::lblOctaveMin2, 1, 181, "-2"},    {&TfrmEditor::lblOctaveMin1, 181, 182, "-1"},
    {&TfrmEditor::lblOctave0, 362, 181, "0"},      {&TfrmEditor::lblOctavePlus1, 543, 182, "+1"},
    {&TfrmEditor::lblOctavePlus2, 724, 181, "+2"},
};
} // namespace

TfrmEditor::TfrmEditor(TEditorLinkClient& module)
    : TfrmVSTEditorMenu(module, kClientWidth, kClientHeight), timEditChordID(*this),
      FPreviews(&module) {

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

  BuildTemplateMenus();
  LoadChords();
  LoadScaleTemplates();
  BuildWizard();
  BuildChordSetupPage();
  CreateOctaveColumn();
  CreateTimingPanel();
}

TfrmEditor::~TfrmEditor() {
  // The window goes while a key or "Preview Chord" may still be held: what they started ends
  // now, before the controls that would have ended it are gone.
  timEditChordID.Stop();
  FPreviews.EndAll();
}

void TfrmEditor::BuildChordSetupPage() {
  BuildContextMenus();
  BuildKeyboards();

  prevPreviewChord = &panChordSetup->Add<TQvlSpTBXSpeedButton>("Preview Chord");
  prevPreviewChord->SetBounds(kPreviewBounds);
  prevPreviewChord->DropDownArrow = false;
  prevPreviewChord->OnMouseDown = [this](TControl&, const TMouseEvent&) {
    prevPreviewChordMouseDown();
  };
  prevPreviewChord->OnMouseUp = [this](TControl&, const TMouseEvent&) {
    prevPreviewChordMouseUp();
  };

  // The "-2" label's row runs under the chord menu button: the button comes after it, on top,
  // so that all of it takes clicks.
  const TFont labelFont = MakeFont("Segoe UI", kOctaveLabelFontPx, true);
  for (const TOctaveLabel& o : kOctaveLabels) {
    TLabel* label = &panChordSetup->Add<TLabel>(o.Caption);
    label->SetAutoSize(false);
    label->SetAlignment(THorzAlign::Center);
    label->SetFont(labelFont);
    label->SetBounds(o.Left, kOctaveLabelTop, o.Width, kOctaveLabelHeight);
    this->*o.Field = label;
  }

  btnChordMenu = &panChordSetup->Add<TQvlMenuButton>();
  btnChordMenu->SetBounds(kChordMenuBounds);
  btnChordMenu->DropDownArrow = false;
  btnChordMenu->DropDownMenu = &ddmChord;
  btnChordMenu->Loaded();
}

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

// Host-side changes of the setup reach the pins and the page only here (window shown, Init,
// preset loaded); the keys' texts follow the setup whenever the keyboards repaint.
void TfrmEditor::RefreshFromSetup() {
  UpdatePanels();
  UpdateKeyboards();
  UpdateWizard();
}

void TfrmEditor::FormShow() {
  TfrmVSTEditorMenu::FormShow();
  RefreshFromSetup();
}

void TfrmEditor::ShowInfo(const std::string& Text) {
  const std::string shown = Text.empty() ? Module().SoundingNotes().DescribeNotes() : Text;
  if (shown.empty() && lblInfo->Caption().empty()) {
    // Every edit ends a learn and clears the line; an empty line cleared again needs no repaint
    // (which would join the heading to the edited control in the area repainted).
    timInfo.Stop();
    return;
  }
  TfrmVSTEditorMenu::ShowInfo(shown);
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

// ------------------------------------------------------------------------ trigger keys lit by MIDI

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

void TfrmEditor::LinkChanged(const TLinkChanges& changes) {
  TfrmVSTEditorMenu::LinkChanged(changes);
  TEditorLinkClient& link = Module();
  bool keysChanged = false;
  for (const auto& [note, lit] : link.TakeKeys())
    keysChanged = (lit ? PressTriggerKey(note) : ReleaseTriggerKey(note)) || keysChanged;
  if (keysChanged)
    UpdateHighlightedKeys();
  if (const int32_t octave = link.TakeLearnedOctave(); octave >= 0)
    SetLearnedOctave(octave);
  // An octave learn that the core ended without an answer (the transport started, another learn
  // began) leaves no input waiting; one that had its answer ended in SetLearnedOctave above.
  if (changes.Learn && LearnInput && link.LearnMode() != lmLearnOctave) {
    LearnInput->SetHighlight(false);
    LearnInput = nullptr;
  }
  if (changes.Setup) {
    // A state the host restored (undo, a project reload, A/B) shows on every page at once.
    RefreshFromSetup();
    UpdateControls();
    return;
  }
  if (changes.Parameters.any()) {
    for (int32_t index = 0; index < kParameterCount; ++index)
      if (changes.Parameters.test(size_t(index)))
        UpdateParameterControl(index);
  }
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
  HighlightedNotes.UpdateKeys(
      [this](int32_t pitchClass, bool lit) { SetTriggerKeyLit(pitchClass, lit); });
  MidiKeysTrigger->Invalidate();
}

void TfrmEditor::SetTriggerKeyLit(int32_t pitchClass, bool lit) {
  if (lit)
    MidiKeysTrigger->PressKey(pitchClass, false);
  else
    MidiKeysTrigger->ReleaseKey(pitchClass, false);
}

} // namespace krelto
