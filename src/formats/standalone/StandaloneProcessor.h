#pragma once
// One period of the standalone app, whatever system runs it: the MIDI the backend received, the
// transport, the core (core/KreltoCore.h), and what goes out, in frame order, as the backend
// writes it. A backend's real-time callback is: BeginPeriod, AddInput per received message,
// Process, write Output in order, Keep what it could not write.
//
// Time. The chords' delays are milliseconds, so no tempo is needed. By default the transport is
// a counter of the frames processed, playing from the start, as krelto-render plays a file. With
// TTransportMode::Host it follows the system's transport instead: stopped or rolling, and a
// position that moves other than by the frames played is a jump (the core ends what waits for a
// backward one).
//
// Panic: every sounding note ends at the start of the next period (the core's suspend: its
// note-offs, held pass-through notes too), then the sustain pedal is let go and All Notes Off
// goes out on every channel, for whatever the receiver still holds. Keys still down stay silent:
// their releases find nothing to end.
//
// Thread rules:
// - audio thread only (the backend's real-time thread): BeginPeriod, AddInput, Process, Output,
//   Keep. They never allocate, lock or wait: every list has its room reserved at construction.
// - any thread: RequestPanic, RequestFinalPanic, PanicsDone, Periods, SetSampleRate, LostEvents.
#include "core/CoreHost.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace krelto {
class TKreltoCore;
}

namespace krelto::standalone {

enum class TTransportMode : uint8_t {
  Counter, // frames processed since the start, always playing
  Host,    // the system's transport (JACK's)
};

// The system's transport at the start of a period.
struct THostTransport {
  bool Rolling = false;
  uint64_t Frame = 0;
};

// One short channel message of the received bytes, or false: system messages (exclusive,
// clock, start and stop) and what is not one whole message stay behind.
bool ToCoreEvent(const uint8_t* bytes, size_t size, TCoreMidiEvent& event) noexcept;
// The bytes of an event on the wire: 2 for program change and channel pressure, else 3.
size_t MidiMessageSize(uint8_t status) noexcept;

class TStandaloneProcessor final : private IMidiOutput {
 public:
  // Per period; more input than this in one period is dropped (and counted), never a reason to
  // allocate on the audio thread.
  static constexpr size_t kMaxInput = 4096;
  static constexpr size_t kMaxOutput = 8192;

  TStandaloneProcessor(TKreltoCore& core, TTransportMode mode);
  TStandaloneProcessor(const TStandaloneProcessor&) = delete;
  TStandaloneProcessor& operator=(const TStandaloneProcessor&) = delete;

  TTransportMode TransportMode() const noexcept { return FMode; }

  // --- audio thread
  void BeginPeriod() noexcept;
  // A message received `frame` frames into the period.
  void AddInput(uint32_t frame, const uint8_t* bytes, size_t size) noexcept;
  void AddInput(uint32_t frame, const TCoreMidiEvent& message) noexcept;
  // `host` is the system's transport, or null when the system has none (then a Host-mode
  // processor counts frames as Counter does).
  void Process(uint32_t frames, const THostTransport* host) noexcept;
  // In frame order: what waited from the last period first (at frame 0), then this period's.
  std::span<const TCoreMidiEvent> Output() const noexcept { return FOutput; }
  // The backend wrote only the first `written` events of Output: the rest go out first in the
  // next period, in their order, at its frame 0.
  void Keep(size_t written) noexcept;

  // --- any thread
  // Asks for a panic at the next period; the answer is its ticket: the panic has been sent once
  // PanicsDone() reaches it.
  uint64_t RequestPanic() noexcept;
  // A last panic: from the period that sends it on, input is ignored, so nothing new starts
  // while the app ends.
  uint64_t RequestFinalPanic() noexcept;
  uint64_t PanicsDone() const noexcept { return FPanicsDone.load(std::memory_order_acquire); }
  uint64_t Periods() const noexcept { return FPeriods.load(std::memory_order_acquire); }
  // Input dropped for want of room, and output that could not be kept for the next period.
  uint64_t LostEvents() const noexcept { return FLostEvents.load(std::memory_order_relaxed); }
  void SetSampleRate(float rate) noexcept;

 private:
  // IMidiOutput: the core's events of the period.
  void Send(const TCoreMidiEvent& event) override;
  void Lose() noexcept { FLostEvents.fetch_add(1, std::memory_order_relaxed); }

  TKreltoCore& FCore;
  const TTransportMode FMode;
  std::atomic<uint64_t> FPanicsRequested{0};
  std::atomic<uint64_t> FPanicsDone{0};
  std::atomic<uint64_t> FPeriods{0};
  std::atomic<uint64_t> FLostEvents{0};
  std::atomic<bool> FIgnoreInput{false};

  // Audio side.
  uint64_t FFrameCounter = 0;
  std::vector<TCoreMidiEvent> FInput;
  std::vector<TCoreMidiEvent> FOutput;
  std::vector<TCoreMidiEvent> FKept;
};

} // namespace krelto::standalone
