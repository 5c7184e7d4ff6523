/*
 * Runs the standalone app as a JACK client. Open checks the name, opens the client without
 * starting a server, and registers one MIDI input port and one MIDI output port. The constructor
 * then points each libjack callback at this object. Once Start has activated the client, Process
 * runs on the real-time thread each period: it hands incoming events to the processor at their
 * frames and writes the processor's output back. The other callbacks only store numbers or raise
 * atomic flags, which the control thread reads through Status and TakeNotices. Once the shutdown
 * callback has marked the server gone, the port queries return empty or false.
 */
#include "formats/standalone/JackBackend.h"

#include "formats/standalone/StandaloneProcessor.h"

#include <jack/midiport.h>
#include <jack/transport.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace krelto::standalone {

namespace {

// Drops libjack's error and info text; it is installed only while the client is being opened.
void Quiet(const char*) {}

// Installed once opening is over, so later libjack errors reach standard error under the program's
// prefix.
void PrintJackError(const char* text) {
  std::fprintf(stderr, "Krelto: JACK: %s\n", text);
}

// A null-terminated list from libjack, as strings, sorted; the list is freed.
std::vector<std::string> TakeNames(const char** names) {
  std::vector<std::string> result;
  // A null list (no matching port, or a failed query) gives an empty vector and is not passed to
  // jack_free.
  if (!names)
    return result;
  for (const char** name = names; *name; ++name)
    result.emplace_back(*name);
  // The names are already copied into result, so the libjack list can be freed before sorting.
  jack_free(static_cast<void*>(names));
  std::sort(result.begin(), result.end());
  return result;
}

// The server refuses a name in use with a general error: a client of another name asks it
// whether that is why.
bool NameTaken(const std::string& clientName) {
  jack_status_t status{};
  // The probe is opened without JackUseExactName, so it connects even when the asked-for name is
  // held; it only needs to be connected to ask.
  jack_client_t* probe = jack_client_open("Krelto probe", JackNoStartServer, &status);
  // With no probe the question cannot be asked, so the refusal is not counted as a name clash.
  if (!probe)
    return false;
  char* uuid = jack_get_uuid_for_client_name(probe, clientName.c_str());
  jack_client_close(probe);
  // A null uuid means no client holds that name; a non-null one is owned by us and freed before
  // returning true.
  if (!uuid)
    return false;
  jack_free(uuid);
  return true;
}

} // namespace

