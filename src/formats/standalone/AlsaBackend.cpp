/*
 * Drives the core's periods from the sequencer queue's clock, since the sequencer has no process
 * callback. Attach fixes the timeline's origin at the queue's present time. The thread from Start
 * then loops on RunDuePeriods, which reads arrived events into FWaiting with their timeline
 * frames. It then runs each period whose end has passed: the processor gets the waiting events of
 * that period, and its output is scheduled at the period's start plus the latency. TimeOfFrame and
 * FrameAtTime are the only bridge between frames and queue nanoseconds. Status and notices reach
 * the control thread through atomics.
 */
#include "formats/standalone/AlsaBackend.h"

#include "formats/standalone/AlsaEvents.h"
#include "formats/standalone/StandaloneProcessor.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <sched.h>

namespace krelto::standalone {

namespace {
// The longest the thread sleeps, so Stop is answered soon even if the clock stalls.
constexpr uint64_t kMaxSleepNanoseconds = 10000000;
constexpr int kRealTimePriority = 10;
} // namespace

TAlsaBackend::TAlsaBackend(std::unique_ptr<IAlsaSequencer> sequencer)
    : FSequencer(std::move(sequencer)), FClientName(FSequencer->ClientName()) {
  FWaiting.reserve(kMaxWaiting);
}

TAlsaBackend::~TAlsaBackend() {
  Stop();
}

uint64_t TAlsaBackend::TimeOfFrame(uint64_t frame) const noexcept {
  // Whole seconds and the remainder are converted separately, so frame * 1e9 never forms and
  // cannot overflow. For example, frame 48128 gives 1 s + 128 * 1e9 / 48000 = 1,002,666,666 ns
  // after FOrigin, with the remainder rounded down.
  return FOrigin + frame / kSampleRate * kNanosecondsPerSecond +
         frame % kSampleRate * kNanosecondsPerSecond / kSampleRate;
}

uint64_t TAlsaBackend::FrameAtTime(uint64_t nanoseconds) const noexcept {
  // A time at or before the origin maps to frame 0, which keeps the unsigned subtraction below
  // from wrapping.
  if (nanoseconds <= FOrigin)
    return 0;
  const uint64_t time = nanoseconds - FOrigin;
  // Uses the same split as TimeOfFrame and rounds down. For example, 2,666,667 ns after the origin
  // gives 2666667 * 48000 / 1e9 = 128.000016, so frame 128.
  return time / kNanosecondsPerSecond * kSampleRate +
         time % kNanosecondsPerSecond * kSampleRate / kNanosecondsPerSecond;
}

void TAlsaBackend::Attach(TStandaloneProcessor& processor) {
  FProcessor = &processor;
  processor.SetSampleRate(static_cast<float>(kSampleRate));
  // Origin, next period and the waiting list are reset together, so a new Attach starts a fresh
  // timeline and no frame from an earlier one is kept.
  FOrigin = FSequencer->Now();
  FNextPeriod = 0;
  FWaiting.clear();
}

void TAlsaBackend::Start(TStandaloneProcessor& processor) {
  Attach(processor);
  // The flag is set before the thread exists, so ThreadLoop's first check already sees it true.
  FRunning = true;
  FThread = std::thread([this] { ThreadLoop(); });
  // Real-time scheduling where the system grants it; without it the periods still run, with
  // more jitter before their fixed latency.
  sched_param parameter{};
  parameter.sched_priority = kRealTimePriority;
  pthread_setschedparam(FThread.native_handle(), SCHED_FIFO, &parameter);
}

void TAlsaBackend::Stop() noexcept {
  // Clearing the flag ends the loop within one pass plus at most kMaxSleepNanoseconds. The
  // joinable check lets Stop run a second time, as the destructor does.
  FRunning = false;
  if (FThread.joinable())
    FThread.join();
}

void TAlsaBackend::ThreadLoop() noexcept {
  while (FRunning.load(std::memory_order_acquire)) {
    RunDuePeriods();
    const uint64_t now = FSequencer->Now();
    // Period FNextPeriod is due when the clock reaches its end, frame (FNextPeriod + 1) * P. The
    // sleep is capped, and a due time already past gives a zero sleep so the loop goes round at
    // once.
    const uint64_t due = TimeOfFrame((FNextPeriod + 1) * kPeriodFrames);
    const uint64_t wait = due > now ? std::min(due - now, kMaxSleepNanoseconds) : 0;
    timespec pause{0, static_cast<long>(wait)};
    nanosleep(&pause, nullptr);
  }
}

void TAlsaBackend::Receive(uint64_t now) noexcept {
  snd_seq_event_t event;
  // Reading stops once FWaiting holds kMaxWaiting, so push_back stays within the capacity reserved
  // in the constructor. Unread events wait in the sequencer for a later pass.
  while (FWaiting.size() < kMaxWaiting && FSequencer->Receive(event)) {
    // Announcements from the system client only raise flags for TakeNotices; they never reach the
    // core.
    if (event.source.client == SND_SEQ_CLIENT_SYSTEM) {
      switch (ClassifyAnnouncement(event)) {
      case TAnnouncement::PortsChanged:
        FPortsChanged.store(true, std::memory_order_release);
        break;
      case TAnnouncement::ConnectionsChanged:
        FConnectionsChanged.store(true, std::memory_order_release);
        break;
      case TAnnouncement::None:
        break;
      }
      continue;
    }
    TCoreMidiEvent message;
    if (!FromSequencerEvent(event, message))
      continue;
    // An event with no real-time stamp is placed at the time it was read.
    FWaiting.push_back({FrameAtTime(StampNanoseconds(event).value_or(now)), message});
  }
}

void TAlsaBackend::RunDuePeriods() noexcept {
  if (!FProcessor)
    return;
  const uint64_t now = FSequencer->Now();
  Receive(now);
  // Period k has passed once the clock reached its end, (k + 1) P.
  const uint64_t passed = FrameAtTime(now) / kPeriodFrames;
  // When more than kMaxLatePeriods behind, only the latest passed period runs and one xrun is
  // counted. For example, FNextPeriod 0 and passed 100 set FNextPeriod to 99, so period 99 alone
  // runs.
  if (passed > FNextPeriod + kMaxLatePeriods) {
    // What waited for the skipped periods goes out at the start of the next one run.
    FNextPeriod = passed - 1;
    FXruns.fetch_add(1, std::memory_order_relaxed);
  }
  bool ran = false;
  while (FNextPeriod < passed) {
    RunPeriod(FNextPeriod++);
    ran = true;
  }
  // One Flush after every period of this pass hands all their buffered output to the sequencer
  // together.
  if (ran)
    FSequencer->Flush();
}

void TAlsaBackend::RunPeriod(uint64_t period) noexcept {
  const uint64_t start = period * kPeriodFrames;
  const uint64_t end = start + kPeriodFrames;
  TStandaloneProcessor& processor = *FProcessor;
  processor.BeginPeriod();
  // Events arrive in time order; a late one (stamped in a period already run) acts at frame 0.
  size_t kept = 0;
  // FWaiting is compacted in place: events before this period's end go to the processor, and the
  // rest move down to index kept in their order.
  for (const TWaiting& waiting : FWaiting) {
    if (waiting.Frame < end)
      processor.AddInput(static_cast<uint32_t>(waiting.Frame > start ? waiting.Frame - start : 0),
                         waiting.Message);
    else
      FWaiting[kept++] = waiting;
  }
  FWaiting.resize(kept);
  processor.Process(kPeriodFrames, nullptr);
  size_t written = 0;
  for (const TCoreMidiEvent& message : processor.Output()) {
    snd_seq_event_t event;
    if (ToSequencerEvent(message, event) &&
        !FSequencer->Send(
            event, TimeOfFrame(start + static_cast<uint64_t>(message.Delta) + kLatencyFrames)))
      break; // the sequencer is full: the rest goes first in the next period
    // written also counts messages that ToSequencerEvent turned down; only a refused Send stops
    // the count.
    ++written;
  }
  processor.Keep(written);
}

TBackendStatus TAlsaBackend::Status() const {
  TBackendStatus status;
  status.Backend = "ALSA";
  status.ClientName = FClientName;
  status.SampleRate = kSampleRate;
  status.BufferSize = kPeriodFrames;
  status.Xruns = FXruns.load(std::memory_order_relaxed);
  // Before Attach there is no processor, so Periods reads 0.
  status.Periods = FProcessor ? FProcessor->Periods() : 0;
  return status;
}

std::vector<std::string> TAlsaBackend::AvailablePorts(TPortDirection direction) {
  return FSequencer->AvailablePorts(direction);
}
std::vector<std::string> TAlsaBackend::Connections(TPortDirection direction) {
  return FSequencer->Connections(direction);
}
bool TAlsaBackend::PortExists(const std::string& port) {
  return FSequencer->PortExists(port);
}
bool TAlsaBackend::Connect(TPortDirection direction, const std::string& port) {
  return FSequencer->Connect(direction, port);
}
bool TAlsaBackend::Disconnect(TPortDirection direction, const std::string& port) {
  return FSequencer->Disconnect(direction, port);
}

TBackendNotices TAlsaBackend::TakeNotices() {
  TBackendNotices notices;
  // exchange reads and clears each flag in one step, so an announcement set between a separate
  // read and clear could not be lost.
  notices.PortsChanged = FPortsChanged.exchange(false, std::memory_order_acq_rel);
  notices.ConnectionsChanged = FConnectionsChanged.exchange(false, std::memory_order_acq_rel);
  return notices;
}

} // namespace krelto::standalone
