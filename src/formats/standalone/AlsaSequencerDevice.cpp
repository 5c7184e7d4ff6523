/*
 * Sets up and runs the system's sequencer for the backend. The constructor creates the named
 * client, a queue, and the one duplex port whose input the queue stamps in real time. It also
 * subscribes to the system's announcements and starts the queue, which gives Now its clock.
 * Receive, Send and Flush move events through libasound's buffered input and output. The port
 * calls enumerate the other clients' MIDI_GENERIC ports through OtherPorts and name them "client
 * name:port name". FindPort and PortName rebuild that list on every call to map between names and
 * addresses, so a port that appeared or vanished meanwhile is seen.
 */
#include "formats/standalone/AlsaSequencerDevice.h"

#include "formats/standalone/AlsaBackend.h"
#include "formats/standalone/AlsaEvents.h"

#include <algorithm>
#include <cerrno>

namespace krelto::standalone {

namespace {

// libasound prints its own line when the device is missing; the app's one line says it all.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// These are the capabilities another port needs for us to read from it or write to it; together
// they are also those our own port offers.
constexpr unsigned int kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned int kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

} // namespace

std::unique_ptr<TAlsaBackend> TAlsaBackend::Open(const std::string& clientName) {
  // The device is built first, so its constructor's exceptions leave Open before any backend
  // exists.
  return std::make_unique<TAlsaBackend>(std::make_unique<TAlsaSequencerDevice>(clientName));
}

TAlsaSequencerDevice::TAlsaSequencerDevice(const std::string& clientName) {
  // The silent handler is installed only around the open and then the default is restored, so
  // later library errors still print.
  snd_lib_error_set_handler(Quiet);
  // SND_SEQ_NONBLOCK makes input and output calls return at once instead of waiting, which the
  // real-time thread's Receive depends on.
  const int opened = snd_seq_open(&FSequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
  snd_lib_error_set_handler(nullptr);
  if (opened < 0)
    throw TBackendUnavailable(std::string("the ALSA sequencer cannot be opened: ") +
                              snd_strerror(opened));
  // fail closes the handle before throwing, since a constructor that throws runs no destructor.
  // The throw also stops every later step of setup.
  const auto fail = [this](const std::string& what, int error) {
    snd_seq_close(FSequencer);
    throw TBackendError("the ALSA sequencer refused " + what + ": " + snd_strerror(error));
  };
  if (const int error = snd_seq_set_client_name(FSequencer, clientName.c_str()); error < 0)
    fail("the client name \"" + clientName + "\"", error);
  FClient = snd_seq_client_id(FSequencer);
  // This yields the queue's id, or a negative error code that fail then reports.
  FQueue = snd_seq_alloc_named_queue(FSequencer, clientName.c_str());
  if (FQueue < 0)
    fail("a queue", FQueue);

  snd_seq_port_info_t* info = nullptr;
  snd_seq_port_info_malloc(&info);
  snd_seq_port_info_set_name(info, kAlsaPortName);
  snd_seq_port_info_set_capability(info, kReadable | kWritable);
  snd_seq_port_info_set_type(info, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SOFTWARE |
                                       SND_SEQ_PORT_TYPE_APPLICATION);
  // What arrives is stamped with the queue's real time: the period it falls in and its frame
  // there come from the stamp, not from when the thread happened to read it.
  snd_seq_port_info_set_timestamping(info, 1);
  snd_seq_port_info_set_timestamp_real(info, 1);
  snd_seq_port_info_set_timestamp_queue(info, FQueue);
  const int created = snd_seq_create_port(FSequencer, info);
  // The port number is read before the info is freed; it is used only once creation succeeded.
  FPort = snd_seq_port_info_get_port(info);
  snd_seq_port_info_free(info);
  if (created < 0)
    fail("the port", created);
  // Ports of programs started later are announced, so remembered connections can be made then.
  snd_seq_connect_from(FSequencer, FPort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);

  // Allocated once here, so Now can fill it on every call without allocating.
  snd_seq_queue_status_malloc(&FQueueStatus);
  if (const int error = snd_seq_start_queue(FSequencer, FQueue, nullptr); error < 0)
    fail("to start its queue", error);
  // Starting the queue is an event placed in the output buffer; draining sends it to the sequencer
  // now.
  snd_seq_drain_output(FSequencer);
}

TAlsaSequencerDevice::~TAlsaSequencerDevice() {
  snd_seq_queue_status_free(FQueueStatus);
  snd_seq_close(FSequencer);
}

uint64_t TAlsaSequencerDevice::Now() {
  // A failed status query reads as time 0, the queue's start.
  if (snd_seq_get_queue_status(FSequencer, FQueue, FQueueStatus) < 0)
    return 0;
  const snd_seq_real_time_t* time = snd_seq_queue_status_get_real_time(FQueueStatus);
  // Seconds and nanoseconds are folded into one count; 3 s and 250,000,000 ns give 3,250,000,000.
  return uint64_t{time->tv_sec} * kNanosecondsPerSecond + time->tv_nsec;
}

bool TAlsaSequencerDevice::Receive(snd_seq_event_t& event) {
  for (;;) {
    snd_seq_event_t* received = nullptr;
    const int result = snd_seq_event_input(FSequencer, &received);
    // -ENOSPC reports an overrun, not an empty input, so reading goes on. Any other error, such as
    // -EAGAIN when nothing waits in nonblocking mode, ends with false.
    if (result == -ENOSPC)
      continue; // the kernel's buffer overran: what it dropped is gone, read on
    if (result < 0 || !received)
      return false;
    // The event is copied into the caller's struct so it outlives the library's input buffer.
    event = *received;
    return true;
  }
}

bool TAlsaSequencerDevice::Send(snd_seq_event_t& event, uint64_t nanoseconds) {
  // The event goes from our port to all its subscribers and is scheduled on our queue at an
  // absolute real time (the 0 selects absolute over relative).
  snd_seq_ev_set_source(&event, FPort);
  snd_seq_ev_set_subs(&event);
  snd_seq_real_time_t time = RealTime(nanoseconds);
  snd_seq_ev_schedule_real(&event, FQueue, 0, &time);
  // This only buffers; nothing leaves before Flush. A negative result becomes false, which the
  // backend takes as full.
  return snd_seq_event_output_buffer(FSequencer, &event) >= 0;
}

void TAlsaSequencerDevice::Flush() {
  snd_seq_drain_output(FSequencer);
}

std::string TAlsaSequencerDevice::ClientName() {
  snd_seq_client_info_t* info = nullptr;
  snd_seq_client_info_malloc(&info);
  std::string name;
  // A failed query leaves the name empty.
  if (snd_seq_get_client_info(FSequencer, info) >= 0)
    name = snd_seq_client_info_get_name(info);
  snd_seq_client_info_free(info);
  return name;
}

std::vector<TAlsaSequencerDevice::TPort> TAlsaSequencerDevice::OtherPorts() {
  std::vector<TPort> ports;
  snd_seq_client_info_t* client = nullptr;
  snd_seq_port_info_t* port = nullptr;
  snd_seq_client_info_malloc(&client);
  snd_seq_port_info_malloc(&port);
  // -1 places the query before the first client; each query_next call moves one on and fails after
  // the last.
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(FSequencer, client) >= 0) {
    const int id = snd_seq_client_info_get_client(client);
    // Our own client and the system client are left out, so neither our port nor the announcement
    // port is ever offered.
    if (id == FClient || id == SND_SEQ_CLIENT_SYSTEM)
      continue;
    snd_seq_port_info_set_client(port, id);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(FSequencer, port) >= 0) {
      if (!(snd_seq_port_info_get_type(port) & SND_SEQ_PORT_TYPE_MIDI_GENERIC))
        continue;
      // Name and address are copied out before the next query overwrites the info structs.
      ports.push_back({std::string(snd_seq_client_info_get_name(client)) + ":" +
                           snd_seq_port_info_get_name(port),
                       *snd_seq_port_info_get_addr(port), snd_seq_port_info_get_capability(port)});
    }
  }
  snd_seq_port_info_free(port);
  snd_seq_client_info_free(client);
  return ports;
}

