// The instance's life, its interfaces, buses, parameters and MIDI mapping, and the core's
// notices to the host; process() is in Vst3PluginProcess.cpp, the state in Vst3PluginState.cpp.
#include "formats/vst3/Vst3Plugin.h"

#include "formats/vst3/Vst3Parameters.h"
#include "formats/vst3/abi/Vst3Strings.h"

#include <cstring>

namespace krelto::vst3 {

namespace {
// Each event bus reports as many channels as getMidiControllerAssignment accepts, so the bus and
// the MIDI mapping agree on the channel range.
constexpr int32 kEventBusChannels = kMidiChannels;
} // namespace

TVst3Plugin::TVst3Plugin() {
  // The core gets this object as its ICoreHost, so its notices come back through ParameterChanged,
  // BeginEdit and EndEdit. Reserving FInput here lets process() fill it without allocating in
  // steady state.
  FCore = std::make_unique<TKreltoCore>(static_cast<ICoreHost&>(*this));
  FInput.reserve(TKreltoCore::kReservedInput);
}

TVst3Plugin::~TVst3Plugin() {
  // The destructor is private, so only release() reaches it; it drops any handler references that
  // terminate() left.
  ReleaseHandler();
}

// Every interface is this one object, so a cast picks the table the host asked for, and FUnknown
// and IPluginBase resolve through IComponent. A match adds one reference for the caller to
// release; a miss sets *obj to null and adds none.
tresult TVst3Plugin::queryInterface(const TUID _iid, void** obj) {
  if (!obj)
    return kInvalidArgument;
  void* found = nullptr;
  if (SameIid(_iid, FUnknown::iid) || SameIid(_iid, IPluginBase::iid) ||
      SameIid(_iid, IComponent::iid))
    found = static_cast<IComponent*>(this);
  else if (SameIid(_iid, IAudioProcessor::iid))
    found = static_cast<IAudioProcessor*>(this);
  else if (SameIid(_iid, IEditController::iid))
    found = static_cast<IEditController*>(this);
  else if (SameIid(_iid, IMidiMapping::iid))
    found = static_cast<IMidiMapping*>(this);
  else if (SameIid(_iid, IProcessContextRequirements::iid))
    found = static_cast<IProcessContextRequirements*>(this);
  *obj = found;
  if (!found)
    return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 TVst3Plugin::addRef() {
  // Relaxed order is enough for a new reference, because the caller already holds one that keeps
  // the object alive.
  return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 TVst3Plugin::release() {
  // Acquire-release makes every thread's earlier use of the object visible to the thread whose
  // release reaches zero and deletes it.
  const uint32 left = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
    delete this;
  return left;
}

tresult TVst3Plugin::initialize(FUnknown*) {
  return kResultOk;
}

tresult TVst3Plugin::terminate() {
  ReleaseHandler();
  return kResultOk;
}

// --- IComponent

tresult TVst3Plugin::getControllerClassId(TUID) {
  return kResultFalse; // the component is its own controller
}

tresult TVst3Plugin::setIoMode(IoMode) {
  return kResultOk;
}

int32 TVst3Plugin::getBusCount(MediaType type, BusDirection dir) {
  return type == kEvent && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult TVst3Plugin::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
  if (type != kEvent || index != 0 || (dir != kInput && dir != kOutput))
    return kInvalidArgument;
  // Zeroing first leaves every field not set below, and the unused tail of name, at zero.
  bus = {};
  bus.mediaType = kEvent;
  bus.direction = dir;
  bus.channelCount = kEventBusChannels;
  CopyText(dir == kInput ? "MIDI In" : "MIDI Out", bus.name);
  bus.busType = kMain;
  bus.flags = BusInfo::kDefaultActive;
  return kResultOk;
}

tresult TVst3Plugin::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
  return kNotImplemented;
}

tresult TVst3Plugin::activateBus(MediaType type, BusDirection dir, int32 index, TBool) {
  // The requested state is ignored. Index 0 on an event bus gives 1 > 0 and kResultOk, while any
  // audio bus has a count of 0 and is refused.
  return getBusCount(type, dir) > index && index >= 0 ? kResultOk : kInvalidArgument;
}

tresult TVst3Plugin::setActive(TBool state) {
  if (!state)
    FCore->Suspend(); // the next block first ends whatever sounds
  return kResultOk;
}

// --- IAudioProcessor's setup

tresult TVst3Plugin::setBusArrangements(SpeakerArrangement*, int32 numIns, SpeakerArrangement*,
                                        int32 numOuts) {
  return numIns == 0 && numOuts == 0 ? kResultTrue : kResultFalse;
}

tresult TVst3Plugin::getBusArrangement(BusDirection, int32, SpeakerArrangement&) {
  return kInvalidArgument; // no audio bus
}

tresult TVst3Plugin::canProcessSampleSize(int32 symbolicSampleSize) {
  // No audio passes through, so either sample size serves.
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue
                                                                            : kResultFalse;
}

tresult TVst3Plugin::setupProcessing(ProcessSetup& setup) {
  FCore->SetSampleRate(static_cast<float>(setup.sampleRate));
  return kResultOk;
}

tresult TVst3Plugin::setProcessing(TBool state) {
  if (!state)
    FCore->Suspend();
  return kResultOk;
}

uint32 TVst3Plugin::getProcessContextRequirements() {
  // process() reads only the playing flag and projectTimeSamples, so transport state is all this
  // component asks for.
  return IProcessContextRequirements::kNeedTransportState;
}

// --- IEditController

int32 TVst3Plugin::getParameterCount() {
  return kVst3ParameterCount;
}

tresult TVst3Plugin::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  try {
    // No exception may cross into the host, so any exception from the parameter table becomes
    // kInternalError.
    return FillParameterInfo(paramIndex, info);
  } catch (...) {
    return kInternalError;
  }
}

tresult TVst3Plugin::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                           String128 string) {
  // Both table parameters and the hidden MIDI parameters have text; any other id is refused before
  // any text is made.
  if (!string || (TableIndexOf(id) < 0 && !MidiParameterOf(id)))
    return kInvalidArgument;
  try {
    CopyText(ParameterText(id, valueNormalized), string, 128);
    return kResultOk;
  } catch (...) {
    return kInternalError;
  }
}

