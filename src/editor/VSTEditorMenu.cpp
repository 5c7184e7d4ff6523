#include "editor/VSTEditorMenu.h"

#include "Units/QvlCommon.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlGuiStitchedDial.h"
#include "controls/QvlMenuButton.h"
#include "controls/QvlSlider.h"
#include "controls/QvlSpTBXSpeedButton.h"
#include "editor/InputDlg.h"
#include "editor/InputDlgNumeric.h"
#include "editor/PresetsForm.h"
#include "editor/QvlShell.h"
#include "model/QvlMidi.h"
#include "plugin/QvlChunk.h"
#include "plugin/QvlMessages.h"
#include "plugin/QvlSkins.h"
#include "plugin/VSTPluginBaseDM.h"
#include "ui/Label.h"
#include "ui/MessageBox.h"
#include "ui/TextMetrics.h"

#include <algorithm>
#include <cstdio>

namespace krelto {

namespace {

constexpr int kButtonTop = 8;
constexpr int kButtonHeight = 26;
constexpr int kMenuButtonLeft = 6;
constexpr int kNameLeft = 40;
constexpr int kNameTop = 9;
constexpr int kNameFontPx = 21;
constexpr int kPresetsLeft = 226;
constexpr int kPresetsWidth = 205;
constexpr int kPresetsFontPx = 13;
constexpr int kInfoLeft = 453;
constexpr int kInfoWidth = 197;
constexpr int kInfoLabelInset = 6;
constexpr int kInfoLabelHeight = 14;
constexpr int kInfoFontPx = 11;
constexpr double kHeadingRadius = 2;
constexpr double kInfoRadius = 6;
constexpr double kMainRadius = 5;
constexpr int kCCDigits = 3;
constexpr int32_t kFirstCC = 0;
constexpr int32_t kLastCC = 127;
constexpr int32_t kProposedCC = 1;
constexpr int32_t kLowestOctaves[] = {0, -1, -2};
constexpr const char* kLowestOctaveCaptions[] = {"0", "-1", "-2"};

// Removes whole UTF-8 characters from the end.
void DropLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
    text.pop_back();
  if (!text.empty())
    text.pop_back();
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return LowerCaseAscii(a) < LowerCaseAscii(b);
}

// Restores Updating even when setting a control throws.
class TUpdatingScope {
 public:
  explicit TUpdatingScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TUpdatingScope() { FFlag = false; }
  TUpdatingScope(const TUpdatingScope&) = delete;
  TUpdatingScope& operator=(const TUpdatingScope&) = delete;

 private:
  bool& FFlag;
};

} // namespace

TfrmVSTEditorMenu::TfrmVSTEditorMenu(TVSTPluginBase& module, int clientWidth, int clientHeight)
    : TfrmVSTEditorBase(module, clientWidth, clientHeight), timInfo(*this, kInfoMs),
      DocumentOpener(&ShellOpen), FolderOpener(&OpenFolderInExplorer) {
  BuildMenu();
  BuildHeading();
  timInfo.OnTimer = [this](TTimer&) { timInfoTimer(); };

  // Beside the plugin library comes second: a guide the user put into the data folder wins.
  UserGuidePath = module.DataFolder + module.UserGuideFileName;
  if (!IsExistingFile(UserGuidePath)) {
    const std::string folder = ModuleFolder();
    UserGuidePath = folder.empty() ? std::string() : folder + module.UserGuideFileName;
    if (!IsExistingFile(UserGuidePath))
      UserGuidePath.clear();
  }
}

TfrmVSTEditorMenu::~TfrmVSTEditorMenu() {
  DiscardOverlays();
  timInfo.Stop();
  Module().SetLearnMode(lmNone);
}

