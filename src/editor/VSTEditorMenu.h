#pragma once
// The editor shell: the heading (menu button, product name, current-preset button, info line),
// the main menu with its commands (presets, MIDI CC learn and set, lowest octave, skin, user
// guide, about), and the glue between parameter controls and the module's parameters. The chord
// editor derives from it and overrides its hooks.
//
// Three sources: VSTEditorMenu.cpp the window, heading, menu and hooks; VSTEditorMenuPresets.cpp
// the preset commands; VSTEditorMenuParameters.cpp the parameter controls (through
// IQvlParameterControl) and the MIDI CC commands.
//
// Dialogs are overlays that answer through callbacks, so a command that asks the user something
// finishes in its callback; a callback never runs after the window is gone.
//
// Thread rules: editor thread only. The shell reads and edits its copy of the setup through an
// edit (Module().EditSetup()), never held while a dialog is shown, and the CC mapping and the
// preset name through its side of the link.
#include "controls/QvlPopupMenu.h"
#include "editor/VSTEditorBase.h"
#include "ui/Timer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace krelto {

enum TLearnMode : uint8_t;
class IQvlParameterControl;
class TLabel;
class TQvlMenuButton;
class TQvlSpTBXSpeedButton;

class TfrmVSTEditorMenu : public TfrmVSTEditorBase {
 public:
  TfrmVSTEditorMenu(TEditorLinkClient& module, int clientWidth = kClientWidth,
                    int clientHeight = kClientHeight);
  ~TfrmVSTEditorMenu() override;

  // --- heading
  TQvlGuiPanel* panHeading;
  TQvlMenuButton* btnMenu;
  TLabel* lblName;
  TQvlSpTBXSpeedButton* btnPresets;
  TQvlGuiPanel* panInfo;
  TLabel* lblInfo;
  TTimer timInfo;

  // --- main menu
  TQvlPopupMenu ddmMenu;
  TMenuItem* ddmMenu_Init;
  TMenuItem* ddmMenu_LoadPreset;
  TMenuItem* ddmMenu_SavePreset;
  TMenuItem* ddmMenu_MidiCCLearn;
  TMenuItem* ddmMenu_MidiSetCC;
  TMenuItem* ddmMenu_MidiCCRemove;
  TMenuItem* ddmMain_LowestOctave;
  TMenuItem* ddmMain_Skin;
  TMenuItem* ddmMenu_OpenUserGuide;
  TMenuItem* ddmMenu_OpenUserGuideSeparator;
  TMenuItem* ddmMenu_About;

  // Full path of the user guide, empty when none was found.
  std::string UserGuidePath;
  // The desktop's opener for documents and folders; replaceable for tests.
  std::function<bool(const std::string&)> DocumentOpener;
  std::function<bool(const std::string&)> FolderOpener;

  void UpdateHeading() override;
  void FormShow() override;
  // The core's messages shown over the window, its info texts on the info line, the preset name
  // in the heading.
  void LinkChanged(const TLinkChanges& changes) override;

  // --- hooks, in the order the chord editor overrides them
  virtual void CancelLearn();
  virtual void ParameterChanged(const std::string& ParameterName);
  virtual void LowestOctaveChanged();
  virtual void AfterInit();
  virtual void AfterPresetLoad();
  virtual TSize PresetBrowserSize();
  virtual void InitPreset();
  // Every parameter control reports its presses here first; it handles the press only when the
  // result is true. ResetControl refreshes the control from its parameter.
  virtual bool BeforeControlMouseDown(const std::string& ParameterName,
                                      const std::function<void()>& ResetControl, TShiftState Shift);
  // A parameter control changed: its value goes to the parameter (unless Updating).
  virtual void ControlChanged(const std::string& ParameterName, IQvlParameterControl& Control,
                              float Value);
  // The parameter's value goes to its control, with Updating set so the control's change event
  // does not echo it back.
  virtual void UpdateControl(const std::string& ParameterName, IQvlParameterControl& Control);
  virtual void ShowInfo(const std::string& Text);

  // A host recording automation takes what a control sends between a press and its release as
  // one edit: a press that BeforeControlMouseDown lets through begins it (audioMasterBeginEdit),
  // the control's release ends it (audioMasterEndEdit). One gesture runs at a time; a new one,
  // or the window closing, ends the one before.
  void BeginParameterGesture(const std::string& ParameterName);
  void EndParameterGesture();

  // --- commands
  void LoadPresetFromBrowser();
  void SavePresetAs();
  virtual void ddmMenuPopup();
  void ddmMenu_InitClick();
  void ddmMenu_MidiCCLearnClick();
  void ddmMenu_MidiSetCCClick();
  void ddmMain_LowestOctaveClick(int32_t Octave);
  // Serves all five Skin items (the skin is the item's tag); it bears the first item's name, as a
  // handler shared by several components does.
  void ddmMain_Skin_CarbonClick(TMenuItem& Item);
  void ddmMenu_OpenUserGuideClick();
  void ddmMenu_AboutClick();

  static constexpr int kClientWidth = 656;
  static constexpr int kHeadingHeight = 41;
  static constexpr int kMainTop = 45;
  static constexpr int kMainSideMargin = 3;
  static constexpr uint8_t kMainAlpha = 225;
  static constexpr int kInfoMs = 3000;
  static constexpr int kPresetNameMaxLength = 50;
  static constexpr int kPresetCaptionSlack = 8;
  static constexpr int kBrowserMargin = 32;

 protected:
  void panMainClick();
  // The parameter's current value, by display name.
  float ParameterValue(const std::string& ParameterName) const;
  // Sends a control's value to its parameter when it differs. A user's change with no gesture
  // around it (a wheel notch) is made an edit of its own, so that a host recording in touch mode
  // keeps it; a change made while Updating follows the host and is no edit.
  void SendControlValue(const std::string& ParameterName, float Value);

 private:
  void BuildHeading();
  void BuildMenu();
  void RebuildCCRemoveMenu();
  void timInfoTimer();
  void LoadPresetFile(const std::string& fileName);
  void WritePresetFile(const std::string& name);
  // The same menu command ends a learn mode that runs and starts it otherwise, with its prompt.
  void ToggleLearnMode(TLearnMode mode, const std::string& prompt);

  int32_t FGestureIndex = -1; // the parameter of the running gesture, -1 for none
};

} // namespace krelto
