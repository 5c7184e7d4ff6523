/*
 * Loads a plugin shared library, finds its entry points, and wraps one plugin instance as a
 * minimal VST host. The wrapper creates the instance by calling the entry with a static callback.
 * It answers the plugin's host queries (version, transport, sample rate) and records what the
 * plugin sends back: MIDI output, automation, and begin/end edit gestures. Those records are
 * guarded by one lock, so the Take and Output calls may read them while callbacks arrive. Process
 * drives one block at a time, and only while Playing does it advance SamplePos, which the time
 * info and output stamps use.
 */
#include "host/TestHost.h"

#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <utility>

namespace krelto::testhost {

using namespace vst;

namespace {
// The entry point calls back before it has returned the record; route those calls to the
// instance being created on this thread.
thread_local TTestPlugin* GCreating = nullptr;
// GetString hands the plugin a zeroed buffer of this size, so an opcode that writes nothing yields
// an empty string.
constexpr size_t kStringBuffer = 256;
} // namespace

TPluginLibrary::TPluginLibrary(const std::string& path) {
  // Kept mapped until the process ends, as hosts do: the libraries it pulls in (glib and friends)
  // keep process-wide state that must stay reachable.
  FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!FHandle)
    throw std::runtime_error(std::string("cannot load plugin: ") + dlerror());
  // Only VSTPluginMain is required; the main and winampDSPGetHeader2 lookups may come back null
  // without failing the load.
  Entry = reinterpret_cast<decltype(Entry)>(dlsym(FHandle, "VSTPluginMain"));
  MainEntry = reinterpret_cast<decltype(MainEntry)>(dlsym(FHandle, "main"));
  WinampEntry = reinterpret_cast<decltype(WinampEntry)>(dlsym(FHandle, "winampDSPGetHeader2"));
  if (!Entry)
    throw std::runtime_error("no VSTPluginMain in " + path);
}

// With RTLD_NODELETE, dlclose drops the handle but leaves the library mapped.
TPluginLibrary::~TPluginLibrary() {
  if (FHandle)
    dlclose(FHandle);
}

TPluginLibrary& TPluginLibrary::Default() {
  // A function-local static, so the build's library is loaded on the first call only; a failed
  // load throws from that call.
  static TPluginLibrary library(KRELTO_PLUGIN_PATH);
  return library;
}

TTestPlugin::TTestPlugin(TEntry entry, VstIntPtr hostVersion) : FHostVersion(hostVersion) {
  // The entry may call back before it returns the record, when resvd1 is not yet set; this lets
  // Callback find the instance. It is cleared afterwards so later calls on this thread do not land
  // here.
  GCreating = this;
  FEffect = entry(&TTestPlugin::Callback);
  GCreating = nullptr;
  if (FEffect) {
    // From now on Callback finds the instance through the record itself. If the entry returned
    // null, the plugin is never opened and the destructor sends no effClose.
    FEffect->resvd1 = reinterpret_cast<VstIntPtr>(this);
    Dispatch(effOpen);
  }
}

TTestPlugin::~TTestPlugin() {
  if (FEffect)
    FEffect->dispatcher(FEffect, effClose, 0, 0, nullptr, 0);
}

VstIntPtr TTestPlugin::Callback(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value,
                                void* ptr, float opt) {
  // The record's resvd1 wins; GCreating is used only while no record or pointer exists yet.
  TTestPlugin* host =
      effect && effect->resvd1 ? reinterpret_cast<TTestPlugin*>(effect->resvd1) : GCreating;
  if (!host)
    return opcode == audioMasterVersion ? kVstVersion : 0;
  return host->HandleCallback(opcode, index, value, ptr, opt);
}

VstIntPtr TTestPlugin::HandleCallback(int32_t opcode, int32_t index, VstIntPtr, void* ptr,
                                      float opt) {
  switch (opcode) {
  case audioMasterVersion:
    return FHostVersion;
  case audioMasterGetTime:
    if (!ProvideTimeInfo)
      return 0;
    // Rebuilt on every call so fields and flags from an earlier call do not linger. The returned
    // pointer refers to this member and changes on the next call.
    FTimeInfo = VstTimeInfo{};
    FTimeInfo.samplePos = SamplePos;
    FTimeInfo.sampleRate = HostSampleRate;
    FTimeInfo.flags = Playing ? kVstTransportPlaying : 0;
    // A Tempo of 0 leaves tempo, ppq and bar fields zero and their valid flags unset; time
    // signature works the same way with its numerator.
    if (Musical.Tempo > 0) {
      FTimeInfo.tempo = Musical.Tempo;
      FTimeInfo.ppqPos = Musical.PpqPos;
      FTimeInfo.barStartPos = Musical.BarStartPos;
      FTimeInfo.flags |= kVstTempoValid | kVstPpqPosValid | kVstBarsValid;
    }
    if (Musical.TimeSigNumerator > 0) {
      FTimeInfo.timeSigNumerator = Musical.TimeSigNumerator;
      FTimeInfo.timeSigDenominator = Musical.TimeSigDenominator;
      FTimeInfo.flags |= kVstTimeSigValid;
    }
    return reinterpret_cast<VstIntPtr>(&FTimeInfo);
  case audioMasterGetSampleRate:
    return static_cast<VstIntPtr>(HostSampleRate);
  case audioMasterProcessEvents: {
    const auto* events = static_cast<const VstEvents*>(ptr);
    std::lock_guard lock(FLock);
    for (int32_t i = 0; i < events->numEvents; ++i) {
      const auto* e = reinterpret_cast<const VstMidiEvent*>(EventSlots(events)[i]);
      // Only MIDI events are kept, each stamped with the start of the block Process is running, so
      // deltaFrames stays relative to that block.
      if (e->type != kVstMidiType)
        continue;
      FOutput.push_back({FCurrentBlockStart, e->deltaFrames, static_cast<uint8_t>(e->midiData[0]),
                         static_cast<uint8_t>(e->midiData[1]), static_cast<uint8_t>(e->midiData[2]),
                         e->byteSize});
    }
    return 1;
  }
  case audioMasterAutomate: {
    std::lock_guard lock(FLock);
    FAutomation.push_back({index, opt});
    // Kept in two lists: FAutomation for values alone, FParameterEvents to keep automation in
    // order with the begin and end gestures.
    FParameterEvents.push_back({TParameterEvent::TKind::Automate, index, opt});
    return 0;
  }
  case audioMasterBeginEdit:
  case audioMasterEndEdit: {
    std::lock_guard lock(FLock);
    FParameterEvents.push_back({opcode == audioMasterBeginEdit ? TParameterEvent::TKind::Begin
                                                               : TParameterEvent::TKind::End,
                                index});
    return 1;
  }
  default:
    return 0;
  }
}

