#pragma once
// Between ALSA sequencer events and the core's MIDI messages, and the sequencer's time stamps.
// The sequencer hands over decoded events (a note-on with its channel, note and velocity), not
// bytes; these functions are the whole of that translation, so tests can check it without a
// sequencer device.
//
// Thread rules: pure functions, any thread, the real-time one included (no allocation).
#include "core/CoreHost.h"

#include <alsa/asoundlib.h>

#include <cstdint>
#include <optional>

namespace krelto::standalone {

inline constexpr uint64_t kNanosecondsPerSecond = 1000000000;

// The core's message for a sequencer event (its Delta left at 0), or false when the event is no
// channel message the core takes (system exclusive, clock, announcements, 14-bit controllers).
// A note-on with velocity 0 stays a note-on with velocity 0: the core reads it as a release.
bool FromSequencerEvent(const snd_seq_event_t& event, TCoreMidiEvent& message) noexcept;

// The sequencer event for a message (cleared first; source, destination and time are the
// caller's), or false for what is no channel message.
bool ToSequencerEvent(const TCoreMidiEvent& message, snd_seq_event_t& event) noexcept;

// Where the sequencer stamped the event on its queue, in nanoseconds; nothing when it bears no
// real-time stamp.
std::optional<uint64_t> StampNanoseconds(const snd_seq_event_t& event) noexcept;
snd_seq_real_time_t RealTime(uint64_t nanoseconds) noexcept;

// What an announcement from the system client means to the app.
enum class TAnnouncement : uint8_t { None, PortsChanged, ConnectionsChanged };
TAnnouncement ClassifyAnnouncement(const snd_seq_event_t& event) noexcept;

} // namespace krelto::standalone
