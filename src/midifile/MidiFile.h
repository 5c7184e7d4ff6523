#pragma once
// Standard MIDI Files, formats 0 and 1, as bytes: what the plugin exports and imports and the
// command-line tools read and write (file access for the tools: tools/ToolMidiFiles.h).
//
// The reader keeps what a MIDI effect acts on (channel messages), the tempo and time signature
// metas that place them in time, each track's name and end; system exclusive messages and every
// other meta event are skipped. Running status is understood on reading and used on writing.
// A file that breaks the format throws TMidiFileError with a one-line reason and, where it
// helps, the track and byte offset; chunks of unknown types are skipped as the format requires.
//
// Thread rules: any thread; the functions keep no state and the values are plain data.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace krelto::smf {

class TMidiFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr uint32_t kDefaultTempo = 500000; // microseconds per quarter note (120 bpm)
inline constexpr uint8_t kDefaultNumerator = 4;
inline constexpr uint8_t kDefaultDenominatorPower = 2; // 2^2: quarter notes
inline constexpr uint32_t kMaxVariableLength = 0x0FFFFFFF;
inline constexpr uint16_t kMaxTicksPerQuarter = 0x7FFF;

enum class TEventKind : uint8_t { Channel, Tempo, TimeSignature, EndOfTrack };

struct TEvent {
  uint64_t Tick = 0; // absolute, from the start of the track
  TEventKind Kind = TEventKind::Channel;
  // Channel: the full status byte and its data bytes (Data2 is 0 for one-byte messages).
  uint8_t Status = 0;
  uint8_t Data1 = 0;
  uint8_t Data2 = 0;
  // Tempo.
  uint32_t MicrosecondsPerQuarter = kDefaultTempo;
  // Time signature: Numerator / 2^DenominatorPower.
  uint8_t Numerator = kDefaultNumerator;
  uint8_t DenominatorPower = kDefaultDenominatorPower;

  static TEvent Channel(uint64_t tick, uint8_t status, uint8_t data1, uint8_t data2 = 0);
  static TEvent Tempo(uint64_t tick, uint32_t microsecondsPerQuarter);
  static TEvent TimeSignature(uint64_t tick, uint8_t numerator, uint8_t denominatorPower);
  static TEvent EndOfTrack(uint64_t tick);
  bool operator==(const TEvent&) const = default;
};

struct TTrack {
  std::vector<TEvent> Events; // in tick order; events of one tick keep their file order
  // The first track name meta of the track, its bytes as they stand (files carry no encoding);
  // written at tick 0 when not empty.
  std::string Name = {};
  bool operator==(const TTrack&) const = default;
};

// The header's division word: ticks per quarter note, or (top bit set) SMPTE frames per second
// and ticks per frame.
struct TDivision {
  uint16_t Raw = 480;
  bool IsSmpte() const noexcept { return (Raw & 0x8000) != 0; }
  uint16_t TicksPerQuarter() const noexcept { return IsSmpte() ? 0 : Raw; }
  // 24, 25, 29 (meaning 29.97 drop-frame) or 30.
  int32_t SmpteFramesPerSecond() const noexcept { return -static_cast<int8_t>(Raw >> 8); }
  int32_t TicksPerFrame() const noexcept { return Raw & 0xFF; }
  // Only for SMPTE divisions.
  double TicksPerSecond() const noexcept;
  static TDivision PerQuarter(uint16_t ticks) { return {ticks}; }
  bool operator==(const TDivision&) const = default;
};

struct TMidiFile {
  uint16_t Format = 1;
  TDivision Division;
  std::vector<TTrack> Tracks;
  bool operator==(const TMidiFile&) const = default;
};

// Size of the channel message's data for a status byte 0x80..0xEF: 1 or 2.
int32_t ChannelDataSize(uint8_t status) noexcept;

TMidiFile ReadMidiFile(std::span<const uint8_t> bytes);
// Every track's events must be in tick order; a track without an end gets one at its last tick.
// Gaps longer than a delta-time holds (kMaxVariableLength ticks) are bridged by empty text
// events. Throws TMidiFileError for a file that could not be read back (format, division, order).
std::vector<uint8_t> WriteMidiFile(const TMidiFile& file);

// Variable-length quantities, exposed for the tests. ReadVariableLength advances pos and throws
// when the value runs past end or takes more than four bytes.
void AppendVariableLength(std::vector<uint8_t>& out, uint32_t value);
uint32_t ReadVariableLength(std::span<const uint8_t> bytes, size_t& pos);

} // namespace krelto::smf
