// The instance's life and its run(); the state interface is in Lv2PluginState.cpp.
#include "formats/lv2/Lv2Plugin.h"

#include "Units/QvlMidiStatus.h"

#include <lv2/atom/util.h>
#include <lv2/core/lv2_util.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace krelto::lv2 {

namespace {
constexpr uint8_t kMidiProgramChange = 0xC0;
constexpr uint8_t kMidiSystem = 0xF0;

// MIDI messages that carry one data byte; every other channel message carries two.
constexpr size_t MidiLength(uint8_t status) noexcept {
  const uint8_t kind = MidiKind(status);
  return kind == kMidiProgramChange || kind == kMidiChannelPressure ? 2 : 3;
}
} // namespace

std::unique_ptr<TLv2Plugin> TLv2Plugin::Create(double sampleRate,
                                               const LV2_Feature* const* features) {
  auto* log = static_cast<LV2_Log_Log*>(lv2_features_data(features, LV2_LOG__log));
  auto* map = static_cast<LV2_URID_Map*>(lv2_features_data(features, LV2_URID__map));
  // Nothing is scheduled yet, but the worker is required from the start: the editor's messages
  // will go through it, and every common host offers one.
  const void* schedule = lv2_features_data(features, LV2_WORKER__schedule);
  if (!map || !schedule) {
    const char* missing = map ? LV2_WORKER__schedule : LV2_URID__map;
    if (log && map)
      log->printf(log->handle, map->map(map->handle, LV2_LOG__Error),
                  "Krelto: the host lacks the required feature %s\n", missing);
    else
      std::fprintf(stderr, "Krelto: the host lacks the required feature %s\n", missing);
    return nullptr;
  }
  return std::unique_ptr<TLv2Plugin>(new TLv2Plugin(sampleRate, *map, log));
}

TLv2Plugin::TLv2Plugin(double sampleRate, LV2_URID_Map& map, LV2_Log_Log* log)
    : FUrids(TLv2Urids::Map(map)), FLog(log) {
  FCore = std::make_unique<TKreltoCore>(static_cast<ICoreHost&>(*this));
  FCore->SetSampleRate(static_cast<float>(sampleRate));
  // Creation loaded the init preset, which is what the host's new instance is: no change.
  FStateChanged = false;
  for (int32_t index = 0; index < kParameterCount; ++index)
    FSeenValues[static_cast<size_t>(index)] = FCore->ParameterValue(index);
  FInput.reserve(TKreltoCore::kReservedInput);
  FPieceInput.reserve(TKreltoCore::kReservedInput);
  FDeferred.reserve(kMaxDeferred);
}

TLv2Plugin::~TLv2Plugin() = default;

void TLv2Plugin::ParameterChanged(int32_t, float) noexcept {
  if (FRestoringThread.load(std::memory_order_relaxed) != std::this_thread::get_id())
    FStateChanged.store(true, std::memory_order_release);
}

void TLv2Plugin::LogError(const char* text) const noexcept {
  if (FLog)
    FLog->printf(FLog->handle, FUrids.LogError, "Krelto: %s\n", text);
  else
    std::fprintf(stderr, "Krelto: %s\n", text);
}

void TLv2Plugin::ConnectPort(uint32_t port, void* data) noexcept {
  switch (port) {
  case kPortEventsIn:
    FEventsIn = static_cast<const LV2_Atom_Sequence*>(data);
    break;
  case kPortMidiOut:
    FMidiOut = static_cast<LV2_Atom_Sequence*>(data);
    break;
  case kPortNotify:
    FNotify = static_cast<LV2_Atom_Sequence*>(data);
    break;
  default:
    if (const int32_t index = PortParameter(port); index >= 0)
      FParameterPorts[static_cast<size_t>(index)] =
          data ? static_cast<const float*>(data) : &kUnconnectedPort;
    break;
  }
}

void TLv2Plugin::ReadControlPorts() noexcept {
  const bool takeAsSeen = FTakePortsAsSeen.load(std::memory_order_relaxed) &&
                          FTakePortsAsSeen.exchange(false, std::memory_order_acq_rel);
  // Ports hardly ever move. One pass without branches finds whether any holds other bits than
  // when it was last judged; judging the same bits again would change nothing.
  uint32_t moved = 0;
  for (size_t index = 0; index < kParameterCount; ++index)
    moved |= std::bit_cast<uint32_t>(*FParameterPorts[index]) ^ FReadBits[index];
  if (moved == 0 && !takeAsSeen)
    return;
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const float port = *FParameterPorts[static_cast<size_t>(index)];
    FReadBits[static_cast<size_t>(index)] = std::bit_cast<uint32_t>(port);
    if (!std::isfinite(port))
      continue; // an unconnected port reads as NaN too
    const TParameterKindInfo& kind = ParameterKindInfo(index);
    const float value = std::clamp(port, kind.Min, kind.Max);
    float& seen = FSeenValues[static_cast<size_t>(index)];
    if (!takeAsSeen && value != seen)
      FCore->SetParameterFromHost(index, value);
    seen = value;
  }
}

