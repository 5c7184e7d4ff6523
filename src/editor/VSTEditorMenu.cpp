/*
 * Builds the menu window's heading row (menu button, preset name button, info panel) and its
 * drop-down menu, and reacts to link changes, menu choices and learn mode. The user guide's path
 * is found once at construction, and each time the menu opens it checks that the file still
 * exists. ShowInfo and timInfo share the info label: a message shows for one timer period and then
 * clears, unless a CC learn mode keeps it showing. The functions under the hooks heading do little
 * or nothing here.
 */
#include "editor/VSTEditorMenu.h"

#include "Units/QvlCommon.h"
#include "Units/QvlSkins.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlMenuButton.h"
#include "controls/QvlSpTBXSpeedButton.h"
#include "link/EditorLinkClient.h"
#include "editor/QvlShell.h"
#include "model/QvlMidi.h"
#include "ui/Label.h"
#include "ui/MessageBox.h"
#include "ui/TextMetrics.h"

#include <iterator>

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
// Parallel to kLowestOctaveCaptions and to the octave names in BuildMenu; all three are indexed
// together and must stay the same length.
constexpr int32_t kLowestOctaves[] = {0, -1, -2};
constexpr const char* kLowestOctaveCaptions[] = {"0", "-1", "-2"};

// Removes whole UTF-8 characters from the end.
void DropLastCharacter(std::string& text) {
  // Continuation bytes have the bit pattern 10xxxxxx. For "aé" (bytes 61 C3 A9) the loop pops A9
  // and the pop below removes C3, leaving "a"; an ASCII last byte skips the loop and is popped
  // alone.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
    text.pop_back();
  if (!text.empty())
    text.pop_back();
}

} // namespace

TfrmVSTEditorMenu::TfrmVSTEditorMenu(TEditorLinkClient& module, int clientWidth, int clientHeight)
    : TfrmVSTEditorBase(module, clientWidth, clientHeight), timInfo(*this, kInfoMs),
      DocumentOpener(&ShellOpen), FolderOpener(&OpenFolderInExplorer) {
  BuildMenu();
  BuildHeading();
  timInfo.OnTimer = [this](TTimer&) { timInfoTimer(); };

  UserGuidePath = FindUserGuide(module.DataFolder(), ModuleFolder(), module.UserGuideFileName());
}