void TfrmVSTEditorMenu::BuildHeading() {
  const int w = Width();
  panHeading = &Add<TQvlGuiPanel>();
  panHeading->SetBounds(0, 0, w, kHeadingHeight);
  panHeading->BorderRadius = kHeadingRadius;
  panHeading->Loaded();
  panHeading->OnClick = [this](TControl&) { FocusControlUnderMouse(); };

  btnMenu = &panHeading->Add<TQvlMenuButton>();
  btnMenu->SetBounds(kMenuButtonLeft, kButtonTop, TQvlMenuButton::kDefaultSize,
                     TQvlMenuButton::kDefaultSize);
  btnMenu->DropDownMenu = &ddmMenu;
  btnMenu->DropDownArrow = false;
  btnMenu->Loaded();

  lblName = &panHeading->Add<TLabel>(Module().ProductName);
  lblName->SetFont(MakeFont("Tahoma", kNameFontPx, true));
  lblName->SetPos(kNameLeft, kNameTop);

  btnPresets = &panHeading->Add<TQvlSpTBXSpeedButton>("-");
  btnPresets->SetBounds(kPresetsLeft, kButtonTop, kPresetsWidth, kButtonHeight);
  btnPresets->SetFont(MakeFont("Segoe UI", kPresetsFontPx, true));
  btnPresets->DropDownArrow = false;
  btnPresets->OnClick = [this](TControl&) { LoadPresetFromBrowser(); };

  panInfo = &panHeading->Add<TQvlGuiPanel>();
  panInfo->SetBounds(kInfoLeft, kButtonTop, kInfoWidth, kButtonHeight);
  panInfo->PanelGroupColor = true;
  panInfo->BorderRadius = kInfoRadius;
  panInfo->Loaded();

  lblInfo = &panInfo->Add<TLabel>();
  lblInfo->SetAutoSize(false);
  lblInfo->SetBounds(kInfoLabelInset, kInfoLabelInset, kInfoWidth - 2 * kInfoLabelInset + 1,
                     kInfoLabelHeight);
  lblInfo->SetAlignment(THorzAlign::Center);
  lblInfo->SetFont(MakeFont("Tahoma", kInfoFontPx));

  panMain->SetBounds(kMainSideMargin, kMainTop, w - 2 * kMainSideMargin,
                     Height() - kMainTop - kMainSideMargin);
  panMain->Alpha = kMainAlpha;
  panMain->BorderRadius = kMainRadius;
  panMain->BorderVisible = true;
  panMain->OnClick = [this](TControl&) { panMainClick(); };
}

