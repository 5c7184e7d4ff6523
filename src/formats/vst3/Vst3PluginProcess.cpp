// process(): the block's parameter changes and note events become the core's input, its
// ProcessContext the core's transport, and the core's MIDI the block's output events.
#include "formats/vst3/Vst3Plugin.h"

#include "Units/QvlMidiStatus.h"
#include "formats/vst3/Vst3Parameters.h"

#include <algorithm>
#include <cmath>

namespace krelto::vst3 {

namespace {
constexpr int32_t kMaxMidiData = 127;

uint8_t MidiValue(float normalized) noexcept {
  if (!(normalized >= 0))
    return 0;
  return static_cast<uint8_t>(std::lround(std::min(normalized, 1.0f) * kMaxMidiData));
}

uint8_t Channel(int16 channel) noexcept {
  return static_cast<uint8_t>(channel & kMidiChannelMask);
}

uint8_t Data(int32_t value) noexcept {
  return static_cast<uint8_t>(value & 0x7F);
}

// Marks the calling thread as the one inside process() for as long as it lives.
class TProcessing {
 public:
  explicit TProcessing(std::atomic<std::thread::id>& thread) : FThread(thread) {
    FThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  ~TProcessing() { FThread.store(std::thread::id(), std::memory_order_relaxed); }
  TProcessing(const TProcessing&) = delete;
  TProcessing& operator=(const TProcessing&) = delete;

 private:
  std::atomic<std::thread::id>& FThread;
};
} // namespace

tresult TVst3Plugin::process(ProcessData& data) {
  const TProcessing processing(FProcessThread);
  try {
    FInput.clear();
    // Controllers before notes: where both fall on one sample, a controller set by the host
    // shapes the note that follows it (the core sorts by offset, stably).
    if (data.inputParameterChanges)
      ReadParameterChanges(*data.inputParameterChanges);
    if (data.inputEvents)
      ReadEvents(*data.inputEvents);
    // A call with no samples only delivers parameter values (a host flushing automation while
    // stopped); MIDI needs a block to happen in.
    if (data.numSamples <= 0)
      return kResultOk;
    TTransport transport;
    if (const ProcessContext* context = data.processContext) {
      transport.Playing = (context->state & ProcessContext::kPlaying) != 0;
      if (transport.Playing)
        transport.SamplePosition = static_cast<double>(context->projectTimeSamples);
    }
    FOutputEvents = data.outputEvents;
    FOutputChanges = data.outputParameterChanges;
    FCore->Process(transport, FInput, data.numSamples, *this);
  } catch (...) {
    // Nothing the core throws may cross into the host; the block's output so far stands.
  }
  FOutputEvents = nullptr;
  FOutputChanges = nullptr;
  FInput.clear();
  return kResultOk;
}

void TVst3Plugin::ReadParameterChanges(IParameterChanges& changes) {
  const int32 count = changes.getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    IParamValueQueue* queue = changes.getParameterData(i);
    if (!queue)
      continue;
    const ParamID id = queue->getParameterId();
    const int32 points = queue->getPointCount();
    if (points <= 0)
      continue;
    int32 offset = 0;
    ParamValue value = 0;
    if (const int32_t index = TableIndexOf(id); index >= 0) {
      if (queue->getPoint(points - 1, offset, value) == kResultOk)
        FCore->SetParameterFromHost(index, NormalizedToPlain(index, value));
    } else if (const auto midi = MidiParameterOf(id)) {
      for (int32 point = 0; point < points; ++point)
        if (queue->getPoint(point, offset, value) == kResultOk)
          FInput.push_back(MidiParameterMessage(*midi, value, offset));
    }
  }
}

void TVst3Plugin::ReadEvents(IEventList& events) {
  const int32 count = events.getEventCount();
  for (int32 i = 0; i < count; ++i) {
    Event e{};
    if (events.getEvent(i, e) != kResultOk || e.busIndex != 0)
      continue;
    switch (e.type) {
    case Event::kNoteOnEvent:
      FInput.push_back({e.sampleOffset,
                        static_cast<uint8_t>(kMidiNoteOn | Channel(e.noteOn.channel)),
                        Data(e.noteOn.pitch), MidiValue(e.noteOn.velocity)});
      break;
    case Event::kNoteOffEvent:
      FInput.push_back({e.sampleOffset,
                        static_cast<uint8_t>(kMidiNoteOff | Channel(e.noteOff.channel)),
                        Data(e.noteOff.pitch), MidiValue(e.noteOff.velocity)});
      break;
    case Event::kPolyPressureEvent:
      FInput.push_back({e.sampleOffset,
                        static_cast<uint8_t>(kMidiPolyPressure | Channel(e.polyPressure.channel)),
                        Data(e.polyPressure.pitch), MidiValue(e.polyPressure.pressure)});
      break;
    default:
      break; // note expression, chords, scales and raw data carry nothing the core plays
    }
  }
}

void TVst3Plugin::Send(const TCoreMidiEvent& event) {
  if (!FOutputEvents)
    return;
  Event e{};
  e.busIndex = 0;
  e.sampleOffset = event.Delta;
  const uint8_t kind = MidiKind(event.Status);
  const auto channel = static_cast<int16>(MidiChannel(event.Status));
  const auto toUnit = [](uint8_t value) { return static_cast<float>(value) / kMaxMidiData; };
  switch (kind) {
  case kMidiNoteOn:
    if (event.Data2 > 0) {
      e.type = Event::kNoteOnEvent;
      e.noteOn = {channel, event.Data1, 0.0f, toUnit(event.Data2), 0, -1};
      break;
    }
    [[fallthrough]]; // a note-on with no velocity ends the note
  case kMidiNoteOff:
    e.type = Event::kNoteOffEvent;
    e.noteOff = {channel, event.Data1, kind == kMidiNoteOff ? toUnit(event.Data2) : 0.0f, -1, 0.0f};
    break;
  case kMidiPolyPressure:
    e.type = Event::kPolyPressureEvent;
    e.polyPressure = {channel, event.Data1, toUnit(event.Data2), -1};
    break;
  case kMidiControlChange:
  case kMidiChannelPressure:
  case kMidiPitchBend: {
    e.type = Event::kLegacyMIDICCOutEvent;
    uint8 control = event.Data1;
    int8 value = static_cast<int8>(event.Data2);
    int8 value2 = 0;
    if (kind == kMidiChannelPressure) {
      control = kAfterTouch;
      value = static_cast<int8>(event.Data1);
    } else if (kind == kMidiPitchBend) {
      control = kPitchBend;
      value = static_cast<int8>(event.Data1);
      value2 = static_cast<int8>(event.Data2);
    }
    e.midiCCOut = {control, static_cast<int8>(channel), value, value2};
    break;
  }
  default:
    return; // the core sends nothing else
  }
  FOutputEvents->addEvent(e);
}

} // namespace krelto::vst3
