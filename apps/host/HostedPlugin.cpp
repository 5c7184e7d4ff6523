/*
 * Hosts one plugin instance over the VST ABI. The constructor runs the entry point with a static
 * callback, and every call the plugin makes back is routed to its THostedPlugin, then either
 * answered from the public transport fields or recorded. Process stamps the block's start before
 * running the plugin, so MIDI sent during that block carries that start. The Take methods hand
 * over and clear the records under the same mutex the callback writes with.
 */
#include "host/HostedPlugin.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace krelto::host {

using namespace vst;

namespace {
// The entry point calls back before it has returned the record; route those calls to the
// instance being created on this thread.
thread_local THostedPlugin* GCreating = nullptr;
constexpr size_t kStringBuffer = 256;
} // namespace

THostedPlugin::THostedPlugin(TEntry entry, VstIntPtr hostVersion) : FHostVersion(hostVersion) {
  // GCreating covers calls made inside entry(), before resvd1 can point back here; it is cleared
  // at once so a later instance created on this thread is not mistaken for this one.
  GCreating = this;
  FEffect = entry(&THostedPlugin::Callback);
  GCreating = nullptr;
  if (FEffect) {
    // From here on the callback finds this instance through resvd1, and effOpen is sent only when
    // the plugin was actually created.
    FEffect->resvd1 = reinterpret_cast<VstIntPtr>(this);
    Dispatch(effOpen);
  }
}

THostedPlugin::~THostedPlugin() {
  if (FEffect)
    FEffect->dispatcher(FEffect, effClose, 0, 0, nullptr, 0);
}

VstIntPtr THostedPlugin::Callback(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value,
                                  void* ptr, float opt) {
  THostedPlugin* host =
      effect && effect->resvd1 ? reinterpret_cast<THostedPlugin*>(effect->resvd1) : GCreating;
  // A call from an effect with no back pointer while nothing is being created gets the library's
  // version and 0 for everything else.
  if (!host)
    return opcode == audioMasterVersion ? kVstVersion : 0;
  return host->HandleCallback(opcode, index, value, ptr, opt);
}

VstIntPtr THostedPlugin::HandleCallback(int32_t opcode, int32_t index, VstIntPtr, void* ptr,
                                        float opt) {
  switch (opcode) {
  case audioMasterVersion:
    return FHostVersion;
  case audioMasterGetTime:
    if (!ProvideTimeInfo)
      return 0;
    // Reset on each request so no field or flag of an earlier answer survives; the returned
    // pointer stays valid until the next request on this instance.
    FTimeInfo = VstTimeInfo{};
    FTimeInfo.samplePos = SamplePos;
    FTimeInfo.sampleRate = HostSampleRate;
    FTimeInfo.flags = Playing ? kVstTransportPlaying : 0;
    // Tempo, position and bar start are flagged valid together: a Tempo of 120 sets all three
    // flags, while a Tempo of 0 leaves them clear.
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
    // Truncated to an integer: 44100.0 gives 44100, and 22050.5 gives 22050.
    return static_cast<VstIntPtr>(HostSampleRate);
  case audioMasterProcessEvents: {
    const auto* events = static_cast<const VstEvents*>(ptr);
    std::lock_guard lock(FLock);
    for (int32_t i = 0; i < events->numEvents; ++i) {
      // Events other than MIDI are skipped; each kept one is stamped with the block Process is
      // running, so Time() is that block's start plus its delta.
      const auto* e = reinterpret_cast<const VstMidiEvent*>(EventSlots(events)[i]);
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
    // Recorded twice: once in the flat list of values and once in the ordered stream that also
    // holds the edit brackets.
    FAutomation.push_back({index, opt});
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

VstIntPtr THostedPlugin::Dispatch(int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                                  float opt) {
  return FEffect->dispatcher(FEffect, opcode, index, value, ptr, opt);
}

std::string THostedPlugin::GetString(int32_t opcode, int32_t index) {
  char buffer[kStringBuffer] = {};
  Dispatch(opcode, index, 0, buffer);
  // The buffer starts zeroed, so a plugin that writes nothing yields an empty string.
  return buffer;
}

bool THostedPlugin::CanDo(const char* text) {
  // Only an answer of 1 counts as yes; 0 and -1 both read as no.
  return Dispatch(effCanDo, 0, 0, const_cast<char*>(text)) == 1;
}

void THostedPlugin::SetParameter(int32_t index, float value) {
  FEffect->setParameter(FEffect, index, value);
}

float THostedPlugin::GetParameter(int32_t index) {
  return FEffect->getParameter(FEffect, index);
}

std::vector<uint8_t> THostedPlugin::GetChunk(bool isPreset) {
  void* data = nullptr;
  const VstIntPtr size = Dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
  // The plugin keeps the memory it points to, so the bytes are copied; a size of 0 or less, or no
  // pointer, gives an empty vector.
  if (size <= 0 || !data)
    return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

VstIntPtr THostedPlugin::SetChunk(const std::vector<uint8_t>& data, bool isPreset) {
  return Dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr>(data.size()),
                  const_cast<uint8_t*>(data.data()));
}

void THostedPlugin::SendMidi(const std::vector<TMidiMessage>& messages) {
  if (messages.empty())
    return;
  // Both vectors must outlive the dispatch, since the event list points into them; block holds the
  // list header plus one pointer per message.
  std::vector<VstMidiEvent> events(messages.size());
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

void THostedPlugin::Process(int32_t frames) {
  FLeft.assign(static_cast<size_t>(frames), 1.0f); // non-zero so that clearing is observable
  FRight.assign(static_cast<size_t>(frames), 1.0f);
  float* outputs[2] = {FLeft.data(), FRight.data()};
  // Set before processing so MIDI the plugin sends during this block is stamped with its start:
  // with SamplePos 1024 and 512 frames, events record 1024, and SamplePos becomes 1536 if playing.
  FCurrentBlockStart = SamplePos;
  FEffect->processReplacing(FEffect, nullptr, outputs, frames);
  for (size_t i = 0; i < FLeft.size(); ++i)
    if (FLeft[i] != 0 || FRight[i] != 0)
      throw std::runtime_error("the plugin left audio in its outputs");
  if (Playing)
    SamplePos += frames;
}

std::vector<TOutputEvent> THostedPlugin::TakeOutput() {
  std::lock_guard lock(FLock);
  // Hands over and clears in one step under the lock, so nothing recorded meanwhile is lost or
  // taken twice.
  return std::exchange(FOutput, {});
}

std::vector<TParameterEvent> THostedPlugin::TakeParameterEvents() {
  std::lock_guard lock(FLock);
  return std::exchange(FParameterEvents, {});
}

std::vector<TAutomation> THostedPlugin::TakeAutomation() {
  std::lock_guard lock(FLock);
  return std::exchange(FAutomation, {});
}

std::vector<TOutputEvent> THostedPlugin::Output() const {
  // Returns a copy; the record stays in place for a later TakeOutput.
  std::lock_guard lock(FLock);
  return FOutput;
}

} // namespace krelto::host