void TfrmVSTEditorMenu::BuildMenu() {
  ddmMenu.Name = "ddmMenu";
  TMenuItem& root = ddmMenu.Items();
  auto add = [](TMenuItem& parent, const char* name, const char* caption,
                std::function<void(TMenuItem&)> onClick = {}) -> TMenuItem* {
    TMenuItem& item = parent.Add(caption, 0, std::move(onClick));
    item.Name = name;
    return &item;
  };
  ddmMenu_Init = add(root, "ddmMenu_Init", "Init", [this](TMenuItem&) { ddmMenu_InitClick(); });
  root.AddSeparator();
  ddmMenu_LoadPreset = add(root, "ddmMenu_LoadPreset", "Load Preset",
                           [this](TMenuItem&) { LoadPresetFromBrowser(); });
  ddmMenu_SavePreset =
      add(root, "ddmMenu_SavePreset", "Save Preset", [this](TMenuItem&) { SavePresetAs(); });
  root.AddSeparator();
  ddmMenu_MidiCCLearn = add(root, "ddmMenu_MidiCCLearn", "MIDI CC Learn",
                            [this](TMenuItem&) { ddmMenu_MidiCCLearnClick(); });
  ddmMenu_MidiSetCC = add(root, "ddmMenu_MidiSetCC", "MIDI Set CC",
                          [this](TMenuItem&) { ddmMenu_MidiSetCCClick(); });
  ddmMenu_MidiCCRemove = add(root, "ddmMenu_MidiCCRemove", "MIDI CC Remove");
  ddmMenu_MidiCCRemove->IsSubmenu = true;
  root.AddSeparator();
  ddmMain_LowestOctave = add(root, "ddmMain_LowestOctave", "Lowest Octave");
  const char* octaveNames[] = {"ddmMain_LowestOctave_0", "ddmMain_LowestOctave_min1",
                               "ddmMain_LowestOctave_min2"};
  for (size_t i = 0; i < std::size(kLowestOctaves); ++i) {
    const int32_t octave = kLowestOctaves[i];
    TMenuItem* item = add(*ddmMain_LowestOctave, octaveNames[i], kLowestOctaveCaptions[i],
                          [this, octave](TMenuItem&) { ddmMain_LowestOctaveClick(octave); });
    item->Tag = octave;
  }
  ddmMain_Skin = add(root, "ddmMain_Skin", "Skin");
  const char* skinNames[] = {"ddmMain_Skin_Carbon", "ddmMain_Skin_Black", "ddmMain_Skin_Light",
                             "ddmMain_Skin_Luna", "ddmMain_Skin_Smokey"};
  for (int32_t style = 0; style < kStyleCount; ++style) {
    TMenuItem* item = add(*ddmMain_Skin, skinNames[style], StyleCaption(style).data(),
                          [this](TMenuItem& item) { ddmMain_Skin_CarbonClick(item); });
    item->Tag = style;
  }
  root.AddSeparator();
  ddmMenu_OpenUserGuide = add(root, "ddmMenu_OpenUserGuide", "Open User Guide",
                              [this](TMenuItem&) { ddmMenu_OpenUserGuideClick(); });
  ddmMenu_OpenUserGuideSeparator = &root.AddSeparator();
  ddmMenu_About = add(root, "ddmMenu_About", "About", [this](TMenuItem&) { ddmMenu_AboutClick(); });
  ddmMenu.OnPopup = [this](TPopupMenu&) { ddmMenuPopup(); };
  // The menu opens on the press, so the release never reaches the menu button, which would keep
  // showing its pressed glyph: it is released when the menu closes.
  ddmMenu.OnClose = [this](TPopupMenu&) {
    btnMenu->MouseUp({{-1, -1}, TMouseButton::Left, {}, 0});
  };
}

IEditorLink* TfrmVSTEditorMenu::Link() {
  return dynamic_cast<IEditorLink*>(this);
}

// ------------------------------------------------------------------------ window and heading

void TfrmVSTEditorMenu::FormShow() {
  TfrmVSTEditorBase::FormShow();
  UpdateHeading();
  ShowInfo("");
}

void TfrmVSTEditorMenu::UpdateHeading() {
  std::string name = Module().PresetName();
  if (name.empty()) {
    btnPresets->SetCaption("-");
    return;
  }
  // Cut without an ellipsis: the name's start is what tells presets apart.
  const int room = btnPresets->Width() - kPresetCaptionSlack;
  while (!name.empty() && GetTextWidth(btnPresets->Font(), name) > room)
    DropLastCharacter(name);
  btnPresets->SetCaption(name);
}

void TfrmVSTEditorMenu::ShowInfo(const std::string& Text) {
  timInfo.Stop();
  if (!Text.empty()) {
    lblInfo->SetCaption(Text);
    timInfo.Start();
  } else {
    lblInfo->SetCaption("");
  }
  lblInfo->Invalidate();
}

void TfrmVSTEditorMenu::timInfoTimer() {
  timInfo.Stop();
  const TLearnMode mode = Module().LearnMode();
  if (mode == lmLearnCC || mode == lmSetCC)
    timInfo.Start(); // a learn prompt stays until the learn ends
  else
    ShowInfo("");
}

void TfrmVSTEditorMenu::panMainClick() {
  FocusControlUnderMouse();
  CancelLearn();
}

// ------------------------------------------------------------------------ hooks

void TfrmVSTEditorMenu::CancelLearn() {
  Module().SetLearnMode(lmNone);
  ShowInfo("");
}

void TfrmVSTEditorMenu::ParameterChanged(const std::string&) {}

void TfrmVSTEditorMenu::LowestOctaveChanged() {
  ShowInfo("");
}

void TfrmVSTEditorMenu::AfterInit() {}
void TfrmVSTEditorMenu::AfterPresetLoad() {}

