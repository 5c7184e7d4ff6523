// The scale wizard (panWizard): a template from the scale template library, a tonic and Easy
// Mode, applied to all twelve triggers at once. The choice lives in the two menu buttons until
// Apply copies it into the setup, which brings it back at the next refresh.
#include "editor/Editor.h"

#include "Units/QvlCommon.h"
#include "controls/QvlCheckBox.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlSpTBXSpeedButton.h"
#include "link/EditorLinkClient.h"
#include "model/QvlMidi.h"
#include "model/ScaleTemplates.h"
#include "ui/Label.h"
#include "ui/MessageBox.h"
#include "ui/TextMetrics.h"

namespace krelto {

namespace {

constexpr TRect kWizardBounds{448, 0, 223, 183};
constexpr TPoint kScaleTemplateLabelPos{11, 8};
constexpr TRect kScaleTemplateBounds{11, 29, 201, 25};
constexpr TPoint kTonicLabelPos{11, 60};
constexpr TRect kTonicBounds{11, 80, 83, 25};
// The box's row is as tall as it takes to centre the box on the line of its label.
constexpr TRect kEasyModeBounds{12, 111, 17, 26};
constexpr TPoint kEasyModeLabelPos{31, 116};
constexpr TRect kApplyBounds{150, 146, 62, 26};
constexpr int kLabelFontPx = 13;
constexpr int kMenuButtonFontPx = 12;
// Room the drop-down arrow and the button's edges leave for the caption.
constexpr int kCaptionMargin = TSpeedButton::kArrowWidth + 8;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6"; // U+2026
constexpr std::string_view kDefaultTemplateName = "Major";

TFont WizardFont(int pixelSize) {
  return MakeFont("Segoe UI", pixelSize, true);
}

TLabel& AddLabel(TControl& parent, const std::string& caption, TPoint pos) {
  TLabel& label = parent.Add<TLabel>(caption);
  label.SetFont(WizardFont(kLabelFontPx));
  label.SetPos(pos.X, pos.Y);
  return label;
}

// The text, or its longest start that fits with an ellipsis after it.
std::string FitCaption(const std::string& text, const TFont& font, int room) {
  if (GetTextWidth(font, text) <= room)
    return text;
  const std::string ellipsis(kEllipsis);
  int low = 0;
  int high = Utf16Length(text);
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    if (GetTextWidth(font, Utf16Left(text, mid) + ellipsis) <= room)
      low = mid;
    else
      high = mid - 1;
  }
  return Utf16Left(text, low) + ellipsis;
}

} // namespace

void TfrmEditor::BuildWizard() {
  panWizard = &panChordSetup->Add<TQvlGuiPanel>();
  panWizard->SetBounds(kWizardBounds);
  panWizard->PanelGroupColor = true;
  panWizard->Loaded();

  lblScaleTemplate = &AddLabel(*panWizard, "Scale/Chord Template", kScaleTemplateLabelPos);
  btnScaleTemplate = &panWizard->Add<TQvlSpTBXSpeedButton>();
  btnScaleTemplate->SetBounds(kScaleTemplateBounds);
  btnScaleTemplate->DropDownMenu = &ddmScaleTemplate;

  lblTonic = &AddLabel(*panWizard, "Tonic", kTonicLabelPos);
  btnTonic = &panWizard->Add<TQvlSpTBXSpeedButton>();
  btnTonic->SetBounds(kTonicBounds);
  btnTonic->DropDownMenu = &ddmTonic;
  for (TQvlSpTBXSpeedButton* button : {btnScaleTemplate, btnTonic})
    button->SetFont(WizardFont(kMenuButtonFontPx));

  chkEasyMode = &panWizard->Add<TQvlCheckBox>();
  chkEasyMode->SetBounds(kEasyModeBounds);
  chkEasyMode->SetFont(WizardFont(kLabelFontPx));
  chkEasyMode->SetChecked(true, false);
  chkEasyMode->OnClick = [this](TControl&) { chkEasyModeClick(); };
  lblEasyMode = &AddLabel(*panWizard, "Easy Mode", kEasyModeLabelPos);
  // The words belong to the box: clicking them toggles it, as clicking a box's caption does.
  lblEasyMode->OnClick = [this](TControl&) { chkEasyMode->SetChecked(!chkEasyMode->Checked()); };

  btnApply = &panWizard->Add<TQvlSpTBXSpeedButton>("Apply");
  btnApply->SetBounds(kApplyBounds);
  btnApply->SetFont(WizardFont(kLabelFontPx));
  btnApply->DropDownArrow = false;
  btnApply->OnClick = [this](TControl&) { btnApplyClick(); };
}

