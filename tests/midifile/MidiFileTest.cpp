/*
 * Tests the Standard MIDI File reader and writer against bytes built by hand. Concat, Header and
 * Chunk lay out a file byte by byte, and ReadError turns a failed read into its message text so
 * cases can check the reason. The tests cover variable-length quantities, reading files with
 * running status, sysex and unknown chunks, exact writer output, and round trips. They also cover
 * refused writes, broken and randomly corrupted input, and gaps longer than one delta-time.
 */
#include "midifile/MidiFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace krelto::smf;

namespace {

using TBytes = std::vector<uint8_t>;

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The chunk length is fixed at 6 and format fills only the low byte. Tracks and division are
// big-endian, so 480 becomes 0x01 0xE0.
TBytes Header(uint16_t format, uint16_t tracks, uint16_t division) {
  return {'M',
          'T',
          'h',
          'd',
          0,
          0,
          0,
          6,
          0,
          uint8_t(format),
          uint8_t(tracks >> 8),
          uint8_t(tracks),
          uint8_t(division >> 8),
          uint8_t(division)};
}

// The tag must have at least four characters. The body length follows as a big-endian 32-bit
// count, so a three-byte body gives 00 00 00 03.
TBytes Chunk(const char* tag, const TBytes& body) {
  const auto n = static_cast<uint32_t>(body.size());
  TBytes c;
  c.reserve(body.size() + 8);
  for (int i = 0; i < 4; ++i)
    c.push_back(static_cast<uint8_t>(tag[i]));
  for (int shift = 24; shift >= 0; shift -= 8)
    c.push_back(static_cast<uint8_t>(n >> shift));
  for (uint8_t b : body)
    c.push_back(b);
  return c;
}

// Only TMidiFileError is caught, so any other exception thrown by the reader still fails the
// calling test.
std::string ReadError(const TBytes& bytes) {
  try {
    ReadMidiFile(bytes);
  } catch (const TMidiFileError& e) {
    return e.what();
  }
  return "(read without error)";
}

} // namespace