void TLv2Plugin::CollectInput(int32_t frames) noexcept {
  FInput.clear();
  const int32_t lastFrame = frames - 1;
  LV2_ATOM_SEQUENCE_FOREACH(FEventsIn, event) {
    // Some hosts have sent frames outside the block; they act at its nearest edge.
    const auto frame = static_cast<int32_t>(std::clamp<int64_t>(event->time.frames, 0, lastFrame));
    const LV2_Atom& body = event->body;
    if (body.type == FUrids.MidiEvent) {
      const auto* bytes = static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&body));
      // System messages stay behind, as in VST 2.x; so does what is not one whole message.
      if (body.size < 1 || body.size > 3 || bytes[0] < 0x80 || bytes[0] >= kMidiSystem)
        continue;
      const uint8_t data1 = body.size > 1 ? bytes[1] : 0;
      const uint8_t data2 = body.size > 2 ? bytes[2] : 0;
      FInput.push_back({frame, nullptr, {0, bytes[0], data1, data2}});
    } else if (body.type == FUrids.AtomObject || body.type == FUrids.AtomBlank) {
      const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&body);
      if (object->body.otype == FUrids.TimePosition)
        FInput.push_back({frame, object, {}});
    }
  }
  // In time order, stably (insertion sort: one pass over the usual sorted sequence, and it never
  // allocates), so a host that sends out of order cannot put time backwards. A position goes
  // before the MIDI of its frame, which belongs to the piece the position starts.
  const auto before = [](const TInputItem& a, const TInputItem& b) {
    return a.Frame < b.Frame || (a.Frame == b.Frame && a.Position && !b.Position);
  };
  if (!std::is_sorted(FInput.begin(), FInput.end(), before))
    for (auto it = FInput.begin() + 1; it != FInput.end(); ++it)
      std::rotate(std::upper_bound(FInput.begin(), it, *it, before), it, it + 1);
}

void TLv2Plugin::Run(uint32_t sampleCount) noexcept {
  // Hosts run with no samples to measure latency (Ardour), and may leave ports unconnected.
  if (!FEventsIn || !FMidiOut || !FNotify || sampleCount == 0)
    return;
  const auto frames =
      static_cast<int32_t>(std::min<uint32_t>(sampleCount, std::numeric_limits<int32_t>::max()));
  // The capacity of an output port is what the host says this time (it may change per call).
  FMidiWriter.Open(FMidiOut, FUrids.AtomSequence);
  FNotifyWriter.Open(FNotify, FUrids.AtomSequence);
  try {
    WriteDeferred();
    ReadControlPorts();
    CollectInput(frames);
    // The core takes a whole block's MIDI with the transport at its start, so the block is cut
    // at every position the host sends and each piece starts with the transport it names.
    int32_t start = 0;
    FPieceInput.clear();
    for (const TInputItem& item : FInput) {
      if (!item.Position) {
        FPieceInput.push_back(item.Midi);
        FPieceInput.back().Delta = item.Frame - start;
        continue;
      }
      if (item.Frame > start) {
        ProcessPiece(start, item.Frame);
        start = item.Frame;
      }
      FTransport.ReadPosition(*item.Position, FUrids);
    }
    ProcessPiece(start, frames);
  } catch (...) {
    // Nothing the core throws may cross into the host; the block's output so far stands.
  }
  if (FStateChanged.load(std::memory_order_relaxed) &&
      FStateChanged.exchange(false, std::memory_order_acq_rel))
    WriteStateChanged();
}

void TLv2Plugin::ProcessPiece(int32_t start, int32_t end) noexcept {
  FPieceStart = start;
  FCore->Process(FTransport.Current(), FPieceInput, end - start, *this);
  FTransport.Advance(end - start);
  FPieceInput.clear();
}

void TLv2Plugin::Send(const TCoreMidiEvent& event) {
  // Once something waits, everything after it waits too, so the order never changes.
  if (FDeferred.empty() && WriteMidi(event, FPieceStart + event.Delta))
    return;
  if (FDeferred.size() < kMaxDeferred)
    FDeferred.push_back(event);
}

bool TLv2Plugin::WriteMidi(const TCoreMidiEvent& event, int64_t frame) noexcept {
  const auto length = static_cast<uint32_t>(MidiLength(event.Status));
  uint8_t* bytes = FMidiWriter.Append(frame, FUrids.MidiEvent, length);
  if (!bytes)
    return false;
  bytes[0] = event.Status;
  bytes[1] = event.Data1;
  if (length > 2)
    bytes[2] = event.Data2;
  return true;
}

void TLv2Plugin::WriteDeferred() noexcept {
  size_t written = 0;
  while (written < FDeferred.size() && WriteMidi(FDeferred[written], 0))
    ++written;
  FDeferred.erase(FDeferred.begin(), FDeferred.begin() + static_cast<std::ptrdiff_t>(written));
}

void TLv2Plugin::WriteStateChanged() noexcept {
  // An object without properties: a blank id and its type.
  const LV2_Atom_Object_Body object = {0, FUrids.StateChanged};
  uint8_t* body = FNotifyWriter.Append(0, FUrids.AtomObject, sizeof object);
  if (!body) {
    FStateChanged.store(true, std::memory_order_release); // the next run tells it
    return;
  }
  std::memcpy(body, &object, sizeof object);
}

} // namespace krelto::lv2