std::unique_ptr<TJackBackend> TJackBackend::Open(const std::string& clientName) {
  // jack_client_name_size counts the terminating zero.
  const auto maxName = static_cast<size_t>(jack_client_name_size() - 1);
  // For example, if jack_client_name_size returned 64, names of 1 to 63 characters pass.
  if (clientName.empty() || clientName.size() > maxName)
    throw TBackendError("the client name \"" + clientName + "\" is not one JACK takes (1 to " +
                        std::to_string(maxName) + " characters)");
  // libjack writes several lines of its own when no server answers; our one line says it all.
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
  jack_status_t status{};
  // JackUseExactName makes the server refuse a taken name instead of renaming us.
  // JackNoStartServer keeps libjack from launching a server.
  jack_client_t* client =
      jack_client_open(clientName.c_str(),
                       static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
  if (!client) {
    // Some servers report a taken name only as JackServerError, so the probe decides in that case.
    const bool taken =
        (status & JackNameNotUnique) || ((status & JackServerError) && NameTaken(clientName));
    // The printing handler is restored before any throw, so errors after this point are not
    // silenced.
    jack_set_error_function(PrintJackError);
    if (taken)
      throw TBackendError("a JACK client named \"" + clientName +
                          "\" is already running: give this one another name with --name");
    // TBackendUnavailable, not TBackendError, is what lets automatic mode fall back to ALSA.
    if (status & JackServerFailed)
      throw TBackendUnavailable("no JACK server is running");
    char text[64];
    std::snprintf(text, sizeof text, " (status 0x%x)", static_cast<unsigned>(status));
    throw TBackendError("the JACK server refused the client \"" + clientName + "\"" + text);
  }
  jack_set_error_function(PrintJackError);
  // From here the backend owns the client. If the port check below throws, the destructor's Stop
  // does nothing (the client is not active) and the client is closed.
  std::unique_ptr<TJackBackend> backend(new TJackBackend(client));
  backend->FInput =
      jack_port_register(client, kJackInputPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  backend->FOutput =
      jack_port_register(client, kJackOutputPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (!backend->FInput || !backend->FOutput)
    throw TBackendError("the JACK server did not register the MIDI ports of \"" + clientName +
                        "\"");
  return backend;
}

// Reads the current rate and buffer size, then registers every callback with this object as its
// argument. All of this happens before Start calls jack_activate.
TJackBackend::TJackBackend(jack_client_t* client) : FClient(client) {
  FSampleRate = jack_get_sample_rate(client);
  FBufferSize = jack_get_buffer_size(client);
  jack_set_process_callback(client, OnProcess, this);
  jack_set_buffer_size_callback(client, OnBufferSize, this);
  jack_set_sample_rate_callback(client, OnSampleRate, this);
  jack_set_xrun_callback(client, OnXrun, this);
  // The info variant of the shutdown callback is used because it also passes a reason string.
  jack_on_info_shutdown(client, OnShutdown, this);
  jack_set_port_registration_callback(client, OnPortRegistration, this);
  jack_set_port_connect_callback(client, OnPortConnect, this);
}

TJackBackend::~TJackBackend() {
  // Deactivating before closing stops the process callback while the client still exists.
  Stop();
  jack_client_close(FClient);
}

void TJackBackend::Start(TStandaloneProcessor& processor) {
  // The processor and its sample rate are set before activation, so the first process callback
  // already finds them. FActive is raised only after activation succeeds.
  FProcessor = &processor;
  processor.SetSampleRate(static_cast<float>(FSampleRate.load()));
  if (jack_activate(FClient) != 0)
    throw TBackendError("the JACK server did not activate the client");
  FActive = true;
}

void TJackBackend::Stop() noexcept {
  // When the server is gone, deactivation is skipped. Clearing FActive makes a second Stop do
  // nothing.
  if (FActive && !FServerGone.load(std::memory_order_acquire))
    jack_deactivate(FClient);
  FActive = false;
}

int TJackBackend::OnProcess(jack_nframes_t frames, void* self) noexcept {
  static_cast<TJackBackend*>(self)->Process(frames);
  // Returning 0 keeps the client in the server's graph.
  return 0;
}

void TJackBackend::Process(jack_nframes_t frames) noexcept {
  void* in = jack_port_get_buffer(FInput, frames);
  void* out = jack_port_get_buffer(FOutput, frames);
  // The output buffer has to be cleared every period before any event is written into it.
  jack_midi_clear_buffer(out);
  TStandaloneProcessor& processor = *FProcessor;
  processor.BeginPeriod();
  const jack_nframes_t count = jack_midi_get_event_count(in);
  for (jack_nframes_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    // Events that cannot be read are skipped; AddInput itself drops messages that are not channel
    // messages.
    if (jack_midi_event_get(&event, in, i) == 0)
      processor.AddInput(event.time, event.buffer, event.size);
  }
  jack_position_t position;
  const jack_transport_state_t state = jack_transport_query(FClient, &position);
  // The frame is taken even when the transport is stopped; the processor uses this only in host
  // mode.
  const THostTransport transport{state == JackTransportRolling, position.frame};
  processor.Process(frames, &transport);
  const std::span<const TCoreMidiEvent> output = processor.Output();
  size_t written = 0;
  for (const TCoreMidiEvent& event : output) {
    // All three bytes are always filled in. MidiMessageSize decides whether 2 or 3 of them are
    // written.
    const jack_midi_data_t bytes[3] = {event.Status, event.Data1, event.Data2};
    // event.Delta is the frame inside this period. Process sorts by it, as jack_midi_event_write
    // requires.
    if (jack_midi_event_write(out, static_cast<jack_nframes_t>(event.Delta), bytes,
                              MidiMessageSize(event.Status)) != 0)
      break; // the port's buffer is full: the rest goes first in the next period
    ++written;
  }
  // The events from index written onward are kept, and the next Process sends them first at frame
  // 0.
  processor.Keep(written);
}

int TJackBackend::OnBufferSize(jack_nframes_t frames, void* self) noexcept {
  // Relaxed ordering is enough: the value is only read for the status line.
  static_cast<TJackBackend*>(self)->FBufferSize.store(frames, std::memory_order_relaxed);
  return 0;
}

int TJackBackend::OnSampleRate(jack_nframes_t rate, void* self) noexcept {
  auto* backend = static_cast<TJackBackend*>(self);
  backend->FSampleRate.store(rate, std::memory_order_relaxed);
  // FProcessor is null until Start, so a rate change before then is only stored.
  if (backend->FProcessor)
    backend->FProcessor->SetSampleRate(static_cast<float>(rate));
  return 0;
}

int TJackBackend::OnXrun(void* self) noexcept {
  static_cast<TJackBackend*>(self)->FXruns.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

void TJackBackend::OnShutdown(jack_status_t, const char* reason, void* self) noexcept {
  auto* backend = static_cast<TJackBackend*>(self);
  // snprintf truncates a long reason to 255 characters plus the terminator; a null reason becomes
  // empty.
  std::snprintf(backend->FShutdownReason.data(), backend->FShutdownReason.size(), "%s",
                reason ? reason : "");
  // The release pairs with the acquire in TakeNotices, so the reason text is complete when the
  // flag is seen.
  backend->FServerGone.store(true, std::memory_order_release);
}

void TJackBackend::OnPortRegistration(jack_port_id_t, int, void* self) noexcept {
  // Raised for any client's port appearing or going, not only our own.
  static_cast<TJackBackend*>(self)->FPortsChanged.store(true, std::memory_order_release);
}

void TJackBackend::OnPortConnect(jack_port_id_t, jack_port_id_t, int, void* self) noexcept {
  static_cast<TJackBackend*>(self)->FConnectionsChanged.store(true, std::memory_order_release);
}

TBackendStatus TJackBackend::Status() const {
  TBackendStatus status;
  status.Backend = "JACK";
  status.ClientName = jack_get_client_name(FClient);
  status.SampleRate = FSampleRate.load(std::memory_order_relaxed);
  status.BufferSize = FBufferSize.load(std::memory_order_relaxed);
  status.Xruns = FXruns.load(std::memory_order_relaxed);
  // Periods stay 0 until Start has set a processor.
  status.Periods = FProcessor ? FProcessor->Periods() : 0;
  return status;
}

std::vector<std::string> TJackBackend::AvailablePorts(TPortDirection direction) {
  if (FServerGone.load(std::memory_order_acquire))
    return {};
  // Our input takes what other clients send out, and the other way round.
  const unsigned long flags =
      direction == TPortDirection::Input ? JackPortIsOutput : JackPortIsInput;
  std::vector<std::string> ports =
      TakeNames(jack_get_ports(FClient, nullptr, JACK_DEFAULT_MIDI_TYPE, flags));
  const std::string own = jack_port_name(
      OurPort(direction == TPortDirection::Input ? TPortDirection::Output : TPortDirection::Input));
  // Our own opposite-direction port is removed, so the app is never offered a loop back into
  // itself.
  std::erase(ports, own);
  return ports;
}

std::vector<std::string> TJackBackend::Connections(TPortDirection direction) {
  if (FServerGone.load(std::memory_order_acquire))
    return {};
  return TakeNames(jack_port_get_all_connections(FClient, OurPort(direction)));
}

bool TJackBackend::PortExists(const std::string& port) {
  return !FServerGone.load(std::memory_order_acquire) &&
         jack_port_by_name(FClient, port.c_str()) != nullptr;
}

bool TJackBackend::Connect(TPortDirection direction, const std::string& port) {
  // An unknown port, or a server that is gone, returns false before connecting is tried.
  if (!PortExists(port))
    return false;
  const char* own = jack_port_name(OurPort(direction));
  // jack_connect takes the source first: for Input the other port is the source, and for Output
  // ours is.
  const int result = direction == TPortDirection::Input ? jack_connect(FClient, port.c_str(), own)
                                                        : jack_connect(FClient, own, port.c_str());
  // EEXIST counts as success because the interface asks only that the connection exists
  // afterwards.
  return result == 0 || result == EEXIST;
}

bool TJackBackend::Disconnect(TPortDirection direction, const std::string& port) {
  if (FServerGone.load(std::memory_order_acquire))
    return false;
  const char* own = jack_port_name(OurPort(direction));
  // The result of jack_disconnect is not used. Success is judged by reading the connections again,
  // so a connection that never existed also gives true.
  if (direction == TPortDirection::Input)
    jack_disconnect(FClient, port.c_str(), own);
  else
    jack_disconnect(FClient, own, port.c_str());
  const std::vector<std::string> now = Connections(direction);
  return std::find(now.begin(), now.end(), port) == now.end();
}

TBackendNotices TJackBackend::TakeNotices() {
  TBackendNotices notices;
  // Each exchange clears its flag, so each change is reported once. ServerGone is only loaded and
  // stays true.
  notices.PortsChanged = FPortsChanged.exchange(false, std::memory_order_acq_rel);
  notices.ConnectionsChanged = FConnectionsChanged.exchange(false, std::memory_order_acq_rel);
  notices.ServerGone = FServerGone.load(std::memory_order_acquire);
  // The reason is read only after the acquire of ServerGone has seen it raised.
  if (notices.ServerGone)
    notices.Reason = FShutdownReason.data();
  return notices;
}

} // namespace krelto::standalone
