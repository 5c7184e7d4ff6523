// The core's control side: creation, setup edits and their publication, parameters, learn and
// settings.
#include "core/KreltoCore.h"

#include "Units/QvlCommon.h"
#include "Units/QvlDataFolders.h"
#include "Units/QvlSkins.h"
#include "core/QvlRegistry.h"
#include "model/QvlMidi.h"

#include <cmath>
#include <stdexcept>

namespace krelto {

TKreltoCore::TKreltoCore(ICoreHost& host)
    : VersionText(KRELTO_VERSION_TEXT), UserGuideFileName("Krelto User Guide.pdf"), FHost(host),
      FRandom(TQvlRandom::FromVariableOrClock("KRELTO_SEED")) {
  FCandidates.Reserve(kNotePositionCount);
  FDueOrder.reserve(TMidiEvents::kReservedEvents);
  ParameterValues = std::make_unique<TVSTParameterValues>(*this);
  Messages = std::make_unique<TQvlMessages>(ProductName);
  DataFolder = krelto::DataFolder(ProductName);
  PresetsFolder = krelto::PresetsFolder(DataFolder);
  SettingsFileName = krelto::SettingsFileName(DataFolder);
  LoadSettings();
  ParameterValues->Reserve(kParameterCount);
  for (int32_t index = 0; index < kParameterCount; ++index)
    ParameterValues->Add(
        ParameterName(index), ParameterKindInfo(index).DefaultValue, ParameterPosition(index),
        (FSetup.NoteSetup[ParameterPosition(index)].*ParameterKindInfo(index).Field).Storage());
  LoadInitPreset();
  { auto publish = EditSetup(); } // the engine starts from the setup as it now stands
}

TKreltoCore::~TKreltoCore() = default;

void TKreltoCore::ReportFailure(const std::string& action, const std::string& message,
                                const std::string& caption) {
  Messages->ReportFailure(action, caption, std::runtime_error(message));
  RequestEditorUpdate(); // an open editor shows it at its next idle
}

void TKreltoCore::LoadSettings() {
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

bool TKreltoCore::SaveSettings() {
  try {
    SaveSettingsFile(SettingsFileName, TSettings{Style, LowestOctave});
    return true;
  } catch (const std::exception& e) {
    Messages->ReportFailure("Error saving settings.", "Save Settings", e);
    return false;
  }
}

void TKreltoCore::SetStyle(int32_t value) {
  if (value == Style)
    return;
  Style = value;
  SaveSettings();
}

void TKreltoCore::SetLowestOctave(int32_t value) {
  if (value == LowestOctave)
    return;
  LowestOctave = value;
  SetMidiLowestOctave(static_cast<int8_t>(value));
  SaveSettings();
}

// The five styles are built into the widget layer, so selecting one cannot fail.
void TKreltoCore::ApplySkin() {
  SelectStyle(Style);
}

void TKreltoCore::ResetSetup() {
  auto edit = EditSetup();
  edit.Setup().Reset();
  SetPresetName("");
  ParameterValues->ResetAll();
  edit.MidiCCList().Clear();
}

TKreltoCore::TSetupEdit::TSetupEdit(TKreltoCore& core) : FCore(core) {
  FCore.FSetupLock.lock();
  if (FCore.FEditDepth++ == 0)
    FCore.FEditOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

TKreltoCore::TSetupEdit::~TSetupEdit() {
  if (--FCore.FEditDepth > 0) {
    FCore.FSetupLock.unlock();
    return;
  }
  FCore.PublishEngineState();
  FCore.RequestEditorUpdate(); // an open editor shows the new setup at its next idle
  std::vector<THeldNotice> notices;
  notices.swap(FCore.FHeldNotices);
  FCore.FEditOwner.store(std::thread::id(), std::memory_order_relaxed);
  FCore.FSetupLock.unlock();
  // The host may call back into the core from here, on this thread or another one.
  for (const THeldNotice& notice : notices)
    FCore.FHost.ParameterChanged(notice.Index, notice.Value);
}

bool TKreltoCore::HoldHostNotice(int32_t index, float value) {
  // Only the owner ever finds its own id here, so the test needs no lock; the lock is then ours.
  if (FEditOwner.load(std::memory_order_relaxed) != std::this_thread::get_id())
    return false;
  FHeldNotices.push_back({index, value});
  return true;
}

std::string TKreltoCore::PresetName() const {
  std::lock_guard lock(FSetupLock);
  return FPresetName;
}

void TKreltoCore::SetPresetName(const std::string& name) {
  auto edit = EditSetup();
  if (name == FPresetName)
    return;
  FPresetName = name;
  // The heading follows at the next editor idle, on the editor's thread: a load may run on a
  // host thread.
  FHeadingChanged.store(true, std::memory_order_release);
  RequestEditorUpdate();
}

void TKreltoCore::PublishEngineState() {
  FSnapshot.Back().Capture(FSetup);
  FSnapshot.Publish();
  TCCBindings& b = FCCBindings.Back();
  b.Count = 0;
  for (const TMidiCCItem& item : FMidiCCList) {
    // A binding that names no parameter (a stream from elsewhere) has nothing to drive.
    const int32_t index = ParameterIndexOf(item.ParameterName);
    if (index < 0 || b.Count == TCCBindings::kMaxBindings)
      continue;
    b.Items[b.Count++] = {index, item.CC};
  }
  FCCBindings.Publish();
}

// --- parameters

float TKreltoCore::ParameterValue(int32_t index) const noexcept {
  if (index < 0 || index >= kParameterCount)
    return 0;
  return (*ParameterValues)[index].Value;
}

void TKreltoCore::StoreParameter(int32_t index, float plainValue) noexcept {
  (*ParameterValues)[index].Value = plainValue;
}

void TKreltoCore::SetParameterFromHost(int32_t index, float plainValue) {
  if (index < 0 || index >= kParameterCount)
    return;
  StoreParameter(index, plainValue);
  RequestEditorUpdate();
}

void TKreltoCore::SetParameterAutomated(int32_t index, float plainValue) {
  if (index < 0 || index >= kParameterCount)
    return;
  StoreParameter(index, plainValue);
  RequestEditorUpdate();
  NotifyParameterValue(index);
}

void TKreltoCore::SetParameterByName(std::string_view name, float plainValue) {
  const int32_t index = ParameterIndexOf(name);
  if (index < 0)
    throw std::runtime_error("Unknown parameter name: " + std::string(name));
  SetParameterAutomated(index, plainValue);
}

std::string TKreltoCore::DisplayParameter(int32_t index) const {
  if (index < 0 || index >= kParameterCount)
    return {};
  return ParameterDisplayText(index, ParameterValue(index));
}

void TKreltoCore::NotifyParameterValue(int32_t index) {
  if (index < 0 || index >= kParameterCount)
    return;
  const float value = ParameterValue(index);
  if (!HoldHostNotice(index, value))
    FHost.ParameterChanged(index, value);
}

void TKreltoCore::BeginEdit(int32_t index) {
  if (index >= 0 && index < kParameterCount)
    FHost.BeginEdit(index);
}

void TKreltoCore::EndEdit(int32_t index) {
  if (index >= 0 && index < kParameterCount)
    FHost.EndEdit(index);
}

void TKreltoCore::NotifyHostOfChange() {
  SetParameterAutomated(0, ParameterValue(0));
}

void TKreltoCore::ReportParameterTouch(std::string_view parameterName) {
  const int32_t index = ParameterIndexOf(parameterName);
  if (index >= 0)
    NotifyParameterValue(index);
}

// --- learn

void TKreltoCore::SetLearnMode(TLearnMode mode) noexcept {
  FLearnMode.store(mode, std::memory_order_release);
  RequestEditorUpdate();
  if (mode != lmLearnCC)
    FLearnNameCaptured.store(false, std::memory_order_release);
}

void TKreltoCore::CaptureLearnParameter(const std::string& name) {
  LearnParameterName = name;
  FLearnNameCaptured.store(!name.empty(), std::memory_order_release);
}

void TKreltoCore::CompletePendingLearn() {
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

void TKreltoCore::SetSampleRate(float rate) noexcept {
  if (rate > 0 && std::isfinite(rate))
    FSampleRate.Store(rate);
}

} // namespace krelto
