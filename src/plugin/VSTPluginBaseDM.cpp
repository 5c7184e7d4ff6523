#include "plugin/VSTPluginBaseDM.h"

#include "Units/QvlCommon.h"
#include "Units/QvlMidiStatus.h"
#include "Units/QvlSkins.h"
#include "model/QvlMidi.h"
#include "plugin/QvlDataFolders.h"
#include "plugin/QvlRegistry.h"

#include <cmath>
#include <stdexcept>

namespace krelto {

using namespace vst;

namespace {
constexpr int32_t kVendorVersion = 1000; // "1.0": major x 1000 + minor x 100 + release
constexpr int32_t kOutputCount = 2;
constexpr double kControllerMax = kMaxMidiData;
// "Whee" as a four-character code: a host announcing a mouse-wheel turn over the editor.
constexpr VstIntPtr kVendorWheel = 0x57686565;
} // namespace

TVSTPluginBase::TVSTPluginBase() {
  Flags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;
  PlugCategory = kPlugCategSynth;
  CanDos = {"sendVstEvents", "sendVstMidiEvent", "receiveVstMidiEvent", "2in2out"};
  VendorName = "Quorvel4";
  VersionNumber = kVendorVersion;
  NumInputs = 0;
  NumOutputs = kOutputCount;
  IORatio = 1;
  Programs = {TVSTProgram{"Default"}};
}

TVSTPluginBase::~TVSTPluginBase() = default;

void TVSTPluginBase::VSTModuleCreate() {
  FLearnMode = lmNone;
  ParameterValues = std::make_unique<TVSTParameterValues>(*this);
  Messages = std::make_unique<TQvlMessages>(ProductName);
  DataFolder = krelto::DataFolder(ProductName);
  PresetsFolder = krelto::PresetsFolder(DataFolder);
  SettingsFileName = krelto::SettingsFileName(DataFolder);
  LoadSettings();
  RegisterParameterValues();
  LoadInitPreset();
  { auto publish = EditSetup(); } // the engine starts from the setup as it now stands
  // Scanners list a plugin that declares an editor as having one; a library built without the
  // editor must not promise a window it can never open.
  if (!EditorFormClass)
    Flags &= ~effFlagsHasEditor;
  UpdateEffectRecord();
}

void TVSTPluginBase::ReportFailure(IEditorLink*, const std::string& action,
                                   const std::string& message, const std::string& caption) {
  // The owner form only decides where the box sits; the editor's message sink places it.
  Messages->ReportFailure(action, caption, std::runtime_error(message));
  RequestEditorUpdate(); // an open editor shows it at its next idle
}

void TVSTPluginBase::LoadSettings() {
  if (const std::optional<TLegacySettings> legacy = ReadLegacySettings(ProductName)) {
    // An older build's registry values move into the settings file once; the file is not read in
    // that start. The registry key goes only once the file holds the values (or there were none),
    // so a settings file that cannot be written costs the user nothing: the next start tries
    // again.
    Style = legacy->Settings.Style;
    LowestOctave = legacy->Settings.LowestOctave;
    if (!legacy->HasConfig || SaveSettings())
      DeleteLegacySettings(ProductName);
    Style = ClampInt(Style, 0, kStyleCount - 1);
    LowestOctave = ClampInt(LowestOctave, kMinLowestOctave, kMaxLowestOctave);
  } else {
    const TSettings settings = LoadSettingsFile(SettingsFileName);
    Style = settings.Style;
    LowestOctave = settings.LowestOctave;
  }
  SetMidiLowestOctave(static_cast<int8_t>(LowestOctave));
}

bool TVSTPluginBase::SaveSettings() {
  try {
    SaveSettingsFile(SettingsFileName, TSettings{Style, LowestOctave});
    return true;
  } catch (const std::exception& e) {
    Messages->ReportFailure("Error saving settings.", "Save Settings", e);
    return false;
  }
}

void TVSTPluginBase::SetStyle(int32_t value) {
  if (value == Style)
    return;
  Style = value;
  SaveSettings();
}

void TVSTPluginBase::SetLowestOctave(int32_t value) {
  if (value == LowestOctave)
    return;
  LowestOctave = value;
  SetMidiLowestOctave(static_cast<int8_t>(value));
  SaveSettings();
}

// The five styles are built into the widget layer, so selecting one cannot fail.
void TVSTPluginBase::ApplySkin() {
  SelectStyle(Style);
}
void TVSTPluginBase::RegisterParameterValues() {}
void TVSTPluginBase::ReadSetup(TPresetReader&, const std::string&) {}
void TVSTPluginBase::ReadExtraSettings(TQvlIniFile&) {}
void TVSTPluginBase::WriteSetup(TPresetWriter&) {}
void TVSTPluginBase::WriteExtraSettings(TQvlIniFile&) {}
std::string TVSTPluginBase::GetParameterButtonCaption(const std::string&, float) {
  return {};
}

void TVSTPluginBase::ResetSetup() {
  auto edit = EditSetup();
  SetPresetName("");
  ParameterValues->ResetAll();
  edit.MidiCCList().Clear();
}

TVSTPluginBase::TSetupEdit::TSetupEdit(TVSTPluginBase& module) : FModule(module) {
  FModule.FSetupLock.lock();
  if (FModule.FEditDepth++ == 0)
    FModule.FEditOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

TVSTPluginBase::TSetupEdit::~TSetupEdit() {
  if (--FModule.FEditDepth > 0) {
    FModule.FSetupLock.unlock();
    return;
  }
  FModule.PublishEngineState(FModule.FSetup);
  std::vector<THeldNotice> notices;
  notices.swap(FModule.FHeldNotices);
  FModule.FEditOwner.store(std::thread::id(), std::memory_order_relaxed);
  FModule.FSetupLock.unlock();
  // The host may call back into the module from here, on this thread or another one.
  for (const THeldNotice& notice : notices)
    FModule.CallHost(audioMasterAutomate, notice.Index, 0, nullptr, notice.Value);
}

bool TVSTPluginBase::HoldHostNotice(int32_t index, float value) {
  // Only the owner ever finds its own id here, so the test needs no lock; the lock is then ours.
  if (FEditOwner.load(std::memory_order_relaxed) != std::this_thread::get_id())
    return false;
  FHeldNotices.push_back({index, value});
  return true;
}

std::string TVSTPluginBase::PresetName() const {
  std::lock_guard lock(FSetupLock);
  return FPresetName;
}

void TVSTPluginBase::PublishEngineState(const TKreltoSetup&) {
  TCCBindings& b = FCCBindings.Back();
  b.Count = 0;
  for (const TMidiCCItem& item : FMidiCCList) {
    // A binding that names no parameter (a stream from elsewhere) has nothing to drive.
    const int32_t index = ParameterIndexByName(item.ParameterName);
    if (index < 0 || b.Count == TCCBindings::kMaxBindings)
      continue;
    b.Items[b.Count++] = {index, item.CC};
  }
  FCCBindings.Publish();
}

void TVSTPluginBase::SetLearnMode(TLearnMode mode) noexcept {
  FLearnMode.store(mode, std::memory_order_release);
  if (mode != lmLearnCC)
    FLearnNameCaptured.store(false, std::memory_order_release);
}

void TVSTPluginBase::CaptureLearnParameter(const std::string& name) {
  LearnParameterName = name;
  FLearnNameCaptured.store(!name.empty(), std::memory_order_release);
}

void TVSTPluginBase::CompletePendingLearn() {
  const int32_t cc = FPendingLearnCC.exchange(-1, std::memory_order_acq_rel);
  if (!FLearnNameCaptured.load(std::memory_order_acquire))
    LearnParameterName.clear(); // the audio thread ended the learn; the name went with it
  if (cc < 0 || LearnMode() != lmLearnCC || LearnParameterName.empty())
    return;
  const std::string name = LearnParameterName;
  {
    auto edit = EditSetup();
    edit.MidiCCList().SetMapping(name, cc);
  }
  NotifyHostOfChange();
  if (FEditorLink)
    FEditorLink->ShowInfo(name + " = CC# " + std::to_string(cc));
  SetLearnMode(lmNone);
  LearnParameterName.clear();
}

void TVSTPluginBase::ProcessControlChange(const VstMidiEvent& event) {
  const auto status = static_cast<uint8_t>(event.midiData[0]);
  const int32_t cc = MidiData(static_cast<uint8_t>(event.midiData[1]));
  const int32_t value = MidiData(static_cast<uint8_t>(event.midiData[2]));
  if (MidiKind(status) != kMidiControlChange)
    return;
  if (LearnMode() == lmLearnCC) {
    if (!FLearnNameCaptured.load(std::memory_order_acquire))
      return;
    // Storing the mapping allocates and the confirmation is drawn, so both happen at the next
    // editor idle; until then the learn stays open and no controller drives anything.
    int32_t none = -1;
    FPendingLearnCC.compare_exchange_strong(none, cc, std::memory_order_acq_rel);
    RequestEditorUpdate();
    return;
  }
  const TCCBindings& bindings = FCCBindings.Acquire();
  for (size_t i = 0; i < bindings.Count; ++i) {
    const auto& binding = bindings.Items[i];
    if (binding.CC != cc)
      continue;
    const auto& p = ParameterProperties[static_cast<size_t>(binding.ParameterIndex)];
    const double range =
        std::fabs(static_cast<double>(p.Min)) + std::fabs(static_cast<double>(p.Max));
    const auto plain = static_cast<float>(p.Min + range * (value / kControllerMax));
    SetParameterAutomated(binding.ParameterIndex, plain);
  }
}

void TVSTPluginBase::NotifyHostOfChange() {
  if (ParameterValues && ParameterValues->Count() > 0)
    SetParameterAutomated(0, (*ParameterValues)[0].Value);
}

void TVSTPluginBase::ReportParameterTouch(std::string_view parameterName) {
  const int32_t index = ParameterIndexByName(parameterName);
  if (index >= 0)
    NotifyParameterValue(index);
}

void TVSTPluginBase::SetPresetName(const std::string& name) {
  auto edit = EditSetup();
  if (name == FPresetName)
    return;
  FPresetName = name;
  // The heading follows at the next editor idle, on the editor's thread: a load may run on a
  // host thread.
  FHeadingChanged.store(true, std::memory_order_release);
  RequestEditorUpdate();
}

void TVSTPluginBase::OnEditIdle() {
  if (Messages->HasPendingMessages())
    Messages->DeliverPendingMessages();
  CompletePendingLearn();
  if (FEditorLink) {
    FEditorLink->UpdateControls();
    if (FHeadingChanged.exchange(false, std::memory_order_acq_rel))
      FEditorLink->UpdateHeading();
  }
}

VstIntPtr TVSTPluginBase::OnVendorSpecific(int32_t, VstIntPtr value, void*, float) {
  if (value == kVendorWheel && FEditorLink)
    FEditorLink->FocusControlUnderMouse();
  return 0; // the host still delivers the wheel turn itself
}

std::unique_ptr<IVSTEditorWindow> TVSTPluginBase::CreateEditorWindow(void* parentWindow) {
  if (!EditorFormClass)
    return nullptr;
  ApplySkin();
  auto window = EditorFormClass(*this, parentWindow);
  FEditorLink = dynamic_cast<IEditorLink*>(window.get());
  return window;
}

void TVSTPluginBase::OnEditorOpened() {
  FHeadingChanged.store(false, std::memory_order_release); // a new window reads the name itself
  FEditorOpen.store(true, std::memory_order_release);
  RequestEditorUpdate();
}

void TVSTPluginBase::OnEditorClosing() {
  Messages->RemoveSink(); // the window that showed them is going
  FEditorOpen.store(false, std::memory_order_release);
  CompletePendingLearn(); // a controller that already answered the learn keeps its mapping
  SetLearnMode(lmNone);
  LearnParameterName.clear();
  FEditorLink = nullptr;
}

} // namespace krelto
