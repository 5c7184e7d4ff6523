#pragma once
// The standalone app as a JACK client, through libjack itself: the period's MIDI is read and
// written at its frame inside the process callback, so chords leave to the sample. Ports
// `midi_in` and `midi_out`; the client takes its name exactly (a second app needs --name, never
// a silently changed name that would share the first one's state). It never starts a server.
//
// Thread rules: those of IMidiBackend (MidiBackend.h). libjack's callbacks run on its threads:
// the process callback on the real-time thread (no allocation, lock or wait in it); the others
// only raise flags and store numbers, which the control thread reads.
#include "formats/standalone/MidiBackend.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

namespace krelto::standalone {

inline constexpr const char* kJackInputPortName = "midi_in";
inline constexpr const char* kJackOutputPortName = "midi_out";

class TJackBackend final : public IMidiBackend {
 public:
  // Opens the client and registers its ports. Throws TBackendUnavailable when no server runs
  // (JACK_DEFAULT_SERVER names the one to reach), TBackendError when the server refuses.
  static std::unique_ptr<TJackBackend> Open(const std::string& clientName);
  ~TJackBackend() override;
  TJackBackend(const TJackBackend&) = delete;
  TJackBackend& operator=(const TJackBackend&) = delete;

  void Start(TStandaloneProcessor& processor) override;
  void Stop() noexcept override;
  TBackendStatus Status() const override;
  bool HasTransport() const noexcept override { return true; }

  std::vector<std::string> AvailablePorts(TPortDirection direction) override;
  std::vector<std::string> Connections(TPortDirection direction) override;
  bool PortExists(const std::string& port) override;
  bool Connect(TPortDirection direction, const std::string& port) override;
  bool Disconnect(TPortDirection direction, const std::string& port) override;

  TBackendNotices TakeNotices() override;

 private:
  explicit TJackBackend(jack_client_t* client);

  static int OnProcess(jack_nframes_t frames, void* self) noexcept;
  static int OnBufferSize(jack_nframes_t frames, void* self) noexcept;
  static int OnSampleRate(jack_nframes_t rate, void* self) noexcept;
  static int OnXrun(void* self) noexcept;
  static void OnShutdown(jack_status_t code, const char* reason, void* self) noexcept;
  static void OnPortRegistration(jack_port_id_t port, int registered, void* self) noexcept;
  static void OnPortConnect(jack_port_id_t a, jack_port_id_t b, int connect, void* self) noexcept;

  void Process(jack_nframes_t frames) noexcept;
  jack_port_t* OurPort(TPortDirection direction) const noexcept {
    return direction == TPortDirection::Input ? FInput : FOutput;
  }

  jack_client_t* FClient;
  jack_port_t* FInput = nullptr;
  jack_port_t* FOutput = nullptr;
  TStandaloneProcessor* FProcessor = nullptr; // set before activation, read by the callback
  bool FActive = false;

  std::atomic<uint32_t> FSampleRate{0};
  std::atomic<uint32_t> FBufferSize{0};
  std::atomic<uint64_t> FXruns{0};
  std::atomic<bool> FPortsChanged{false};
  std::atomic<bool> FConnectionsChanged{false};
  std::atomic<bool> FServerGone{false};
  // Written once by the shutdown callback before FServerGone is raised.
  std::array<char, 256> FShutdownReason{};
};

} // namespace krelto::standalone
