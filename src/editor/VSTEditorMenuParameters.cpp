// The editor shell's side of the parameter controls: a press on one first goes to MIDI CC learn
// and set, or resets its parameter with Ctrl; a change moves the value to the parameter, and a
// parameter changed elsewhere moves back into the control. Also the MIDI CC menu commands.
#include "editor/VSTEditorMenu.h"

#include "Units/QvlCommon.h"
#include "controls/QvlParameterControl.h"
#include "link/EditorLinkClient.h"
#include "editor/InputDlgNumeric.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace krelto {

namespace {

constexpr int kCCDigits = 3;
constexpr int32_t kFirstCC = 0;
constexpr int32_t kLastCC = 127;
constexpr int32_t kProposedCC = 1;

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return LowerCaseAscii(a) < LowerCaseAscii(b);
}

} // namespace

bool TfrmVSTEditorMenu::BeforeControlMouseDown(const std::string& ParameterName,
                                               const std::function<void()>& ResetControl,
                                               TShiftState Shift) {
  TEditorLinkClient& module = Module();
  const int32_t parameter = ParameterIndexOf(ParameterName);
  if (parameter < 0)
    return true; // no parameter of ours: nothing to learn, reset or report
  switch (module.LearnMode()) {
  case lmLearnCC:
    // A click on another control before a controller moves replaces the name.
    module.CaptureLearnParameter(parameter);
    ShowInfo("MIDI Learn: Move MIDI controller");
    return false;
  case lmSetCC: {
    const int32_t mapped = module.CCOf(parameter);
    const int32_t current = mapped != TEditorLinkClient::kNoCC ? mapped : kProposedCC;
    InputNumber(*this, "MIDI Set CC: " + ParameterName, "CC# (0-127)", current, 0, kFirstCC,
                kLastCC, [this, ParameterName, parameter](bool ok, double value) {
                  TEditorLinkClient& m = Module();
                  if (ok) {
                    const auto cc = static_cast<int32_t>(RoundHalfEven(value));
                    m.SetCC(parameter, cc); // the core tells the host
                    ShowInfo(ParameterName + " = CC# " + std::to_string(cc));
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
    // The reset is an edit of its own: the control does not take this press.
    BeginParameterGesture(ParameterName);
    const float defaultValue = ParameterKindInfo(parameter).DefaultValue;
    if (module.ParameterValue(parameter) != defaultValue)
      module.SetParameter(parameter, defaultValue);
    EndParameterGesture();
    if (ResetControl)
      ResetControl();
    ParameterChanged(ParameterName);
    return false;
  }
  if (left) {
    BeginParameterGesture(ParameterName); // the control's release ends it
    module.TouchParameter(parameter);
    ParameterChanged(ParameterName);
  }
  return true;
}

void TfrmVSTEditorMenu::BeginParameterGesture(const std::string& ParameterName) {
  EndParameterGesture();
  FGestureIndex = ParameterIndexOf(ParameterName);
  if (FGestureIndex >= 0)
    Module().BeginEdit(FGestureIndex);
}

void TfrmVSTEditorMenu::EndParameterGesture() {
  const int32_t index = std::exchange(FGestureIndex, -1);
  if (index >= 0)
    Module().EndEdit(index);
}

void TfrmVSTEditorMenu::ControlChanged(const std::string& ParameterName,
                                       IQvlParameterControl& Control,
                                       float /*Value: the control's own value is used*/) {
  if (Updating)
    return;
  SendControlValue(ParameterName, Control.ParameterValue());
  ParameterChanged(ParameterName);
}

void TfrmVSTEditorMenu::SendControlValue(const std::string& ParameterName, float Value) {
  if (ParameterValue(ParameterName) == Value)
    return;
  const int32_t index = ParameterIndexOf(ParameterName);
  const bool alone = !Updating && index >= 0 && index != FGestureIndex;
  if (alone)
    Module().BeginEdit(index);
  if (index >= 0)
    Module().SetParameter(index, Value);
  if (alone)
    Module().EndEdit(index);
}

void TfrmVSTEditorMenu::UpdateControl(const std::string& ParameterName,
                                      IQvlParameterControl& Control) {
  TUpdatingScope updating(Updating);
  const float current = ParameterValue(ParameterName);
  if (Control.ParameterValue() != current)
    Control.SetParameterValue(current);
}

float TfrmVSTEditorMenu::ParameterValue(const std::string& ParameterName) const {
  const int32_t index = ParameterIndexOf(ParameterName);
  return index >= 0 ? Module().ParameterValue(index) : 0;
}

void TfrmVSTEditorMenu::ddmMenu_MidiCCLearnClick() {
  ToggleLearnMode(lmLearnCC, "MIDI Learn: Click control");
}

void TfrmVSTEditorMenu::ddmMenu_MidiSetCCClick() {
  ToggleLearnMode(lmSetCC, "MIDI Set CC: Click control");
}

void TfrmVSTEditorMenu::ToggleLearnMode(TLearnMode mode, const std::string& prompt) {
  const bool running = Module().LearnMode() == mode;
  Module().SetLearnMode(running ? lmNone : mode);
  ShowInfo(running ? std::string() : prompt);
}

void TfrmVSTEditorMenu::RebuildCCRemoveMenu() {
  ddmMenu_MidiCCRemove->Clear();
  struct TEntry {
    std::string Key;
    std::string Name;
    int32_t CC;
  };
  std::vector<TEntry> entries;
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const int32_t cc = Module().CCOf(index);
    if (cc == TEditorLinkClient::kNoCC)
      continue;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%0*d", kCCDigits, static_cast<int>(cc));
    const std::string name = ParameterName(index);
    entries.push_back({digits + name, name, cc});
  }
  // By controller number, then by parameter name.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return LessIgnoringCase(a.Key, b.Key); });
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string name = entries[i].Name;
    ddmMenu_MidiCCRemove->Add("CC# " + std::to_string(entries[i].CC) + " - " + name, intptr_t(i),
                              [this, name](TMenuItem&) {
                                // The core removes whatever mapping the parameter has by then (a
                                // host may have loaded another state while the menu was open) and
                                // tells the host.
                                Module().RemoveCC(ParameterIndexOf(name));
                              });
  }
  ddmMenu_MidiCCRemove->Enabled = ddmMenu_MidiCCRemove->Count() > 0;
}

} // namespace krelto
