#pragma once
// A MIDI system for the standalone app's tests: other programs' ports and connections that the
// test sets, a real-time thread that runs the processor's periods with no input (so panics are
// answered as on a server), and the notices a backend raises.
#include "formats/standalone/MidiBackend.h"
#include "formats/standalone/StandaloneProcessor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace krelto::test {

using standalone::TPortDirection;

// What the test sees and changes of the fake system; it outlives the app that owns the backend.
struct TFakeSystem {
  std::mutex Lock;
  std::set<std::string> Ports; // other programs' ports
  std::map<TPortDirection, std::set<std::string>> Connected;
  standalone::TBackendNotices Pending;

  // Another program's port comes or goes; its connections go with it.
  void AddPort(const std::string& port) {
    std::lock_guard guard(Lock);
    Ports.insert(port);
    Pending.PortsChanged = true;
  }
  void RemovePort(const std::string& port) {
    std::lock_guard guard(Lock);
    Ports.erase(port);
    for (auto& [direction, set] : Connected)
      set.erase(port);
    Pending.PortsChanged = true;
    Pending.ConnectionsChanged = true;
  }
  // Another program (a patchbay) connects or disconnects us.
  void SetConnected(TPortDirection direction, const std::string& port, bool connected) {
    std::lock_guard guard(Lock);
    if (connected)
      Connected[direction].insert(port);
    else
      Connected[direction].erase(port);
    Pending.ConnectionsChanged = true;
  }
  bool IsConnected(TPortDirection direction, const std::string& port) {
    std::lock_guard guard(Lock);
    return Connected[direction].count(port) > 0;
  }
};

class TFakeMidiBackend final : public standalone::IMidiBackend {
 public:
  explicit TFakeMidiBackend(TFakeSystem& system) : FSystem(system) {}
  ~TFakeMidiBackend() override { Stop(); }

  void Start(standalone::TStandaloneProcessor& processor) override {
    FProcessor = &processor;
    FRunning = true;
    FThread = std::thread([this] {
      while (FRunning) {
        FProcessor->BeginPeriod();
        FProcessor->Process(kPeriod, nullptr);
        FProcessor->Keep(FProcessor->Output().size());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  void Stop() noexcept override {
    FRunning = false;
    if (FThread.joinable())
      FThread.join();
  }
  standalone::TBackendStatus Status() const override {
    return {"Fake", "Krelto", 48000, kPeriod, 0, FProcessor ? FProcessor->Periods() : 0};
  }
  bool HasTransport() const noexcept override { return false; }

  std::vector<std::string> AvailablePorts(TPortDirection) override {
    std::lock_guard guard(FSystem.Lock);
    return {FSystem.Ports.begin(), FSystem.Ports.end()};
  }
  std::vector<std::string> Connections(TPortDirection direction) override {
    std::lock_guard guard(FSystem.Lock);
    const auto& set = FSystem.Connected[direction];
    return {set.begin(), set.end()};
  }
  bool PortExists(const std::string& port) override {
    std::lock_guard guard(FSystem.Lock);
    return FSystem.Ports.count(port) > 0;
  }
  bool Connect(TPortDirection direction, const std::string& port) override {
    std::lock_guard guard(FSystem.Lock);
    if (!FSystem.Ports.count(port))
      return false;
    FSystem.Connected[direction].insert(port);
    FSystem.Pending.ConnectionsChanged = true;
    return true;
  }
  bool Disconnect(TPortDirection direction, const std::string& port) override {
    std::lock_guard guard(FSystem.Lock);
    FSystem.Connected[direction].erase(port);
    FSystem.Pending.ConnectionsChanged = true;
    return true;
  }
  standalone::TBackendNotices TakeNotices() override {
    std::lock_guard guard(FSystem.Lock);
    return std::exchange(FSystem.Pending, {});
  }

 private:
  static constexpr uint32_t kPeriod = 64;
  TFakeSystem& FSystem;
  standalone::TStandaloneProcessor* FProcessor = nullptr;
  std::atomic<bool> FRunning{false};
  std::thread FThread;
};

} // namespace krelto::test