TEST(MidiFileTest, VariableLengthQuantitiesAtTheirByteBoundaries) {
  const struct {
    uint32_t Value;
    TBytes Bytes;
  } cases[] = {{0, {0x00}},
               {0x7F, {0x7F}},
               {0x80, {0x81, 0x00}},
               {0x3FFF, {0xFF, 0x7F}},
               {0x4000, {0x81, 0x80, 0x00}},
               {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
               {0x200000, {0x81, 0x80, 0x80, 0x00}},
               {kMaxVariableLength, {0xFF, 0xFF, 0xFF, 0x7F}}};
  for (const auto& c : cases) {
    TBytes out;
    AppendVariableLength(out, c.Value);
    EXPECT_EQ(out, c.Bytes) << c.Value;
    size_t pos = 0;
    // Reading must consume exactly the bytes written, leaving pos at the end.
    EXPECT_EQ(ReadVariableLength(out, pos), c.Value);
    EXPECT_EQ(pos, out.size());
  }
  TBytes out;
  // One past the maximum would need a fifth byte, so writing it throws. Five bytes with
  // continuation bits are refused on reading.
  EXPECT_THROW(AppendVariableLength(out, kMaxVariableLength + 1), TMidiFileError);
  size_t pos = 0;
  EXPECT_THROW(ReadVariableLength(TBytes{0x80, 0x80, 0x80, 0x80, 0x00}, pos), TMidiFileError);
}

// A file as other tools write it: running status, note-on with velocity 0 as note-off, sysex,
// a text meta, an unknown chunk between the tracks, one-byte messages.
TEST(MidiFileTest, ReadsWhatOtherToolsWrite) {
  // The delta 0x83 0x60 is 3 × 128 + 96 = 480 ticks, so the second tempo change lands one quarter
  // in.
  const TBytes conductor = {0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08, // 6/8
                            0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // 120 bpm
                            0x83, 0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, // 60 bpm at 480
                            0x00, 0xFF, 0x2F, 0x00};
  // The name meta becomes the track's Name, not an event. After the 480 ticks, delta 0x10 adds 16,
  // giving the 496 expected below.
  const TBytes notes = {0x00, 0xFF, 0x03, 0x04, 'L',  'e',  'a', 'd', // track name
                        0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,           // sysex: skipped
                        0x00, 0x91, 0x3C, 0x64,                       // note-on ch 2
                        0x00, 0x40, 0x50,                             // running status
                        0x83, 0x60, 0x3C, 0x00,                       // velocity 0 at 480
                        0x00, 0x40, 0x00,                             //
                        0x10, 0xC1, 0x05,                             // program change
                        0x00, 0xD1, 0x22,                             // channel pressure
                        0x00, 0xE1, 0x00, 0x40,                       // pitch bend
                        0x00, 0xFF, 0x2F, 0x00};
  // The unknown chunk between the tracks is skipped and does not count toward the two declared
  // tracks.
  const TMidiFile file = ReadMidiFile(Concat({Header(1, 2, 480), Chunk("MTrk", conductor),
                                              Chunk("XFIH", {1, 2, 3}), Chunk("MTrk", notes)}));
  EXPECT_EQ(file.Format, 1);
  EXPECT_EQ(file.Division.TicksPerQuarter(), 480);
  ASSERT_EQ(file.Tracks.size(), 2u);
  EXPECT_EQ(file.Tracks[0].Events,
            (std::vector<TEvent>{TEvent::TimeSignature(0, 6, 3), TEvent::Tempo(0, 500000),
                                 TEvent::Tempo(480, 1000000), TEvent::EndOfTrack(480)}));
  // Velocity-0 note-ons stay note-ons with velocity 0, and running-status events come back with
  // their full status byte.
  EXPECT_EQ(file.Tracks[1].Events,
            (std::vector<TEvent>{
                TEvent::Channel(0, 0x91, 0x3C, 0x64), TEvent::Channel(0, 0x91, 0x40, 0x50),
                TEvent::Channel(480, 0x91, 0x3C, 0x00), TEvent::Channel(480, 0x91, 0x40, 0x00),
                TEvent::Channel(496, 0xC1, 0x05), TEvent::Channel(496, 0xD1, 0x22),
                TEvent::Channel(496, 0xE1, 0x00, 0x40), TEvent::EndOfTrack(496)}));
  EXPECT_EQ(file.Tracks[0].Name, "");
  EXPECT_EQ(file.Tracks[1].Name, "Lead");
}

TEST(MidiFileTest, WritesRunningStatusAndEndsEveryTrack) {
  TMidiFile file;
  file.Format = 0;
  file.Division = TDivision::PerQuarter(960);
  file.Tracks.push_back({{TEvent::Tempo(0, 600000), TEvent::Channel(0, 0x90, 60, 100),
                          TEvent::Channel(0, 0x90, 64, 90), TEvent::Channel(200, 0x80, 60, 0),
                          TEvent::Channel(200, 0x80, 64, 0)},
                         "Pad"});
  // The delta 200 is 1 × 128 + 72, written 0x81 0x48. Tempo 600000 is 0x0927C0 in three big-endian
  // bytes.
  const TBytes track = {0x00, 0xFF, 0x03, 0x03, 'P',  'a',  'd',  // the name comes first
                        0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0, // tempo 600000
                        0x00, 0x90, 60,   100,                    // status written
                        0x00, 64,   90,                           // running status
                        0x81, 0x48, 0x80, 60,   0,                // delta 200, new status
                        0x00, 64,   0,                            //
                        0x00, 0xFF, 0x2F, 0x00};                  // end added
  const TBytes bytes = WriteMidiFile(file);
  EXPECT_EQ(bytes, Concat({Header(0, 1, 960), Chunk("MTrk", track)}));

  // The writer added an end-of-track at the last event's tick, so the read-back file equals the
  // original only once that event is appended.
  file.Tracks[0].Events.push_back(TEvent::EndOfTrack(200));
  EXPECT_EQ(ReadMidiFile(bytes), file);
}

TEST(MidiFileTest, RoundTripsEveryKindOfEventAndDivision) {
  TMidiFile file;
  file.Format = 1;
  // The high byte 0xE7 read as signed is −25 frames per second, and the low byte 0x28 is 40 ticks
  // per frame: 25 × 40 = 1000 ticks per second.
  file.Division.Raw = 0xE728; // SMPTE 25 fps, 40 ticks per frame: 1 ms ticks
  file.Tracks.push_back(
      {{TEvent::TimeSignature(0, 3, 2), TEvent::Tempo(0, 1),
        TEvent::Tempo(kMaxVariableLength, 0xFFFFFF), TEvent::EndOfTrack(kMaxVariableLength)}});
  file.Tracks.push_back(
      {{TEvent::Channel(5, 0xAF, 1, 2), TEvent::Channel(5, 0xBF, 7, 127),
        TEvent::Channel(5, 0xCF, 127), TEvent::Channel(9, 0xEF, 0, 0x7F), TEvent::EndOfTrack(9)}});
  EXPECT_EQ(ReadMidiFile(WriteMidiFile(file)), file);
  EXPECT_TRUE(file.Division.IsSmpte());
  EXPECT_EQ(file.Division.SmpteFramesPerSecond(), 25);
  EXPECT_DOUBLE_EQ(file.Division.TicksPerSecond(), 1000);
}

TEST(MidiFileTest, WriterRefusesWhatCannotBeReadBack) {
  TMidiFile file;
  file.Format = 0;
  EXPECT_THROW(WriteMidiFile(file), TMidiFileError); // no track
  file.Tracks.push_back({{TEvent::Channel(10, 0x90, 60, 1), TEvent::Channel(5, 0x80, 60, 0)}});
  EXPECT_THROW(WriteMidiFile(file), TMidiFileError); // out of order
  file.Tracks[0].Events = {TEvent::Channel(0, 0x90, 200, 1)};
  EXPECT_THROW(WriteMidiFile(file), TMidiFileError); // data byte above 127
  file.Tracks[0].Events = {TEvent::Channel(0, 0x90, 60, 1)};
  file.Tracks.push_back(file.Tracks[0]);
  EXPECT_THROW(WriteMidiFile(file), TMidiFileError); // format 0 with two tracks
}

TEST(MidiFileTest, BrokenFilesFailWithAReason) {
  const TBytes track =
      Chunk("MTrk", {0x00, 0x90, 60, 100, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  // Dropping the last three bytes, the end-of-track meta, leaves the chunk's declared length
  // longer than the file.
  TBytes cut = Concat({Header(0, 1, 96), track});
  cut.resize(cut.size() - 3);
  TBytes shortHeader = Header(0, 1, 96);
  // This is the low byte of the header length. At 4, the header is shorter than its six bytes of
  // fields.
  shortHeader[7] = 4;
  const struct {
    const char* Name;
    TBytes Bytes;
    const char* Reason;
  } cases[] = {
      {"empty", {}, "not a Standard MIDI File"},
      {"riff", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a Standard MIDI File"},
      {"header cut", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, "header is truncated"},
      {"header too short", Concat({shortHeader, track}), "header is too short"},
      {"format 2", Concat({Header(2, 1, 96), track}), "format 2"},
      {"format 0, two tracks", Concat({Header(0, 2, 96), track, track}), "must hold one track"},
      {"no tracks", Header(1, 0, 96), "declares no tracks"},
      {"division 0", Concat({Header(0, 1, 0), track}), "time division"},
      {"track cut", cut, "ends inside track 1"},
      {"missing track", Concat({Header(1, 2, 96), track}), "holds 1 of the 2 tracks"},
      {"chunk header cut", Concat({Header(1, 2, 96), track, {'M', 'T'}}), "inside a chunk header"},
      {"data before status", Concat({Header(0, 1, 96), Chunk("MTrk", {0x00, 0x3C, 0x40})}),
       "track 1, byte 0x17: data byte 0x3C without a status byte"},
      {"status inside message", Concat({Header(0, 1, 96), Chunk("MTrk", {0x00, 0x90, 0x3C, 0x90})}),
       "status byte 0x90 where a data byte belongs"},
      {"message cut", Concat({Header(0, 1, 96), Chunk("MTrk", {0x00, 0x90, 0x3C})}),
       "ends in the middle of an event"},
      {"realtime byte", Concat({Header(0, 1, 96), Chunk("MTrk", {0x00, 0xF8})}),
       "status byte 0xF8 does not belong"},
      {"meta beyond track",
       Concat({Header(0, 1, 96), Chunk("MTrk", {0x00, 0xFF, 0x01, 0x10, 'a'})}),
       "ends in the middle of an event"},
      {"delta too long", Concat({Header(0, 1, 96), Chunk("MTrk", {0x80, 0x80, 0x80, 0x80, 0x00})}),
       "longer than four bytes"},
  };
  // The second ReadError call only builds the failure message.
  for (const auto& c : cases)
    EXPECT_NE(ReadError(c.Bytes).find(c.Reason), std::string::npos)
        << c.Name << ": " << ReadError(c.Bytes);
}

// Every single-byte corruption and every truncation of a valid file either reads or fails
// with TMidiFileError: nothing else escapes, nothing reads out of bounds (sanitizer builds).
TEST(MidiFileTest, CorruptedFilesNeverEscapeTheReader) {
  TMidiFile file;
  file.Division = TDivision::PerQuarter(480);
  file.Tracks.push_back({{TEvent::TimeSignature(0, 7, 3), TEvent::Tempo(0, 400000)}});
  file.Tracks.push_back({{TEvent::Channel(0, 0x90, 60, 100), TEvent::Channel(0, 0x90, 64, 100),
                          TEvent::Channel(300, 0xB0, 64, 127), TEvent::Channel(960, 0x80, 60, 0),
                          TEvent::Channel(960, 0x80, 64, 0)}});
  const TBytes valid = WriteMidiFile(file);
  // A fixed seed keeps the corruptions the same on every run.
  std::mt19937 random(5);
  // Every prefix, from empty to the whole file, is read.
  for (size_t size = 0; size <= valid.size(); ++size) {
    const TBytes cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_NO_FATAL_FAILURE(ReadError(cut));
  }
  for (size_t at = 0; at < valid.size(); ++at)
    for (int trial = 0; trial < 16; ++trial) {
      TBytes bytes = valid;
      // Sixteen random values per position. Any exception other than TMidiFileError escapes the
      // test body and fails it.
      bytes[at] = static_cast<uint8_t>(random());
      try {
        ReadMidiFile(bytes);
      } catch (const TMidiFileError&) {
      }
    }
}

// Ticks are 64-bit in memory but a delta-time holds 28 bits: longer gaps are bridged by empty
// text events, which readers skip, so the file reads back as written.
TEST(MidiFileTest, GapsLongerThanADeltaTimeHoldsReadBackAsWritten) {
  TMidiFile file;
  file.Format = 0;
  file.Division = TDivision::PerQuarter(960);
  const uint64_t long1 = kMaxVariableLength + 1;
  // The gap from long1 to long2 is twice the largest delta plus 5, so it needs two bridges before
  // the note-offs.
  const uint64_t long2 = long1 + 2 * uint64_t{kMaxVariableLength} + 5;
  file.Tracks.push_back({{TEvent::Channel(0, 0x90, 60, 100), TEvent::Channel(long1, 0x90, 62, 90),
                          TEvent::Channel(long2, 0x80, 60, 0), TEvent::Channel(long2, 0x80, 62, 0),
                          TEvent::EndOfTrack(long2)}});
  const TBytes bytes = WriteMidiFile(file);
  EXPECT_EQ(ReadMidiFile(bytes), file);
  // Running status starts again after each bridge, so the note-offs carry their status byte.
  const TBytes bridge = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), bridge.begin(), bridge.end()), bytes.end());
}
