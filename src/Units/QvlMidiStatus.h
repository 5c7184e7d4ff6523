#pragma once
// The bytes of MIDI channel messages: the status kinds (upper nibble), the channel (lower nibble)
// and the seven bits a data byte carries.
//
// Thread rules: constants and pure functions, any thread.
#include <cstdint>

namespace krelto {

inline constexpr uint8_t kMidiNoteOff = 0x80;
inline constexpr uint8_t kMidiNoteOn = 0x90;
inline constexpr uint8_t kMidiPolyPressure = 0xA0;
inline constexpr uint8_t kMidiControlChange = 0xB0;
inline constexpr uint8_t kMidiChannelPressure = 0xD0;
inline constexpr uint8_t kMidiPitchBend = 0xE0;

inline constexpr uint8_t kMidiKindMask = 0xF0;
inline constexpr uint8_t kMidiChannelMask = 0x0F;
inline constexpr uint8_t kMidiDataMask = 0x7F;
inline constexpr int32_t kMidiChannelCount = 16;
inline constexpr int32_t kMaxMidiData = kMidiDataMask;

// Controller numbers of the channel mode messages that silence a receiver.
inline constexpr int32_t kMidiAllSoundOff = 120;
inline constexpr int32_t kMidiAllNotesOff = 123;

constexpr uint8_t MidiKind(uint8_t status) noexcept {
  return status & kMidiKindMask;
}
constexpr int32_t MidiChannel(uint8_t status) noexcept {
  return status & kMidiChannelMask;
}
constexpr int32_t MidiData(uint8_t data) noexcept {
  return data & kMidiDataMask;
}
// The status byte of a message of that kind on that channel (0..15; higher bits are dropped).
constexpr uint8_t MidiStatus(uint8_t kind, int32_t channel) noexcept {
  return static_cast<uint8_t>(kind | (channel & kMidiChannelMask));
}

} // namespace krelto
