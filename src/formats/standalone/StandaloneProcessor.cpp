/*
 * Runs the core once per period on the real-time thread. The backend calls BeginPeriod, then
 * AddInput for each incoming message, then Process, then Keep with the number of output events it
 * wrote. The input, output and kept vectors are reserved in the constructor and never filled past
 * their reserve; overflow goes to Lose. Panics are requested from the control thread by ticket
 * number and answered inside Process.
 */
#include "formats/standalone/StandaloneProcessor.h"

#include "Units/QvlMidiStatus.h"
#include "Units/QvlSortByDelta.h"
#include "core/KreltoCore.h"

#include <algorithm>
#include <cstdint>

namespace krelto::standalone {

namespace {
constexpr uint8_t kMidiProgramChange = 0xC0;
constexpr uint8_t kMidiSystem = 0xF0;
constexpr uint8_t kSustainPedal = 64;
} // namespace

// Program change and channel pressure messages take two bytes; every other accepted kind takes
// three.
size_t MidiMessageSize(uint8_t status) noexcept {
  const uint8_t kind = MidiKind(status);
  return kind == kMidiProgramChange || kind == kMidiChannelPressure ? 2 : 3;
}

bool ToCoreEvent(const uint8_t* bytes, size_t size, TCoreMidiEvent& event) noexcept {
  // Rejects empty input, a first byte below kMidiNoteOff (a data byte), and system messages.
  if (size < 1 || bytes[0] < kMidiNoteOff || bytes[0] >= kMidiSystem)
    return false;
  const size_t needed = MidiMessageSize(bytes[0]);
  if (size < needed)
    return false;
  // Every data byte must fit in kMidiDataMask.
  for (size_t i = 1; i < needed; ++i)
    if (bytes[i] > kMidiDataMask)
      return false;
  event.Status = bytes[0];
  event.Data1 = bytes[1];
  // Two-byte messages get a Data2 of 0.
  event.Data2 = needed > 2 ? bytes[2] : 0;
  return true;
}

TStandaloneProcessor::TStandaloneProcessor(TKreltoCore& core, TTransportMode mode)
    : FCore(core), FMode(mode) {
  FInput.reserve(kMaxInput);
  FOutput.reserve(kMaxOutput);
  FKept.reserve(kMaxOutput);
}

void TStandaloneProcessor::SetSampleRate(float rate) noexcept {
  FCore.SetSampleRate(rate);
}

uint64_t TStandaloneProcessor::RequestPanic() noexcept {
  // Returns the new count as the ticket, so the first request gets 1.
  return FPanicsRequested.fetch_add(1, std::memory_order_acq_rel) + 1;
}

uint64_t TStandaloneProcessor::RequestFinalPanic() noexcept {
  // Input is ignored from before the request, so the panic's own period already drops it.
  FIgnoreInput.store(true, std::memory_order_release);
  return RequestPanic();
}

void TStandaloneProcessor::BeginPeriod() noexcept {
  FInput.clear();
}

void TStandaloneProcessor::AddInput(uint32_t frame, const uint8_t* bytes, size_t size) noexcept {
  TCoreMidiEvent event;
  if (ToCoreEvent(bytes, size, event))
    AddInput(frame, event);
}

void TStandaloneProcessor::AddInput(uint32_t frame, const TCoreMidiEvent& message) noexcept {
  if (FInput.size() == kMaxInput) {
    Lose();
    return;
  }
  FInput.push_back(message);
  // The frame is clamped so it fits the signed Delta.
  FInput.back().Delta = static_cast<int32_t>(std::min<uint32_t>(frame, INT32_MAX));
}

void TStandaloneProcessor::Send(const TCoreMidiEvent& event) {
  if (FOutput.size() < kMaxOutput)
    FOutput.push_back(event);
  else
    Lose();
}

void TStandaloneProcessor::Process(uint32_t frames, const THostTransport* host) noexcept {
  FOutput.clear();
  // Events held back from the last period go first, at frame 0.
  for (const TCoreMidiEvent& kept : FKept)
    FOutput.push_back({0, kept.Status, kept.Data1, kept.Data2});
  FKept.clear();

  const uint64_t requested = FPanicsRequested.load(std::memory_order_acquire);
  // Several requests made in one period are answered by one panic.
  const bool panic = requested != FPanicsDone.load(std::memory_order_relaxed);
  if (panic)
    FCore.Suspend();
  if (FIgnoreInput.load(std::memory_order_acquire))
    FInput.clear();

  // In counter mode the transport always rolls on the frame counter. In host mode a stopped host
  // gives a default TTransport.
  TTransport transport{true, static_cast<double>(FFrameCounter)};
  if (FMode == TTransportMode::Host && host)
    transport = host->Rolling ? TTransport{true, static_cast<double>(host->Frame)} : TTransport{};
  const auto length = static_cast<int32_t>(std::min<uint32_t>(frames, INT32_MAX));
  try {
    FCore.Process(transport, FInput, length, *this);
  } catch (...) {
    // Nothing may leave the real-time thread; what the core sent so far goes out.
  }

  if (panic) {
    // Sustain off, then all notes off, on every channel at frame 0.
    for (int32_t channel = 0; channel < kMidiChannelCount; ++channel) {
      Send({0, MidiStatus(kMidiControlChange, channel), kSustainPedal, 0});
      Send({0, MidiStatus(kMidiControlChange, channel), kMidiAllNotesOff, 0});
    }
    // Done is stored after the note-offs are queued, so the control thread never sees a panic done
    // before its events exist.
    FPanicsDone.store(requested, std::memory_order_release);
  }
  // The system takes a period's events in frame order only; equal frames keep their order.
  SortByDelta(std::span<TCoreMidiEvent>(FOutput), [](const TCoreMidiEvent& e) { return e.Delta; });
  FFrameCounter += frames;
  FPeriods.fetch_add(1, std::memory_order_acq_rel);
}

void TStandaloneProcessor::Keep(size_t written) noexcept {
  // Events from index written onward are carried over. Once FKept reaches kMaxOutput, the rest go
  // to Lose.
  for (size_t i = written; i < FOutput.size(); ++i) {
    if (FKept.size() < kMaxOutput)
      FKept.push_back(FOutput[i]);
    else
      Lose();
  }
}

} // namespace krelto::standalone