std::string TAlsaSequencerDevice::PortName(const snd_seq_addr_t& address) {
  // An address matching no listed port gives an empty name.
  for (const TPort& port : OtherPorts())
    if (port.Address.client == address.client && port.Address.port == address.port)
      return port.Name;
  return {};
}

bool TAlsaSequencerDevice::FindPort(const std::string& name, snd_seq_addr_t& address) {
  for (const TPort& port : OtherPorts())
    if (port.Name == name) {
      address = port.Address;
      return true;
    }
  return false;
}

std::vector<std::string> TAlsaSequencerDevice::AvailablePorts(TPortDirection direction) {
  // Our input reads what other ports send, our output writes to ports that take it.
  const unsigned int needed = direction == TPortDirection::Input ? kReadable : kWritable;
  std::vector<std::string> names;
  for (const TPort& port : OtherPorts())
    if ((port.Capability & needed) == needed)
      names.push_back(port.Name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TAlsaSequencerDevice::Connections(TPortDirection direction) {
  std::vector<std::string> names;
  snd_seq_query_subscribe_t* query = nullptr;
  snd_seq_query_subscribe_malloc(&query);
  snd_seq_addr_t own{static_cast<unsigned char>(FClient), static_cast<unsigned char>(FPort)};
  snd_seq_query_subscribe_set_root(query, &own);
  // Ports writing to us subscribed to our WRITE side; ports we write to, to our READ side.
  snd_seq_query_subscribe_set_type(query, direction == TPortDirection::Input
                                              ? SND_SEQ_QUERY_SUBS_WRITE
                                              : SND_SEQ_QUERY_SUBS_READ);
  // Subscribers are walked by index from 0 until the query fails past the last one.
  snd_seq_query_subscribe_set_index(query, 0);
  while (snd_seq_query_port_subscribers(FSequencer, query) >= 0) {
    const snd_seq_addr_t* other = snd_seq_query_subscribe_get_addr(query);
    // The system client and addresses that no longer resolve to a listed name are skipped.
    if (other->client != SND_SEQ_CLIENT_SYSTEM)
      if (std::string name = PortName(*other); !name.empty())
        names.push_back(name);
    snd_seq_query_subscribe_set_index(query, snd_seq_query_subscribe_get_index(query) + 1);
  }
  snd_seq_query_subscribe_free(query);
  std::sort(names.begin(), names.end());
  return names;
}

bool TAlsaSequencerDevice::PortExists(const std::string& port) {
  snd_seq_addr_t address;
  return FindPort(port, address);
}

bool TAlsaSequencerDevice::Connect(TPortDirection direction, const std::string& port) {
  snd_seq_addr_t address;
  if (!FindPort(port, address))
    return false;
  const int result = direction == TPortDirection::Input
                         ? snd_seq_connect_from(FSequencer, FPort, address.client, address.port)
                         : snd_seq_connect_to(FSequencer, FPort, address.client, address.port);
  return result >= 0 || result == -EBUSY; // EBUSY: already connected
}

bool TAlsaSequencerDevice::Disconnect(TPortDirection direction, const std::string& port) {
  snd_seq_addr_t address;
  // A port that cannot be found counts as disconnected, so the result is true.
  if (!FindPort(port, address))
    return true;
  if (direction == TPortDirection::Input)
    snd_seq_disconnect_from(FSequencer, FPort, address.client, address.port);
  else
    snd_seq_disconnect_to(FSequencer, FPort, address.client, address.port);
  // The disconnect call's own result is not used; success means the name is absent when the
  // connections are read again.
  const std::vector<std::string> now = Connections(direction);
  return std::find(now.begin(), now.end(), port) == now.end();
}

} // namespace krelto::standalone