TfrmVSTEditorMenu::~TfrmVSTEditorMenu() {
  EndParameterGesture(); // the host would otherwise wait for the release of a drag forever
  DiscardOverlays();
  timInfo.Stop();
  // Leaves the link out of learn mode once no window is left to show the prompt or cancel it.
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

  lblName = &panHeading->Add<TLabel>(Module().ProductName());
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

  // Moves the base class's main panel below the heading and insets it from the sides.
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
  auto add = [](TMenuItem& parent, std::string_view name, std::string_view caption,
                std::function<void(TMenuItem&)> onClick = {}) -> TMenuItem* {
    TMenuItem& item = parent.Add(std::string(caption), 0, std::move(onClick));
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
    // The Tag holds the octave, which ddmMenuPopup compares with GetMidiLowestOctave to set the
    // check mark.
    item->Tag = octave;
  }
  ddmMain_Skin = add(root, "ddmMain_Skin", "Skin");
  for (int32_t style = 0; style < kStyleCount; ++style) {
    const TSkinName& skin = SkinName(style);
    TMenuItem* item = add(*ddmMain_Skin, skin.MenuItemName, skin.Caption,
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

void TfrmVSTEditorMenu::LinkChanged(const TLinkChanges& changes) {
  TEditorLinkClient& link = Module();
  // The heading is refreshed only when the preset name has changed.
  if (changes.PresetName)
    UpdateHeading();
  // Any pending info text goes to the label, and each pending message gets its own message box, in
  // the order received.
  if (std::optional<std::string> info = link.TakeInfo())
    ShowInfo(*info);
  for (const TLinkUserMessage& message : link.TakeMessages())
    ShowMessageBox(this, message.Text, message.Caption, message.Kind, message.Buttons);
}

// ------------------------------------------------------------------------ window and heading

void TfrmVSTEditorMenu::FormShow() {
  TfrmVSTEditorBase::FormShow();
  UpdateHeading();
  // Starts with an empty label and the info timer stopped.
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
  // Removes one whole character at a time until the name fits into the button width less
  // kPresetCaptionSlack; if no character fits, the caption ends up empty rather than "-".
  while (!name.empty() && GetTextWidth(btnPresets->Font(), name) > room)
    DropLastCharacter(name);
  btnPresets->SetCaption(name);
}

void TfrmVSTEditorMenu::ShowInfo(const std::string& Text) {
  // Stopping first means a new message gets a full period even if the previous one's timer was
  // still running.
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
  // The timer is restarted so the mode is checked again each period, and the label clears after
  // the first period in which no learn mode is active.
  if (mode == lmLearnCC || mode == lmSetCC)
    timInfo.Start(); // a learn prompt stays until the learn ends
  else
    ShowInfo("");
}

void TfrmVSTEditorMenu::panMainClick() {
  FocusControlUnderMouse();
  // A click on the main panel's background focuses the control under the mouse and also ends any
  // CC learn.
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
  // The heading, AfterInit and the controls are refreshed only after the init preset has loaded,
  // and the info label is cleared last.
  Module().LoadInitPreset();
  UpdateHeading();
  AfterInit();
  UpdateControls();
  ShowInfo("");
}

// ------------------------------------------------------------------------ main menu

void TfrmVSTEditorMenu::ddmMenuPopup() {
  TEditorLinkClient& module = Module();
  // The Lowest Octave submenu is hidden each time the menu opens; its check marks are still
  // updated below.
  ddmMain_LowestOctave->Visible = false;

  const TLearnMode mode = module.LearnMode();
  // Checked and Bold both mark the active learn mode, so at most one of the two items is marked.
  ddmMenu_MidiCCLearn->Checked = ddmMenu_MidiCCLearn->Bold = mode == lmLearnCC;
  ddmMenu_MidiSetCC->Checked = ddmMenu_MidiSetCC->Bold = mode == lmSetCC;
  // The CC Remove submenu is rebuilt at every opening, so it always lists the current assignments.
  RebuildCCRemoveMenu();

  for (auto& item : ddmMain_LowestOctave->Items())
    item->Checked = item->Tag == GetMidiLowestOctave();
  ddmMenu.CheckItemByTag(module.Style(), ddmMain_Skin, false);

  // The Open User Guide item and its separator are shown or hidden together.
  const bool guide = IsExistingFile(UserGuidePath);
  ddmMenu_OpenUserGuide->Visible = guide;
  ddmMenu_OpenUserGuideSeparator->Visible = guide;
}

void TfrmVSTEditorMenu::ddmMenu_InitClick() {
  // Only Yes initializes the preset; the answer arrives through the callback after the box closes.
  ShowMessageBox(this, "Initialize preset?", "Init", TMsgDlgType::Confirmation,
                 {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, [this](int result) {
                   if (result == mrYes)
                     InitPreset();
                 });
}

void TfrmVSTEditorMenu::ddmMain_LowestOctaveClick(int32_t Octave) {
  Module().SetLowestOctave(Octave);
  LowestOctaveChanged();
}

void TfrmVSTEditorMenu::ddmMain_Skin_CarbonClick(TMenuItem& Item) {
  const auto style = static_cast<int32_t>(Item.Tag);
  // Choosing the skin that is already active does nothing; any other skin is stored and the user
  // is told to reopen the window.
  if (style == Module().Style())
    return;
  Module().SetStyle(style);
  ShowMessageBox(this,
                 "Please close and re-open the plugin window for skin changes to take effect.",
                 "Change Skin", TMsgDlgType::Information, {TMsgDlgBtn::OK});
}

void TfrmVSTEditorMenu::ddmMenu_OpenUserGuideClick() {
  // A missing DocumentOpener and a failed open both end in the error box, which shows the path.
  if (DocumentOpener && DocumentOpener(UserGuidePath))
    return;
  ShowMessageBox(this, "Error opening file.\r\n\r\n\"" + UserGuidePath + "\"", "Open User Guide",
                 TMsgDlgType::Information, {TMsgDlgBtn::OK});
}

void TfrmVSTEditorMenu::ddmMenu_AboutClick() {
  const TEditorLinkClient& module = Module();
  ShowMessageBox(this,
                 module.ProductName() + " v" + module.VersionText() +
                     "\r\rBuild date: " + GetModuleDateText(),
                 "About", TMsgDlgType::Information, {TMsgDlgBtn::OK});
}

} // namespace krelto
