#pragma once
// The system's ALSA sequencer behind IAlsaSequencer: a client named as the app, one port
// "midi" that reads and writes (MIDI_GENERIC | SOFTWARE | APPLICATION), a queue whose real time
// stamps the port's input, and a subscription to the system's announcements so ports that
// appear late are seen.
//
// Thread rules: those of IAlsaSequencer. Both threads use the one sequencer handle: the
// real-time thread its buffered input and output, the control thread only queries and
// subscriptions, which go to the kernel directly and touch neither buffer.
#include "formats/standalone/AlsaSequencer.h"

#include <memory>
#include <string>

namespace krelto::standalone {

inline constexpr const char* kAlsaPortName = "midi";

class TAlsaSequencerDevice final : public IAlsaSequencer {
 public:
  // Throws TBackendUnavailable when the sequencer cannot be opened (no /dev/snd/seq), naming
  // the system's reason; TBackendError when it refuses the port or the queue.
  explicit TAlsaSequencerDevice(const std::string& clientName);
  ~TAlsaSequencerDevice() override;
  TAlsaSequencerDevice(const TAlsaSequencerDevice&) = delete;
  TAlsaSequencerDevice& operator=(const TAlsaSequencerDevice&) = delete;

  uint64_t Now() override;
  bool Receive(snd_seq_event_t& event) override;
  bool Send(snd_seq_event_t& event, uint64_t nanoseconds) override;
  void Flush() override;

  std::string ClientName() override;
  std::vector<std::string> AvailablePorts(TPortDirection direction) override;
  std::vector<std::string> Connections(TPortDirection direction) override;
  bool PortExists(const std::string& port) override;
  bool Connect(TPortDirection direction, const std::string& port) override;
  bool Disconnect(TPortDirection direction, const std::string& port) override;

 private:
  struct TPort {
    std::string Name; // "client name:port name"
    snd_seq_addr_t Address;
    unsigned int Capability;
  };
  std::vector<TPort> OtherPorts();
  bool FindPort(const std::string& name, snd_seq_addr_t& address);
  std::string PortName(const snd_seq_addr_t& address);

  snd_seq_t* FSequencer = nullptr;
  int FClient = -1;
  int FPort = -1;
  int FQueue = -1;
  snd_seq_queue_status_t* FQueueStatus = nullptr;
};

} // namespace krelto::standalone