VstIntPtr TTestPlugin::Dispatch(int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                                float opt) {
  return FEffect->dispatcher(FEffect, opcode, index, value, ptr, opt);
}

std::string TTestPlugin::GetString(int32_t opcode, int32_t index) {
  char buffer[kStringBuffer] = {};
  Dispatch(opcode, index, 0, buffer);
  return buffer;
}

bool TTestPlugin::CanDo(const char* text) {
  return Dispatch(effCanDo, 0, 0, const_cast<char*>(text)) == 1;
}

void TTestPlugin::SetParameter(int32_t index, float value) {
  FEffect->setParameter(FEffect, index, value);
}

float TTestPlugin::GetParameter(int32_t index) {
  return FEffect->getParameter(FEffect, index);
}

std::vector<uint8_t> TTestPlugin::GetChunk(bool isPreset) {
  void* data = nullptr;
  // Index 1 asks for a preset, 0 for a bank. The plugin keeps the memory; its bytes are copied
  // out, and a size of 0 or less, or a null pointer, gives an empty vector.
  const VstIntPtr size = Dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
  if (size <= 0 || !data)
    return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

VstIntPtr TTestPlugin::SetChunk(const std::vector<uint8_t>& data, bool isPreset) {
  return Dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr>(data.size()),
                  const_cast<uint8_t*>(data.data()));
}

void TTestPlugin::SendMidi(const std::vector<TMidiMessage>& messages) {
  if (messages.empty())
    return;
  std::vector<VstMidiEvent> events(messages.size());
  // VstEvents is followed by one pointer slot per event, reached through EventSlots. The events
  // vector must outlive the dispatch, since the slots point into it.
  std::vector<std::byte> block(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*));
  auto* list = reinterpret_cast<VstEvents*>(block.data());
  list->numEvents = static_cast<int32_t>(messages.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    VstMidiEvent& e = events[i];
    e.type = kVstMidiType;
    e.byteSize = kMidiEventByteSize;
    e.deltaFrames = messages[i].Delta;
    e.midiData[0] = static_cast<char>(messages[i].Status);
    e.midiData[1] = static_cast<char>(messages[i].Data1);
    e.midiData[2] = static_cast<char>(messages[i].Data2);
    EventSlots(list)[i] = reinterpret_cast<VstEvent*>(&e);
  }
  Dispatch(effProcessEvents, 0, 0, list);
}

void TTestPlugin::Process(int32_t frames) {
  FLeft.assign(static_cast<size_t>(frames), 1.0f); // non-zero so that clearing is observable
  FRight.assign(static_cast<size_t>(frames), 1.0f);
  float* outputs[2] = {FLeft.data(), FRight.data()};
  FCurrentBlockStart = SamplePos;
  FEffect->processReplacing(FEffect, nullptr, outputs, frames);
  // Any non-zero sample on either channel means the plugin did not write its whole block of
  // silence over the 1.0 fill.
  for (size_t i = 0; i < FLeft.size(); ++i)
    if (FLeft[i] != 0 || FRight[i] != 0)
      throw std::runtime_error("the plugin left audio in its outputs");
  // A stopped transport reports the same position on every block; playing 512 frames from 0 moves
  // SamplePos to 512.
  if (Playing)
    SamplePos += frames;
}

std::vector<TOutputEvent> TTestPlugin::TakeOutput() {
  std::lock_guard lock(FLock);
  // Swapping in an empty vector drains the records, so the next Take returns only newer entries;
  // Output copies without clearing.
  return std::exchange(FOutput, {});
}

std::vector<TAutomation> TTestPlugin::TakeAutomation() {
  std::lock_guard lock(FLock);
  return std::exchange(FAutomation, {});
}

std::vector<TParameterEvent> TTestPlugin::TakeParameterEvents() {
  std::lock_guard lock(FLock);
  return std::exchange(FParameterEvents, {});
}

std::vector<TOutputEvent> TTestPlugin::Output() const {
  std::lock_guard lock(FLock);
  return FOutput;
}

} // namespace krelto::testhost