tresult TVst3Plugin::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  if (!string)
    return kInvalidArgument;
  try {
    const auto value = NormalizedFromText(id, TextOf(string, 128));
    if (!value)
      return kResultFalse;
    valueNormalized = *value;
    return kResultOk;
  } catch (...) {
    return kInternalError;
  }
}

ParamValue TVst3Plugin::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  const int32_t index = TableIndexOf(id);
  // Ids outside the table, such as the MIDI parameters, pass through unchanged.
  return index >= 0 ? NormalizedToPlain(index, valueNormalized) : valueNormalized;
}

ParamValue TVst3Plugin::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  const int32_t index = TableIndexOf(id);
  return index >= 0 ? PlainToNormalized(index, plainValue) : plainValue;
}

ParamValue TVst3Plugin::getParamNormalized(ParamID id) {
  const int32_t index = TableIndexOf(id);
  // The core keeps plain values, so the normalised value is derived on each call from the core's
  // current value.
  if (index >= 0)
    return PlainToNormalized(index, FCore->ParameterValue(index));
  // MIDI messages are events, not settings: their parameters rest where a controller rests.
  const auto midi = MidiParameterOf(id);
  // Pitch bend rests at its centre, 0.5; every other MIDI parameter, and any unknown id, reads 0.
  return midi && midi->Controller == kPitchBend ? 0.5 : 0;
}

tresult TVst3Plugin::setParamNormalized(ParamID id, ParamValue value) {
  // Hosts call this to show a change the processor reported: the moment to tell them what such
  // a change did to their project.
  ReportDirty();
  const int32_t index = TableIndexOf(id);
  if (index < 0)
    return MidiParameterOf(id) ? kResultOk : kInvalidArgument;
  try {
    FCore->SetParameterFromHost(index, NormalizedToPlain(index, value));
    return kResultOk;
  } catch (...) {
    return kInternalError;
  }
}

