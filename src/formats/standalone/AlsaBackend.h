#pragma once
// The standalone app on the ALSA sequencer, for machines without a JACK server: one port that
// reads and writes. The sequencer has no process callback, so the backend keeps periods of its
// own on the queue's real-time clock: period k covers frames [k P, (k + 1) P) of a 48 kHz
// timeline that starts with the queue. Once a period has passed on that clock, what arrived in
// it goes to the core at the frame its time stamp names, and what the core sends is scheduled on
// the queue at the period's start + its frame + a fixed latency of two periods. Every event thus
// leaves exactly that latency after the moment it answers, however late the thread woke, as
// long as it woke within the latency.
//
// Thread rules: those of IMidiBackend. RunDuePeriods is the real-time thread's work; Start runs
// it on a thread of its own, tests call it themselves after Attach.
#include "core/CoreHost.h"
#include "formats/standalone/AlsaSequencer.h"
#include "formats/standalone/MidiBackend.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace krelto::standalone {

class TAlsaBackend final : public IMidiBackend {
 public:
  static constexpr uint32_t kSampleRate = 48000;
  static constexpr uint32_t kPeriodFrames = 128; // 2.7 ms
  static constexpr uint32_t kLatencyFrames = 2 * kPeriodFrames;
  // A thread this many periods behind skips to the present (an xrun) instead of catching up.
  static constexpr uint64_t kMaxLatePeriods = 64;
  // Received events held for the periods they belong to.
  static constexpr size_t kMaxWaiting = 4096;

  // The system's sequencer; throws TBackendUnavailable when there is none.
  static std::unique_ptr<TAlsaBackend> Open(const std::string& clientName);
  explicit TAlsaBackend(std::unique_ptr<IAlsaSequencer> sequencer);
  ~TAlsaBackend() override;
  TAlsaBackend(const TAlsaBackend&) = delete;
  TAlsaBackend& operator=(const TAlsaBackend&) = delete;

  // Attach, then a thread that runs the periods as they pass.
  void Start(TStandaloneProcessor& processor) override;
  void Stop() noexcept override;
  TBackendStatus Status() const override;
  bool HasTransport() const noexcept override { return false; }

  std::vector<std::string> AvailablePorts(TPortDirection direction) override;
  std::vector<std::string> Connections(TPortDirection direction) override;
  bool PortExists(const std::string& port) override;
  bool Connect(TPortDirection direction, const std::string& port) override;
  bool Disconnect(TPortDirection direction, const std::string& port) override;
  TBackendNotices TakeNotices() override;

  // Sets the processor and starts the timeline at the queue's present time.
  void Attach(TStandaloneProcessor& processor);
  // Takes what arrived and runs every period that has passed. Real-time thread.
  void RunDuePeriods() noexcept;
  // Nanoseconds on the queue at a frame of the timeline, and the frame at a time (rounded
  // down). The timeline is the queue's clock from Attach on.
  uint64_t TimeOfFrame(uint64_t frame) const noexcept;
  uint64_t FrameAtTime(uint64_t nanoseconds) const noexcept;

 private:
  struct TWaiting {
    uint64_t Frame; // on the timeline
    TCoreMidiEvent Message;
  };

  void Receive(uint64_t now) noexcept;
  void RunPeriod(uint64_t period) noexcept;
  void ThreadLoop() noexcept;

  std::unique_ptr<IAlsaSequencer> FSequencer;
  const std::string FClientName;
  TStandaloneProcessor* FProcessor = nullptr;
  uint64_t FOrigin = 0;     // queue time of frame 0
  uint64_t FNextPeriod = 0; // the first period not run yet
  std::vector<TWaiting> FWaiting;
  std::thread FThread;
  std::atomic<bool> FRunning{false};
  std::atomic<uint64_t> FXruns{0};
  std::atomic<bool> FPortsChanged{false};
  std::atomic<bool> FConnectionsChanged{false};
};

} // namespace krelto::standalone