TSize TfrmVSTEditorMenu::PresetBrowserSize() {
  return {Width() - kBrowserMargin, Height() - kBrowserMargin};
}

void TfrmVSTEditorMenu::InitPreset() {
  Module().LoadInitPreset();
  UpdateHeading();
  AfterInit();
  UpdateControls();
  ShowInfo("");
}

bool TfrmVSTEditorMenu::BeforeControlMouseDown(const std::string& ParameterName,
                                               const std::function<void()>& ResetControl,
                                               TShiftState Shift) {
  TVSTPluginBase& module = Module();
  switch (module.LearnMode()) {
  case lmLearnCC:
    // A click on another control before a controller moves replaces the name.
    module.CaptureLearnParameter(ParameterName);
    ShowInfo("MIDI Learn: Move MIDI controller");
    return false;
  case lmSetCC: {
    int32_t current = kProposedCC;
    {
      auto edit = module.EditSetup();
      const int32_t index = edit.MidiCCList().IndexOfName(ParameterName);
      if (index >= 0)
        current = edit.MidiCCList().GetItem(index).CC;
    }
    InputNumber(*this, "MIDI Set CC: " + ParameterName, "CC# (0-127)", current, 0, kFirstCC,
                kLastCC, [this, ParameterName](bool ok, double value) {
                  TVSTPluginBase& m = Module();
                  if (ok) {
                    const auto cc = static_cast<int32_t>(RoundHalfEven(value));
                    {
                      auto edit = m.EditSetup();
                      edit.MidiCCList().SetMapping(ParameterName, cc);
                    }
                    ShowInfo(ParameterName + " = CC# " + std::to_string(cc));
                    m.NotifyHostOfChange();
                  } else {
                    ShowInfo("");
                  }
                  m.SetLearnMode(lmNone);
                });
    return false;
  }
  default:
    break;
  }
  const bool left = Shift.Has(TShiftKey::Left);
  if (left && Shift.Ctrl()) {
    module.ParameterValues->Reset(module.ParameterValues->FindByName(ParameterName), false);
    if (ResetControl)
      ResetControl();
    ParameterChanged(ParameterName);
    return false;
  }
  if (left) {
    module.ReportParameterTouch(ParameterName);
    ParameterChanged(ParameterName);
  }
  return true;
}

void TfrmVSTEditorMenu::ControlChanged(const std::string& ParameterName, TControl& Control,
                                       float /*Value: the control's own value is used*/) {
  if (Updating)
    return;
  float controlValue = 0;
  bool parameterControl = true;
  if (auto* dial = dynamic_cast<TQvlGuiStitchedDial*>(&Control))
    controlValue = dial->Value();
  else if (auto* slider = dynamic_cast<TQvlSlider*>(&Control))
    controlValue = slider->Value();
  else
    parameterControl = false;
  if (parameterControl) {
    TVSTParameterValues& values = *Module().ParameterValues;
    if (values[values.FindByName(ParameterName)].Value.Load() != controlValue)
      Module().SetParameterByName(ParameterName, controlValue);
  }
  ParameterChanged(ParameterName);
}

void TfrmVSTEditorMenu::UpdateControl(const std::string& ParameterName, TControl& Control) {
  TUpdatingScope updating(Updating);
  TVSTParameterValues& values = *Module().ParameterValues;
  const float current = values[values.FindByName(ParameterName)].Value.Load();
  if (auto* dial = dynamic_cast<TQvlGuiStitchedDial*>(&Control)) {
    if (dial->Value() != current)
      dial->SetValue(current);
  } else if (auto* slider = dynamic_cast<TQvlSlider*>(&Control)) {
    if (slider->Value() != current)
      slider->SetValue(current);
  }
}

// ------------------------------------------------------------------------ presets