void TfrmEditor::ddmScaleTemplatePopup() {
  CancelLearn();
  ddmScaleTemplate.CheckItemByTag(btnScaleTemplate->MenuIndex, nullptr, true);
}

void TfrmEditor::ScaleTemplateItemClick(TMenuItem& item) {
  btnScaleTemplate->MenuIndex = static_cast<int>(item.Tag);
  UpdateScaleTemplateCaption();
}

void TfrmEditor::ddmTonicPopup() {
  CancelLearn();
  ddmTonic.CheckItemByTag(btnTonic->MenuIndex);
}

void TfrmEditor::ddmTonic_CClick(TMenuItem& item) {
  btnTonic->MenuIndex = static_cast<int>(item.Tag);
  UpdateTonicCaption();
}

void TfrmEditor::chkEasyModeClick() {
  CancelLearn(); // the setup hears of Easy Mode only when a template is applied
}

void TfrmEditor::btnApplyClick() {
  ApplyScaleTemplate();
}

void TfrmEditor::UpdateScaleTemplateCaption() {
  const std::string caption =
      DisplayCaption(ScaleTemplateCaption(ScaleTemplateList, btnScaleTemplate->MenuIndex));
  btnScaleTemplate->SetCaption(
      FitCaption(caption, btnScaleTemplate->Font(), btnScaleTemplate->Width() - kCaptionMargin));
}

void TfrmEditor::UpdateTonicCaption() {
  btnTonic->SetCaption(std::string(NoteName(btnTonic->MenuIndex)));
}

int32_t TfrmEditor::FindScaleTemplate(const std::string& name, int32_t hint) const {
  return krelto::FindScaleTemplate(ScaleTemplateList, name, hint);
}

int32_t TfrmEditor::FindLastScaleTemplate(const std::string& name) const {
  return krelto::FindLastScaleTemplate(ScaleTemplateList, name);
}

void TfrmEditor::UpdateWizard() {
  std::string name;
  int32_t index, tonic;
  bool easyMode;
  {
    auto edit = Module().EditSetup();
    const TKreltoSetup& setup = edit.Setup();
    name = setup.ScaleTemplateName;
    index = setup.ScaleTemplateIndex;
    tonic = setup.Tonic;
    easyMode = setup.EasyMode;
  }
  int32_t menuIndex;
  if (!name.empty()) {
    menuIndex = FindScaleTemplate(name, index);
    if (menuIndex == kNoIndex)
      menuIndex = FindScaleTemplate(std::string(kDefaultTemplateName), kNoIndex);
  } else {
    // A fresh setup plays the white keys as themselves: the last "Major" of the default library
    // is the scale that says so.
    menuIndex = FindLastScaleTemplate(std::string(kDefaultTemplateName));
    tonic = 0;
  }
  if (menuIndex == kNoIndex && !ScaleTemplateList.empty())
    menuIndex = 0;
  btnScaleTemplate->MenuIndex = menuIndex;
  btnTonic->MenuIndex = tonic;
  chkEasyMode->SetChecked(easyMode, false);
  UpdateScaleTemplateCaption();
  UpdateTonicCaption();
}

void TfrmEditor::ApplyScaleTemplate() {
  CancelLearn();
  const int32_t index = btnScaleTemplate->MenuIndex;
  if (index < 0 || static_cast<size_t>(index) >= ScaleTemplateList.size()) {
    ShowMessageBox(this, "Scale template not selected.", "Apply", TMsgDlgType::Information,
                   {TMsgDlgBtn::OK});
    return;
  }
  const std::string line = ScaleTemplateList[static_cast<size_t>(index)];
  const bool easyMode = chkEasyMode->Checked();
  if (!easyMode && !SplitScaleTemplate(line).VariationPart.empty()) {
    ShowMessageBox(this, "Chord variations can only be applied when Easy Mode is selected.",
                   "Apply", TMsgDlgType::Information, {TMsgDlgBtn::OK});
    return;
  }
  const int32_t tonic = btnTonic->MenuIndex;
  std::string text = "Scale template: \"" +
                     DisplayCaption(ScaleTemplateCaption(ScaleTemplateList, index)) +
                     "\"\r\n\r\nTonic: \"" + btnTonic->Caption() + "\"";
  if (easyMode)
    text += "\r\n\r\n\"Easy Mode\"";
  ShowMessageBox(this, text, "Apply", TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No},
                 [this, line, index, tonic, easyMode](int result) {
                   if (result != mrYes)
                     return;
                   {
                     // One edit: the engine never plays a half-placed template.
                     auto edit = Module().EditSetup();
                     ApplyScaleTemplateLine(edit.Setup(), line, index, tonic, easyMode);
                   }
                   Module().NotifyHostOfChange();
                   UpdateKeyboards(); // trigger 0 is the selected one now
                 });
}

} // namespace krelto