tresult TVst3Plugin::setComponentHandler(IComponentHandler* handler) {
  // Releasing and then re-adding the same handler could free it in between if this object held its
  // last reference.
  if (handler == FHandler)
    return kResultOk;
  ReleaseHandler();
  if (!handler)
    return kResultOk;
  FHandler = handler;
  FHandler->addRef();
  void* second = nullptr;
  // IComponentHandler2 is optional; a successful query comes with its own reference, which
  // ReleaseHandler gives back.
  if (FHandler->queryInterface(IComponentHandler2::iid.Data(), &second) == kResultOk)
    FHandler2 = static_cast<IComponentHandler2*>(second);
  return kResultOk;
}

void TVst3Plugin::ReleaseHandler() noexcept {
  if (FHandler2)
    FHandler2->release();
  if (FHandler)
    FHandler->release();
  FHandler = nullptr;
  FHandler2 = nullptr;
}

IPlugView* TVst3Plugin::createView(FIDString) {
  return nullptr; // no editor in this format yet
}

// --- IMidiMapping

tresult TVst3Plugin::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                 CtrlNumber midiControllerNumber, ParamID& id) {
  // Other buses, channels outside the MIDI range, and controller numbers past the mapped ones get
  // kResultFalse and no id.
  if (busIndex != 0 || channel < 0 || channel >= kMidiChannels || midiControllerNumber < 0 ||
      midiControllerNumber >= kMidiParametersPerChannel)
    return kResultFalse;
  id = MidiParameterId(channel, midiControllerNumber);
  return kResultTrue;
}

// --- the core's notices

void TVst3Plugin::ParameterChanged(int32_t index, float plainValue) noexcept {
  // The calling thread picks the route: inside process(), restoring a state, or any other control
  // thread.
  const std::thread::id self = std::this_thread::get_id();
  const ParamID id = static_cast<ParamID>(index);
  const ParamValue normalized = PlainToNormalized(index, plainValue);
  // FProcessThread holds the audio thread only while process() runs, so a match means this change
  // belongs to the current block.
  if (FProcessThread.load(std::memory_order_relaxed) == self) {
    // A mapped controller moved it inside process(): the host reads it with the block's output.
    if (FOutputChanges) {
      int32 queueIndex = 0;
      if (IParamValueQueue* queue = FOutputChanges->addParameterData(id, queueIndex)) {
        int32 pointIndex = 0;
        queue->addPoint(0, normalized, pointIndex);
      }
    }
    // The host hears of the project change later, when its setParamNormalized call runs
    // ReportDirty.
    FDirtyPending.store(true, std::memory_order_release);
    return;
  }
  // A state the host is loading is not news to it, and without a handler there is no one to tell.
  if (FRestoringThread.load(std::memory_order_relaxed) == self || !FHandler)
    return;
  const bool inGesture = FInGesture[static_cast<size_t>(index)];
  // Inside an open gesture, performEdit alone joins it; outside one, the change gets its own begin
  // and end, so the host sees a whole edit.
  if (!inGesture)
    FHandler->beginEdit(id);
  FHandler->performEdit(id, normalized);
  if (!inGesture)
    FHandler->endEdit(id);
  if (FHandler2)
    FHandler2->setDirty(1);
}

void TVst3Plugin::BeginEdit(int32_t index) noexcept {
  // Recording the open gesture lets ParameterChanged send performEdit alone until EndEdit clears
  // the flag.
  FInGesture[static_cast<size_t>(index)] = true;
  if (FHandler)
    FHandler->beginEdit(static_cast<ParamID>(index));
}

void TVst3Plugin::EndEdit(int32_t index) noexcept {
  FInGesture[static_cast<size_t>(index)] = false;
  if (FHandler)
    FHandler->endEdit(static_cast<ParamID>(index));
}

void TVst3Plugin::ReportDirty() noexcept {
  // The exchange clears the flag before the check, so each pending change marks the project at
  // most once, and without IComponentHandler2 the mark is dropped.
  if (FDirtyPending.exchange(false, std::memory_order_acq_rel) && FHandler2)
    FHandler2->setDirty(1);
}

} // namespace krelto::vst3