void TfrmVSTEditorMenu::LoadPresetFromBrowser() {
  const TSize size = PresetBrowserSize();
  auto browser = std::make_unique<TfrmPresets>(size.Width, size.Height);
  browser->PresetsFolder = Module().PresetsFolder;
  browser->CurrentPresetName = Module().PresetName();
  browser->FolderOpener = FolderOpener;
  auto chosen = browser->Chosen;
  TfrmPresets& shown = ShowModal(*this, std::move(browser), [this, chosen](int result) {
    if (result == mrOk) {
      LoadPresetFile(*chosen);
    } else {
      // The current preset's file may have been deleted in the browser.
      const std::string name = Module().PresetName();
      if (!name.empty() && !IsExistingFile(Module().PresetFileName(name))) {
        Module().SetPresetName("");
        UpdateHeading();
      }
    }
    // The press or release that closed the browser was consumed by it, and a press outside it
    // must go on to its target, so no pointer input is discarded here.
    AfterPresetLoad();
  });
  shown.FormShow();
}

void TfrmVSTEditorMenu::LoadPresetFile(const std::string& fileName) {
  TVSTPluginBase& module = Module();
  try {
    TQvlChunk chunk;
    chunk.LoadFromFile(Utf8ToPath(fileName));
    module.LoadPreset(chunk, false, Link()); // a stream that cannot be read reports itself
    module.SetPresetName(FileNameWithoutExt(fileName));
  } catch (const std::exception& e) {
    ShowMessageBox(this, FailureText("Error loading preset from file.", e.what()), "Load Preset",
                   TMsgDlgType::Warning, {TMsgDlgBtn::OK});
    module.ParameterValues->ResetAll();
  }
  UpdateHeading();
}

void TfrmVSTEditorMenu::SavePresetAs() {
  const std::string name = Module().PresetName();
  InputText(*this, "Save Preset", "Name", name, kPresetNameMaxLength, true,
            [this](bool ok, const std::string& value) {
              if (!ok)
                return;
              TVSTPluginBase& module = Module();
              const std::string cleaned = CleanFileName(TrimText(value));
              if (cleaned.empty()) {
                if (!module.PresetName().empty()) {
                  module.SetPresetName("");
                  module.NotifyHostOfChange();
                  UpdateHeading();
                }
                return;
              }
              const std::string path = module.PresetFileName(cleaned);
              if (!IsExistingFile(path)) {
                WritePresetFile(cleaned, path);
                return;
              }
              ShowMessageBox(this, "Overwrite existing preset?", "Preset Exists",
                             TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No},
                             [this, cleaned, path](int result) {
                               if (result == mrYes)
                                 WritePresetFile(cleaned, path);
                             });
            });
}

void TfrmVSTEditorMenu::WritePresetFile(const std::string& name, const std::string& path) {
  TVSTPluginBase& module = Module();
  try {
    TQvlChunk chunk;
    module.SetPresetName(name);
    UpdateHeading();
    if (!module.SavePreset(chunk, Link()))
      return; // reported by the module; the new name stays
    ForceDirectories(PathToUtf8(Utf8ToPath(path).parent_path()));
    // The file is written beside the old one and renamed over it, so an existing preset is
    // replaced only once its successor is complete.
    chunk.SaveToFile(Utf8ToPath(path));
    module.NotifyHostOfChange();
  } catch (const std::exception& e) {
    ShowMessageBox(this, FailureText("Error saving preset to file.", e.what()), "Save Preset",
                   TMsgDlgType::Warning, {TMsgDlgBtn::OK});
  }
}

// ------------------------------------------------------------------------ main menu

void TfrmVSTEditorMenu::ddmMenuPopup() {
  TVSTPluginBase& module = Module();
  ddmMain_LowestOctave->Visible = false;

  const TLearnMode mode = module.LearnMode();
  ddmMenu_MidiCCLearn->Checked = ddmMenu_MidiCCLearn->Bold = mode == lmLearnCC;
  ddmMenu_MidiSetCC->Checked = ddmMenu_MidiSetCC->Bold = mode == lmSetCC;
  RebuildCCRemoveMenu();

  for (auto& item : ddmMain_LowestOctave->Items())
    item->Checked = item->Tag == GetMidiLowestOctave();
  ddmMenu.CheckItemByTag(module.Style, ddmMain_Skin, false);

  const bool guide = IsExistingFile(UserGuidePath);
  ddmMenu_OpenUserGuide->Visible = guide;
  ddmMenu_OpenUserGuideSeparator->Visible = guide;
}

