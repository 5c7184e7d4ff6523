#pragma once
// What the standalone app needs of a MIDI system: a client with one way in and one way out, a
// real-time thread that runs the processor once per period, the ports of other programs to
// connect to, and the facts a status line shows. JACK (JackBackend.h) and the ALSA sequencer
// (AlsaBackend.h) sit behind it; tests put fakes there.
//
// Port names are whole names as the system shows them ("client:port" in JACK; ALSA names hold
// the client's and the port's names and may contain ':' themselves), compared as they are:
// nothing splits them.
//
// Thread rules:
// - Everything here: the control thread (the app's main loop, later its window), never the
//   backend's own threads.
// - The processor given to Start runs on the backend's real-time thread from Start to Stop.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace krelto::standalone {

class TStandaloneProcessor;

// Our side of a connection: Input is `midi_in` (other programs' outputs connect to it), Output
// is `midi_out`. The ALSA backend has one port doing both.
enum class TPortDirection : uint8_t { Input, Output };

// What a status line shows.
struct TBackendStatus {
  std::string Backend;    // "JACK" or "ALSA"
  std::string ClientName; // as the system knows us
  uint32_t SampleRate = 0;
  uint32_t BufferSize = 0; // frames per period
  uint64_t Xruns = 0;
  uint64_t Periods = 0; // processed since Start
};

// What happened since the last TakeNotices, raised by the backend's threads.
struct TBackendNotices {
  bool PortsChanged = false;       // a port appeared or went
  bool ConnectionsChanged = false; // a connection of ours was made or broken
  bool ServerGone = false;         // the server shut down or threw us out: nothing runs any more
  std::string Reason;              // why, when ServerGone
};

// The system could not be reached at all (no JACK server, no sequencer device): the app may try
// another backend. The message is one line that says what is missing.
class TBackendUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system was reached but refused us (a name already taken, ports not made).
class TBackendError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IMidiBackend {
 public:
  virtual ~IMidiBackend() = default;

  // Starts running `processor` once per period; throws TBackendError when the system refuses.
  virtual void Start(TStandaloneProcessor& processor) = 0;
  // Ends the real-time work: when it returns, the processor is no longer called.
  virtual void Stop() noexcept = 0;
  virtual TBackendStatus Status() const = 0;
  // Whether the system has a transport the app may follow (JACK's).
  virtual bool HasTransport() const noexcept = 0;

  // Other programs' ports that can connect to our port of that direction, sorted.
  virtual std::vector<std::string> AvailablePorts(TPortDirection direction) = 0;
  // The ports connected to ours, sorted.
  virtual std::vector<std::string> Connections(TPortDirection direction) = 0;
  virtual bool PortExists(const std::string& port) = 0;
  // True when the connection exists afterwards (made now, or already there).
  virtual bool Connect(TPortDirection direction, const std::string& port) = 0;
  // True when no such connection exists afterwards.
  virtual bool Disconnect(TPortDirection direction, const std::string& port) = 0;

  virtual TBackendNotices TakeNotices() = 0;
};

} // namespace krelto::standalone
