#pragma once
// What the ALSA backend (AlsaBackend.h) needs of the sequencer: one port that reads and writes,
// a queue whose real time stamps what arrives and schedules what leaves, and the other clients'
// ports. AlsaSequencerDevice.h is the system's; tests give a fake with a clock of their own.
//
// Thread rules:
// - the real-time thread only: Now, Receive, Send, Flush (the buffered input and output).
// - the control thread only: the port calls. They are plain queries and subscriptions, which
//   share no buffer with the real-time thread's calls.
#include "formats/standalone/MidiBackend.h"

#include <alsa/asoundlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace krelto::standalone {

class IAlsaSequencer {
 public:
  virtual ~IAlsaSequencer() = default;

  // The queue's real time, in nanoseconds since it started.
  virtual uint64_t Now() = 0;
  // The next event that reached our port (MIDI stamped with the queue's real time, or the
  // system's announcements of ports and subscriptions); false when none waits. Never blocks.
  virtual bool Receive(snd_seq_event_t& event) = 0;
  // Schedules the event from our port to every subscriber at `nanoseconds` on the queue; false
  // when the sequencer took nothing.
  virtual bool Send(snd_seq_event_t& event, uint64_t nanoseconds) = 0;
  // Hands what Send buffered to the sequencer.
  virtual void Flush() = 0;

  virtual std::string ClientName() = 0;
  virtual std::vector<std::string> AvailablePorts(TPortDirection direction) = 0;
  virtual std::vector<std::string> Connections(TPortDirection direction) = 0;
  virtual bool PortExists(const std::string& port) = 0;
  virtual bool Connect(TPortDirection direction, const std::string& port) = 0;
  virtual bool Disconnect(TPortDirection direction, const std::string& port) = 0;
};

} // namespace krelto::standalone
