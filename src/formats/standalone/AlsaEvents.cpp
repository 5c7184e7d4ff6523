/*
 * Translates between the sequencer's decoded channel events and the core's three-byte messages in
 * both directions. It also converts the queue's real-time stamps to and from nanoseconds. Incoming
 * data values pass through a mask to MIDI's data bits. Pitch bend moves between the sequencer's
 * signed range and the wire's unsigned 14-bit one. Events from the system client are sorted into
 * the two kinds of change the app reacts to.
 */
#include "formats/standalone/AlsaEvents.h"

#include "Units/QvlMidiStatus.h"

#include <algorithm>

namespace krelto::standalone {

namespace {
constexpr uint8_t kMidiProgramChange = 0xC0;
// Pitch bend travels as -8192..8191 in the sequencer and as 0..16383 (centre 8192) on the wire.
constexpr int32_t kPitchBendCentre = 8192;
constexpr int32_t kPitchBendMax = 16383;
constexpr int32_t kDataBits = 7;

uint8_t Data(int32_t value) noexcept {
  // Keeps only the bits of kMidiDataMask, so a sequencer value wider than a data byte is cut down
  // rather than passed on whole.
  return static_cast<uint8_t>(value & kMidiDataMask);
}
uint8_t Status(uint8_t kind, int32_t channel) noexcept {
  return MidiStatus(kind, channel);
}
} // namespace

bool FromSequencerEvent(const snd_seq_event_t& event, TCoreMidiEvent& message) noexcept {
  const snd_seq_ev_note_t& note = event.data.note;
  const snd_seq_ev_ctrl_t& control = event.data.control;
  switch (event.type) {
  case SND_SEQ_EVENT_NOTEON:
    message = {0, Status(kMidiNoteOn, note.channel), Data(note.note), Data(note.velocity)};
    return true;
  case SND_SEQ_EVENT_NOTEOFF:
    message = {0, Status(kMidiNoteOff, note.channel), Data(note.note), Data(note.velocity)};
    return true;
  case SND_SEQ_EVENT_KEYPRESS:
    message = {0, Status(kMidiPolyPressure, note.channel), Data(note.note), Data(note.velocity)};
    return true;
  case SND_SEQ_EVENT_CONTROLLER:
    // control.param is unsigned in the sequencer; the cast lets it share Data's signed parameter.
    message = {0, Status(kMidiControlChange, control.channel),
               Data(static_cast<int32_t>(control.param)), Data(control.value)};
    return true;
  case SND_SEQ_EVENT_PGMCHANGE:
    // Program change and channel pressure carry one data byte; the second is left 0.
    message = {0, Status(kMidiProgramChange, control.channel), Data(control.value), 0};
    return true;
  case SND_SEQ_EVENT_CHANPRESS:
    message = {0, Status(kMidiChannelPressure, control.channel), Data(control.value), 0};
    return true;
  case SND_SEQ_EVENT_PITCHBEND: {
    // The value is shifted into 0..16383 and clamped, so any sequencer value yields a valid wire
    // value: -8192 gives 0 and 8191 gives 16383. It is then split into low and high 7-bit parts,
    // so the centre 8192 gives Data1 0 and Data2 64.
    const int32_t value = std::clamp(control.value + kPitchBendCentre, 0, kPitchBendMax);
    message = {0, Status(kMidiPitchBend, control.channel), Data(value), Data(value >> kDataBits)};
    return true;
  }
  default:
    return false;
  }
}

bool ToSequencerEvent(const TCoreMidiEvent& message, snd_seq_event_t& event) noexcept {
  // Cleared first, so no field left from an earlier use of the event survives.
  snd_seq_ev_clear(&event);
  const int32_t channel = MidiChannel(message.Status);
  switch (MidiKind(message.Status)) {
  case kMidiNoteOn:
    snd_seq_ev_set_noteon(&event, channel, message.Data1, message.Data2);
    return true;
  case kMidiNoteOff:
    snd_seq_ev_set_noteoff(&event, channel, message.Data1, message.Data2);
    return true;
  case kMidiPolyPressure:
    snd_seq_ev_set_keypress(&event, channel, message.Data1, message.Data2);
    return true;
  case kMidiControlChange:
    snd_seq_ev_set_controller(&event, channel, message.Data1, message.Data2);
    return true;
  case kMidiProgramChange:
    snd_seq_ev_set_pgmchange(&event, channel, message.Data1);
    return true;
  case kMidiChannelPressure:
    snd_seq_ev_set_chanpress(&event, channel, message.Data1);
    return true;
  case kMidiPitchBend:
    snd_seq_ev_set_pitchbend(&event, channel,
                             (MidiData(message.Data2) << kDataBits | MidiData(message.Data1)) -
                                 kPitchBendCentre);
    return true;
  default:
    return false;
  }
}

std::optional<uint64_t> StampNanoseconds(const snd_seq_event_t& event) noexcept {
  // Only a real-time stamp counts; an event stamped in ticks gives nothing, and the backend then
  // falls back to the time it read the event.
  if ((event.flags & SND_SEQ_TIME_STAMP_MASK) != SND_SEQ_TIME_STAMP_REAL)
    return std::nullopt;
  // tv_sec is widened before the multiply, so the product is formed in 64 bits rather than
  // wrapping after about 4.3 seconds in 32.
  return uint64_t{event.time.time.tv_sec} * kNanosecondsPerSecond + event.time.time.tv_nsec;
}

snd_seq_real_time_t RealTime(uint64_t nanoseconds) noexcept {
  snd_seq_real_time_t time;
  // This is the inverse of StampNanoseconds: 2,500,000,000 ns gives tv_sec 2 and tv_nsec
  // 500,000,000.
  time.tv_sec = static_cast<unsigned int>(nanoseconds / kNanosecondsPerSecond);
  time.tv_nsec = static_cast<unsigned int>(nanoseconds % kNanosecondsPerSecond);
  return time;
}

TAnnouncement ClassifyAnnouncement(const snd_seq_event_t& event) noexcept {
  // Client and port changes both alter which ports exist, so all six map to PortsChanged; only
  // subscription changes map to ConnectionsChanged.
  switch (event.type) {
  case SND_SEQ_EVENT_CLIENT_START:
  case SND_SEQ_EVENT_CLIENT_EXIT:
  case SND_SEQ_EVENT_CLIENT_CHANGE:
  case SND_SEQ_EVENT_PORT_START:
  case SND_SEQ_EVENT_PORT_EXIT:
  case SND_SEQ_EVENT_PORT_CHANGE:
    return TAnnouncement::PortsChanged;
  case SND_SEQ_EVENT_PORT_SUBSCRIBED:
  case SND_SEQ_EVENT_PORT_UNSUBSCRIBED:
    return TAnnouncement::ConnectionsChanged;
  default:
    return TAnnouncement::None;
  }
}

} // namespace krelto::standalone