void TfrmVSTEditorMenu::RebuildCCRemoveMenu() {
  ddmMenu_MidiCCRemove->Clear();
  struct TEntry {
    std::string Key;
    std::string Name;
    int32_t CC;
  };
  std::vector<TEntry> entries;
  {
    auto edit = Module().EditSetup();
    for (const TMidiCCItem& item : edit.MidiCCList()) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%0*d", kCCDigits, static_cast<int>(item.CC));
      entries.push_back({digits + item.ParameterName, item.ParameterName, item.CC});
    }
  }
  // By controller number, then by parameter name.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return LessIgnoringCase(a.Key, b.Key); });
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string name = entries[i].Name;
    ddmMenu_MidiCCRemove->Add("CC# " + std::to_string(entries[i].CC) + " - " + name, intptr_t(i),
                              [this, name](TMenuItem&) {
                                // Found again by name: a host may have loaded another state while
                                // the menu was open.
                                TVSTPluginBase& module = Module();
                                {
                                  auto edit = module.EditSetup();
                                  const int32_t index = edit.MidiCCList().IndexOfName(name);
                                  if (index < 0)
                                    return;
                                  edit.MidiCCList().Delete(index);
                                }
                                module.NotifyHostOfChange();
                              });
  }
  ddmMenu_MidiCCRemove->Enabled = ddmMenu_MidiCCRemove->Count() > 0;
}

void TfrmVSTEditorMenu::ddmMenu_InitClick() {
  ShowMessageBox(this, "Initialize preset?", "Init", TMsgDlgType::Confirmation,
                 {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, [this](int result) {
                   if (result == mrYes)
                     InitPreset();
                 });
}

void TfrmVSTEditorMenu::ddmMenu_MidiCCLearnClick() {
  if (Module().LearnMode() == lmLearnCC) {
    Module().SetLearnMode(lmNone);
    ShowInfo("");
  } else {
    Module().SetLearnMode(lmLearnCC);
    ShowInfo("MIDI Learn: Click control");
  }
}

void TfrmVSTEditorMenu::ddmMenu_MidiSetCCClick() {
  if (Module().LearnMode() == lmSetCC) {
    Module().SetLearnMode(lmNone);
    ShowInfo("");
  } else {
    Module().SetLearnMode(lmSetCC);
    ShowInfo("MIDI Set CC: Click control");
  }
}

void TfrmVSTEditorMenu::ddmMain_LowestOctaveClick(int32_t Octave) {
  Module().SetLowestOctave(Octave);
  LowestOctaveChanged();
}

void TfrmVSTEditorMenu::ddmMain_Skin_CarbonClick(TMenuItem& Item) {
  const auto style = static_cast<int32_t>(Item.Tag);
  if (style == Module().Style)
    return;
  Module().SetStyle(style);
  ShowMessageBox(this,
                 "Please close and re-open the plugin window for skin changes to take effect.",
                 "Change Skin", TMsgDlgType::Information, {TMsgDlgBtn::OK});
}

void TfrmVSTEditorMenu::ddmMenu_OpenUserGuideClick() {
  if (DocumentOpener && DocumentOpener(UserGuidePath))
    return;
  ShowMessageBox(this, "Error opening file.\r\n\r\n\"" + UserGuidePath + "\"", "Open User Guide",
                 TMsgDlgType::Information, {TMsgDlgBtn::OK});
}

void TfrmVSTEditorMenu::ddmMenu_AboutClick() {
  const TVSTPluginBase& module = Module();
  ShowMessageBox(this,
                 module.ProductName + " v" + module.VersionText +
                     "\r\rBuild date: " + GetModuleDateText(),
                 "About", TMsgDlgType::Information, {TMsgDlgBtn::OK});
}

} // namespace krelto
