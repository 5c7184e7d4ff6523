/*
 * Reads and writes Standard MIDI Files of formats 0 and 1, and reports every refusal as a
 * TMidiFileError. ReadMidiFile checks the MThd header, the format, the track count and the time
 * division, then walks the chunks. It hands each MTrk body to a TTrackReader, which turns delta
 * times into absolute ticks and keeps channel messages, tempos, time signatures, the first track
 * name and the end of track, while skipping system-exclusive data and other metas. WriteMidiFile
 * checks the same limits and writes each track with WriteTrack, which turns absolute ticks back
 * into deltas, reuses running status and adds an end of track when a track has none.
 */
#include "midifile/MidiFile.h"

#include <algorithm>
#include <cstdio>

namespace krelto::smf {

namespace {

constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kMinHeaderLength = 6;
constexpr size_t kMaxVariableLengthBytes = 4;
constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kSysExEscape = 0xF7;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaText = 0x01;
constexpr uint8_t kMetaTrackName = 0x03;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSignature = 0x58;
constexpr uint32_t kTempoLength = 3;
constexpr uint8_t kClocksPerClick = 24;
constexpr uint8_t kThirtySecondsPerQuarter = 8;
constexpr uint8_t kMaxDenominatorPower = 6; // 1/64 notes; anything finer is noise
// An SMPTE frame code of 29 stands for drop-frame 29.97 frames per second; TicksPerSecond swaps
// this rate in.
constexpr double kDropFrameRate = 29.97;
constexpr int32_t kDropFrameCode = 29;
constexpr uint64_t kMaxChunkLength = 0xFFFFFFFF;

// Upper-case hex with a 0x prefix; the 24-byte buffer fits the 18 characters of the largest 64-bit
// value plus the terminator.
std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

// Callers check that pos + size lies within bytes; size is at most 4, so the value fits 32 bits.
// Bytes 0x00 0x06 read as 6.
uint32_t ReadBigEndian(std::span<const uint8_t> bytes, size_t pos, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i)
    value = (value << 8) | bytes[pos + i];
  return value;
}

// Most significant byte first: 6 with size 4 gives 00 00 00 06.
void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value, size_t size) {
  for (size_t i = size; i-- > 0;)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The bounds test comes first, so a short file cannot make std::equal read past its end.
bool HasTag(std::span<const uint8_t> bytes, size_t pos, const char* tag) {
  return pos + 4 <= bytes.size() && std::equal(tag, tag + 4, bytes.begin() + pos);
}

// Reads one track chunk's body. Offsets in messages count from the start of the file.
class TTrackReader {
 public:
  // fileOffset is where the body starts in the file; it is used only to turn body positions into
  // file positions for error texts.
  TTrackReader(std::span<const uint8_t> body, size_t fileOffset, size_t trackNumber)
      : FBody(body), FOffset(fileOffset), FNumber(trackNumber) {}

  // Ticks add up in 64 bits, so a long track cannot overflow them. Running status holds the last
  // channel status and is cleared by system-exclusive and meta events, so a data byte right after
  // one of those is an error.
  TTrack Read() {
    TTrack track;
    uint64_t tick = 0;
    uint8_t runningStatus = 0;
    while (FPos < FBody.size()) {
      tick += VariableLength();
      const size_t eventStart = FPos;
      uint8_t status = Byte();
      if (status < 0x80) {
        if (runningStatus == 0)
          Fail(eventStart, "data byte " + Hex(status) + " without a status byte before it");
        status = runningStatus;
        // Example: after 90 3C 40, the bytes 3E 40 are read as another 0x90 event with data 3E and
        // 40.
        --FPos; // the byte was the first data byte
      }
      // Status 0x80 to 0xEF: a channel message with one or two data bytes.
      if (status < kSysEx) {
        runningStatus = status;
        const uint8_t data1 = DataByte();
        const uint8_t data2 = ChannelDataSize(status) == 2 ? DataByte() : 0;
        track.Events.push_back(TEvent::Channel(tick, status, data1, data2));
      } else if (status == kSysEx || status == kSysExEscape) {
        runningStatus = 0;
        Skip(VariableLength());
      } else if (status == kMeta) {
        runningStatus = 0;
        const uint8_t type = Byte();
        const uint32_t length = VariableLength();
        const size_t dataStart = FPos;
        // Skip first checks that the whole data lies in the body, which keeps the subspan below
        // within bounds.
        Skip(length);
        if (type == kMetaEndOfTrack) {
          track.Events.push_back(TEvent::EndOfTrack(tick));
          return track; // whatever follows in the chunk is not part of the track
        }
        ReadMeta(track, tick, type, FBody.subspan(dataStart, length));
      } else {
        // Reached for 0xF1 to 0xFE except 0xF7, which ends the whole read with an error.
        Fail(eventStart, "status byte " + Hex(status) + " does not belong in a MIDI file");
      }
    }
    return track; // no end-of-track event: the chunk's end ends the track
  }

 private:
  // Keeps only the first track name, a nonzero three-byte tempo, and a signature with a nonzero
  // numerator and a denominator power of at most 6; bytes past what is read are ignored. Example:
  // tempo bytes 07 A1 20 give 500000 microseconds per quarter.
  static void ReadMeta(TTrack& track, uint64_t tick, uint8_t type, std::span<const uint8_t> data) {
    // A tempo or signature that makes no sense is ignored like any unknown meta, so a file that
    // other tools play still plays here.
    if (type == kMetaTrackName && track.Name.empty()) {
      track.Name.assign(data.begin(), data.end());
    } else if (type == kMetaTempo && data.size() >= kTempoLength) {
      const uint32_t tempo = ReadBigEndian(data, 0, kTempoLength);
      if (tempo > 0)
        track.Events.push_back(TEvent::Tempo(tick, tempo));
    } else if (type == kMetaTimeSignature && data.size() >= 2 && data[0] > 0 &&
               data[1] <= kMaxDenominatorPower) {
      track.Events.push_back(TEvent::TimeSignature(tick, data[0], data[1]));
    }
  }

  // Rethrows the shared reader's error with this track's number and the file position where the
  // quantity began.
  uint32_t VariableLength() {
    const size_t start = FPos;
    try {
      return ReadVariableLength(FBody, FPos);
    } catch (const TMidiFileError& e) {
      Fail(start, e.what());
    }
  }

  uint8_t Byte() {
    if (FPos >= FBody.size())
      Fail(FPos, "the track ends in the middle of an event");
    return FBody[FPos++];
  }

  uint8_t DataByte() {
    const size_t at = FPos;
    const uint8_t value = Byte();
    if (value >= 0x80)
      Fail(at, "status byte " + Hex(value) + " where a data byte belongs");
    return value;
  }

  // Compared with the bytes left, so a length near 2^32 cannot overflow FPos.
  void Skip(uint64_t length) {
    if (length > FBody.size() - FPos)
      Fail(FPos, "the track ends in the middle of an event");
    FPos += static_cast<size_t>(length);
  }

  // Example: a body that starts at file byte 22 (0x16) and fails at body byte 5 reports byte 0x1B.
  [[noreturn]] void Fail(size_t at, const std::string& reason) const {
    throw TMidiFileError("track " + std::to_string(FNumber) + ", byte " + Hex(FOffset + at) + ": " +
                         reason);
  }

  std::span<const uint8_t> FBody;
  size_t FOffset;
  size_t FNumber;
  size_t FPos = 0;
};

// A meta event: 0xFF, the type, a variable-length size, then the data; it holds no delta time, so
// callers write one before it.
void AppendMeta(std::vector<uint8_t>& out, uint8_t type, std::span<const uint8_t> data) {
  out.push_back(kMeta);
  out.push_back(type);
  AppendVariableLength(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}
void AppendMeta(std::vector<uint8_t>& out, uint8_t type, std::initializer_list<uint8_t> data) {
  AppendMeta(out, type, std::span<const uint8_t>(data.begin(), data.size()));
}

// Converts the track's absolute ticks to deltas. It throws when events are out of tick order, when
// they follow an end of track, or when they are not valid channel messages.
void WriteTrack(std::vector<uint8_t>& out, const TTrack& track, size_t number) {
  std::vector<uint8_t> body;
  if (!track.Name.empty()) {
    if (track.Name.size() > kMaxVariableLength)
      throw TMidiFileError("track " + std::to_string(number) + " has too long a name");
    // The name goes first, at delta 0, ahead of every event.
    AppendVariableLength(body, 0);
    AppendMeta(body, kMetaTrackName,
               std::span(reinterpret_cast<const uint8_t*>(track.Name.data()), track.Name.size()));
  }
  uint64_t tick = 0;
  uint8_t runningStatus = 0;
  bool ended = false;
  for (const TEvent& e : track.Events) {
    if (ended)
      throw TMidiFileError("track " + std::to_string(number) + " has events after its end");
    if (e.Tick < tick)
      throw TMidiFileError("track " + std::to_string(number) + " is not in tick order");
    // A gap longer than one delta-time holds is carried by empty text events, which every
    // reader skips and which, unlike a channel message, cannot sound or change a controller.
    while (e.Tick - tick > kMaxVariableLength) {
      // Example: a gap of twice the largest delta plus 5 becomes two empty text events and then a
      // delta of 5.
      AppendVariableLength(body, kMaxVariableLength);
      AppendMeta(body, kMetaText, {});
      tick += kMaxVariableLength;
      // Each filler is a meta event, which cancels running status, so the next channel message
      // writes its status again.
      runningStatus = 0;
    }
    AppendVariableLength(body, static_cast<uint32_t>(e.Tick - tick));
    tick = e.Tick;
    switch (e.Kind) {
    case TEventKind::Channel:
      if (e.Status < 0x80 || e.Status >= kSysEx || e.Data1 >= 0x80 || e.Data2 >= 0x80)
        throw TMidiFileError("track " + std::to_string(number) + " holds an invalid message");
      // Running status: a repeated status byte is omitted, and the reader above restores it.
      if (e.Status != runningStatus)
        body.push_back(e.Status);
      runningStatus = e.Status;
      body.push_back(e.Data1);
      if (ChannelDataSize(e.Status) == 2)
        body.push_back(e.Data2);
      // Skips the reset below, so consecutive channel messages keep running status.
      continue;
    case TEventKind::Tempo:
      AppendMeta(body, kMetaTempo,
                 {static_cast<uint8_t>(e.MicrosecondsPerQuarter >> 16),
                  static_cast<uint8_t>(e.MicrosecondsPerQuarter >> 8),
                  static_cast<uint8_t>(e.MicrosecondsPerQuarter)});
      break;
    case TEventKind::TimeSignature:
      AppendMeta(body, kMetaTimeSignature,
                 {e.Numerator, e.DenominatorPower, kClocksPerClick, kThirtySecondsPerQuarter});
      break;
    case TEventKind::EndOfTrack:
      AppendMeta(body, kMetaEndOfTrack, {});
      ended = true;
      break;
    }
    runningStatus = 0; // a meta event cancels running status
  }
  // A track without its own end of track gets one at delta 0 after its last event.
  if (!ended) {
    AppendVariableLength(body, 0);
    AppendMeta(body, kMetaEndOfTrack, {});
  }
  // The chunk length is a 32-bit field.
  if (body.size() > kMaxChunkLength)
    throw TMidiFileError("track " + std::to_string(number) + " is too long for a MIDI file");
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  AppendBigEndian(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
}

} // namespace

TEvent TEvent::Channel(uint64_t tick, uint8_t status, uint8_t data1, uint8_t data2) {
  TEvent e;
  e.Tick = tick;
  e.Status = status;
  e.Data1 = data1;
  e.Data2 = data2;
  return e;
}

TEvent TEvent::Tempo(uint64_t tick, uint32_t microsecondsPerQuarter) {
  TEvent e;
  e.Tick = tick;
  e.Kind = TEventKind::Tempo;
  e.MicrosecondsPerQuarter = microsecondsPerQuarter;
  return e;
}

TEvent TEvent::TimeSignature(uint64_t tick, uint8_t numerator, uint8_t denominatorPower) {
  TEvent e;
  e.Tick = tick;
  e.Kind = TEventKind::TimeSignature;
  e.Numerator = numerator;
  e.DenominatorPower = denominatorPower;
  return e;
}

TEvent TEvent::EndOfTrack(uint64_t tick) {
  TEvent e;
  e.Tick = tick;
  e.Kind = TEventKind::EndOfTrack;
  return e;
}

// Example: frame code 25 with 40 ticks per frame gives 1000 ticks a second; code 29 with 40 gives
// 29.97 * 40 = 1198.8.
double TDivision::TicksPerSecond() const noexcept {
  const int32_t fps = SmpteFramesPerSecond();
  return (fps == kDropFrameCode ? kDropFrameRate : fps) * TicksPerFrame();
}

// Program change (0xC_) and channel pressure (0xD_) take one data byte, and every other channel
// message takes two: 0xC5 gives 1, 0x93 gives 2.
int32_t ChannelDataSize(uint8_t status) noexcept {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Splits the value into 7-bit groups, least significant first, then emits them most significant
// first, with the top bit set on all but the last. Example: 200 splits into 0x48 and 0x01 and is
// written as 0x81 0x48.
void AppendVariableLength(std::vector<uint8_t>& out, uint32_t value) {
  if (value > kMaxVariableLength)
    throw TMidiFileError("value " + Hex(value) + " is too large for a variable-length quantity");
  uint8_t groups[kMaxVariableLengthBytes];
  size_t count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count-- > 1)
    out.push_back(groups[count] | 0x80);
  out.push_back(groups[0]);
}

// Reads at most four bytes and advances pos past them: 0x81 0x48 gives (1 << 7) | 0x48 = 200. A
// fourth byte that still has its top bit set throws.
uint32_t ReadVariableLength(std::span<const uint8_t> bytes, size_t& pos) {
  uint32_t value = 0;
  for (size_t i = 0; i < kMaxVariableLengthBytes; ++i) {
    if (pos >= bytes.size())
      throw TMidiFileError("the track ends in the middle of an event");
    const uint8_t b = bytes[pos++];
    value = (value << 7) | (b & 0x7F);
    if ((b & 0x80) == 0)
      return value;
  }
  throw TMidiFileError("a variable-length quantity is longer than four bytes");
}

// Throws on the first problem found; the header is checked first, then the chunks in file order.
TMidiFile ReadMidiFile(std::span<const uint8_t> bytes) {
  if (!HasTag(bytes, 0, "MThd"))
    throw TMidiFileError("not a Standard MIDI File (no MThd header)");
  // The tag test above has shown that four bytes exist; this check makes sure the length field and
  // six header bytes after it exist before they are read.
  if (bytes.size() < kChunkHeaderSize + kMinHeaderLength)
    throw TMidiFileError("the MIDI file header is truncated");
  const uint32_t headerLength = ReadBigEndian(bytes, 4, 4);
  if (headerLength < kMinHeaderLength)
    throw TMidiFileError("the MIDI file header is too short (" + std::to_string(headerLength) +
                         " bytes)");
  // Subtracting from the size, which is at least 14 here, avoids overflowing 8 + headerLength; a
  // header longer than six bytes has its extra bytes skipped below.
  if (headerLength > bytes.size() - kChunkHeaderSize)
    throw TMidiFileError("the MIDI file header is truncated");

  TMidiFile file;
  file.Format = static_cast<uint16_t>(ReadBigEndian(bytes, 8, 2));
  const uint32_t declaredTracks = ReadBigEndian(bytes, 10, 2);
  file.Division.Raw = static_cast<uint16_t>(ReadBigEndian(bytes, 12, 2));
  if (file.Format == 2)
    throw TMidiFileError("MIDI file format 2 (independent sequences) is not supported");
  if (file.Format > 2)
    throw TMidiFileError("unknown MIDI file format " + std::to_string(file.Format));
  if (file.Format == 0 && declaredTracks != 1)
    throw TMidiFileError("a format 0 MIDI file must hold one track, this one declares " +
                         std::to_string(declaredTracks));
  if (declaredTracks == 0)
    throw TMidiFileError("the MIDI file declares no tracks");
  // SMPTE divisions need nonzero ticks per frame and a positive rate; metrical ones need nonzero
  // ticks per quarter.
  if (file.Division.IsSmpte()
          ? file.Division.TicksPerFrame() == 0 || file.Division.TicksPerSecond() <= 0
          : file.Division.TicksPerQuarter() == 0)
    throw TMidiFileError("the MIDI file's time division " + Hex(file.Division.Raw) + " is invalid");

  size_t pos = kChunkHeaderSize + headerLength;
  // Stops once the declared tracks are read, so anything after them in the file is ignored.
  while (file.Tracks.size() < declaredTracks && pos < bytes.size()) {
    if (bytes.size() - pos < kChunkHeaderSize)
      throw TMidiFileError("the file ends inside a chunk header at byte " + Hex(pos));
    const bool isTrack = HasTag(bytes, pos, "MTrk");
    const uint32_t length = ReadBigEndian(bytes, pos + 4, 4);
    const size_t bodyStart = pos + kChunkHeaderSize;
    // Unknown chunks are length-checked too, since the next chunk's position depends on their
    // length.
    if (length > bytes.size() - bodyStart)
      throw TMidiFileError(isTrack ? "the file ends inside track " +
                                         std::to_string(file.Tracks.size() + 1)
                                   : "the file ends inside a chunk at byte " + Hex(pos));
    if (isTrack) // chunks of other types are skipped, as the format asks of readers
      file.Tracks.push_back(
          TTrackReader(bytes.subspan(bodyStart, length), bodyStart, file.Tracks.size() + 1).Read());
    pos = bodyStart + length;
  }
  if (file.Tracks.size() < declaredTracks)
    throw TMidiFileError("the file holds " + std::to_string(file.Tracks.size()) + " of the " +
                         std::to_string(declaredTracks) + " tracks it declares");
  return file;
}

// The header length is always written as 6, and tracks are numbered from 1 in error texts.
std::vector<uint8_t> WriteMidiFile(const TMidiFile& file) {
  if (file.Format > 1)
    throw TMidiFileError("only MIDI file formats 0 and 1 are written");
  if (file.Tracks.empty() || (file.Format == 0 && file.Tracks.size() != 1))
    throw TMidiFileError("a format " + std::to_string(file.Format) + " MIDI file cannot hold " +
                         std::to_string(file.Tracks.size()) + " tracks");
  // The track count is a 16-bit header field.
  if (file.Tracks.size() > 0xFFFF)
    throw TMidiFileError("too many tracks for one MIDI file");
  if (file.Division.IsSmpte() ? file.Division.TicksPerFrame() == 0
                              : file.Division.TicksPerQuarter() == 0)
    throw TMidiFileError("invalid time division " + Hex(file.Division.Raw));
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  AppendBigEndian(out, kMinHeaderLength, 4);
  AppendBigEndian(out, file.Format, 2);
  AppendBigEndian(out, static_cast<uint32_t>(file.Tracks.size()), 2);
  AppendBigEndian(out, file.Division.Raw, 2);
  for (size_t i = 0; i < file.Tracks.size(); ++i)
    WriteTrack(out, file.Tracks[i], i + 1);
  return out;
}

} // namespace krelto::smf
