/*
 * Checks the tagged binary preset format from both ends: TPresetWriter appends tagged values to a
 * byte vector, and TPresetReader walks a byte span, with each kind of read accepting only its own
 * set of tags. The writing tests pin exact bytes, including which tag each integer size and each
 * text encoding gets. The reading tests cover every tag each read accepts, the three error
 * messages, peeking with NextIsListEnd, and how far the reader has moved. A stream starts with a
 * four-byte signature, and lists are bracketed by tag 0x01 and tag 0x00. A seeded random round
 * trip through both classes ends the file.
 */
#include "core/QvlPresetStream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace krelto {
namespace {

using TBytes = std::vector<uint8_t>;

// Lets byte tables be written as brace lists of int, with character literals mixed in.
TBytes B(std::initializer_list<int> values) {
  return TBytes(values.begin(), values.end());
}

// Takes the left side by value, so each sum is a new vector and the operands stay unchanged.
TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TBytes Repeat(int count, const TBytes& part) {
  TBytes out;
  for (int i = 0; i < count; ++i) {
    out = out + part;
  }
  return out;
}

// Runs the given writes against a writer over a fresh vector and returns exactly the bytes they
// produced.
TBytes Written(const std::function<void(TPresetWriter&)>& write) {
  TBytes out;
  TPresetWriter writer(out);
  write(writer);
  return out;
}

// The message of the EStreamError that f throws, or a marker when it throws none.
std::string StreamErrorOf(const std::function<void()>& f) {
  // Only EStreamError is caught; any other exception escapes to gtest and fails the test, so a
  // comparison with an expected message also checks the exception type.
  try {
    f();
  } catch (const EStreamError& e) {
    return e.what();
  }
  return "<no error>";
}

// These are the ten bytes the writer emits after tag 0x05 for 250, -50 and 0, as TimingEntry
// shows.
const TBytes kExt250 = B({0, 0, 0, 0, 0, 0, 0, 0xFA, 0x06, 0x40});
const TBytes kExtMinus50 = B({0, 0, 0, 0, 0, 0, 0, 0xC8, 0x04, 0xC0});
const TBytes kExtZero = TBytes(10, 0);

// Little-endian order, low byte first: LE32(1u << 20) gives 00 00 10 00.
TBytes LE32(uint32_t v) {
  return B({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}

// The low 32-bit word goes first, which keeps the whole 64-bit value little-endian.
TBytes LE64(uint64_t v) {
  return LE32(static_cast<uint32_t>(v)) + LE32(static_cast<uint32_t>(v >> 32));
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(QvlPresetWriter, IntegersTakeTheSmallestTag) {
  struct Case {
    int64_t value;
    TBytes bytes;
  };
  // Each value takes the smallest size it fits. The range -128..127 gets one byte after 0x02,
  // -32768..32767 gets two bytes after 0x03, and the rest of int32 gets four bytes after 0x04, all
  // little-endian two's complement. For example, -129 is 0xFF7F and is written as 7F FF.
  const Case cases[] = {
      {0, B({0x02, 0x00})},
      {-1, B({0x02, 0xFF})},
      {10, B({0x02, 0x0A})},
      {-128, B({0x02, 0x80})},
      {127, B({0x02, 0x7F})},
      {-129, B({0x03, 0x7F, 0xFF})},
      {128, B({0x03, 0x80, 0x00})},
      {-32768, B({0x03, 0x00, 0x80})},
      {32767, B({0x03, 0xFF, 0x7F})},
      {-32769, B({0x04, 0xFF, 0x7F, 0xFF, 0xFF})},
      {32768, B({0x04, 0x00, 0x80, 0x00, 0x00})},
      {std::numeric_limits<int32_t>::min(), B({0x04, 0x00, 0x00, 0x00, 0x80})},
      {std::numeric_limits<int32_t>::max(), B({0x04, 0xFF, 0xFF, 0xFF, 0x7F})},
  };
  for (const Case& c : cases) {
    const TBytes bytes = Written([&](TPresetWriter& w) { w.WriteInteger(c.value); });
    EXPECT_EQ(bytes, c.bytes) << c.value;
    TPresetReader reader(bytes);
    EXPECT_EQ(reader.ReadInteger(), c.value);
    // Every value read back consumes exactly the bytes written for it.
    EXPECT_EQ(reader.Remaining(), 0u);
  }
  TBytes out;
  TPresetWriter writer(out);
  // Values outside int32 throw std::out_of_range, and the empty buffer below shows that no tag was
  // appended before the throw.
  EXPECT_THROW(writer.WriteInteger(int64_t{1} << 31), std::out_of_range);
  EXPECT_THROW(writer.WriteInteger(-(int64_t{1} << 31) - 1), std::out_of_range);
  EXPECT_TRUE(out.empty());
}

TEST(QvlPresetWriter, TextTagFollowsItsEncodings) {
  struct Case {
    const char* what;
    std::string text;
    TBytes bytes;
  };
  // Pure ASCII up to 255 bytes gets 0x06 with a one-byte length, and 256 bytes needs 0x0C with a
  // four-byte length. With non-ASCII letters, Café is 5 bytes in UTF-8 against 8 in UTF-16 and
  // gets 0x14 with a byte count. The three accented letters are 6 bytes either way and get 0x12
  // with a count of 16-bit units. Empty text gets 0x12 with a zero count, not 0x06. A malformed
  // input byte is written as U+FFFD (EF BF BD).
  const Case cases[] = {
      {"empty", "", B({0x12, 0, 0, 0, 0})},
      {"short ASCII", "1.00", B({0x06, 0x04, 0x31, 0x2E, 0x30, 0x30})},
      {"ASCII of 255", std::string(255, 'a'), B({0x06, 0xFF}) + TBytes(255, 'a')},
      {"ASCII of 256", std::string(256, 'a'), B({0x0C, 0x00, 0x01, 0, 0}) + TBytes(256, 'a')},
      {"one accented letter", "Caf\u00E9", B({0x14, 5, 0, 0, 0, 'C', 'a', 'f', 0xC3, 0xA9})},
      {"only accented letters", "\u00E9\u00E0\u00FC",
       B({0x12, 3, 0, 0, 0, 0xE9, 0x00, 0xE0, 0x00, 0xFC, 0x00})},
      {"CJK", "\u548C\u97F3", B({0x12, 2, 0, 0, 0, 0x8C, 0x54, 0xF3, 0x97})},
      {"supplementary only", "\U0001F600", B({0x12, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE})},
      {"ASCII and supplementary", "a\U0001F600",
       B({0x14, 5, 0, 0, 0, 'a', 0xF0, 0x9F, 0x98, 0x80})},
      {"malformed input",
       "a\xFF"
       "b",
       B({0x14, 5, 0, 0, 0, 'a', 0xEF, 0xBF, 0xBD, 'b'})},
  };
  for (const Case& c : cases) {
    const TBytes bytes = Written([&](TPresetWriter& w) { w.WriteText(c.text); });
    EXPECT_EQ(bytes, c.bytes) << c.what;
  }
}

TEST(QvlPresetWriter, FloatsBooleansAndLists) {
  const TBytes bytes = Written([](TPresetWriter& w) {
    w.WriteSignature();
    w.WriteListBegin();
    w.WriteFloat(1000.0f);
    w.WriteFloat(-0.0f);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteListEnd();
  });
  // The bytes are the signature, 0x01 to open the list, two 0x05 floats of ten bytes each, 0x09
  // for true, 0x08 for false, and 0x00 to close the list.
  const TBytes expected =
      B({'T',  'P',  'F', '0', 0x01, 0x05, 0, 0, 0, 0, 0, 0,    0,    0xFA, 0x08,
         0x40, 0x05, 0,   0,   0,    0,    0, 0, 0, 0, 0, 0x80, 0x09, 0x08, 0x00});
  EXPECT_EQ(bytes, expected);
}

TEST(QvlPresetWriter, HeaderOfAnUnnamedPreset) {
  const TBytes bytes = Written([](TPresetWriter& w) {
    w.WriteSignature();
    w.WriteListBegin();
    for (const char* text : {"1.00", "", "", ""}) {
      w.WriteText(text);
    }
    w.WriteListEnd();
  });
  // The text 1.00 fits the short ASCII form, while each empty text takes five bytes: 0x12 and a
  // zero count.
  const TBytes expected = B({0x54, 0x50, 0x46, 0x30, 0x01, 0x06, 0x04, 0x31, 0x2E, 0x30, 0x30}) +
                          Repeat(3, B({0x12, 0, 0, 0, 0})) + B({0x00});
  EXPECT_EQ(bytes, expected);
}

TEST(QvlPresetWriter, TriggerEntry) {
  const TBytes bytes = Written([](TPresetWriter& w) {
    w.WriteListBegin();
    w.WriteListBegin();
    w.WriteInteger(0);
    w.WriteText("C");
    w.WriteListEnd();
    w.WriteListBegin();
    for (const auto& [note, position] : {std::pair{0, 0}, {4, 1}, {7, 2}}) {
      w.WriteListBegin();
      w.WriteInteger(note);
      w.WriteInteger(position);
      w.WriteListEnd();
    }
    w.WriteListEnd();
    w.WriteListEnd();
  });
  // The integers 0, 4 and 7 each take two bytes (02 and the value), and "C" is 06 01 43. Every
  // inner pair is wrapped in its own 01 … 00.
  EXPECT_EQ(bytes, B({0x01, 0x01, 0x02, 0x00, 0x06, 0x01, 0x43, 0x00, 0x01, 0x01,
                      0x02, 0x00, 0x02, 0x00, 0x00, 0x01, 0x02, 0x04, 0x02, 0x01,
                      0x00, 0x01, 0x02, 0x07, 0x02, 0x02, 0x00, 0x00, 0x00}));
}

TEST(QvlPresetWriter, TimingEntry) {
  const TBytes bytes = Written([](TPresetWriter& w) {
    w.WriteListBegin();
    // WriteFloat always uses tag 0x05, even for whole values such as 0; it does not shrink them to
    // an integer tag.
    for (const float value : {250.0f, 0.0f, 0.0f, 0.0f, -50.0f, 0.0f}) {
      w.WriteFloat(value);
    }
    w.WriteListEnd();
  });
  const TBytes zero = B({0x05}) + kExtZero;
  EXPECT_EQ(bytes, B({0x01, 0x05}) + kExt250 + zero + zero + zero + B({0x05}) + kExtMinus50 + zero +
                       B({0x00}));
}

// ---- Reading ---------------------------------------------------------------------------------

TEST(QvlPresetReader, DecodesEveryAcceptedTag) {
  // The two bytes 34 12 after tag 0x03 read little-endian as 0x1234.
  const auto readInt = [](const TBytes& b) { return TPresetReader(b).ReadInteger(); };
  EXPECT_EQ(readInt(B({0x02, 0x80})), -128);
  EXPECT_EQ(readInt(B({0x03, 0x34, 0x12})), 0x1234);
  EXPECT_EQ(readInt(B({0x03, 0x00, 0x80})), -32768);
  EXPECT_EQ(readInt(B({0x04, 0x78, 0x56, 0x34, 0x12})), 0x12345678);
  EXPECT_EQ(readInt(B({0x04, 0x00, 0x00, 0x00, 0x80})), std::numeric_limits<int32_t>::min());

  // ReadFloat returns a double and also takes the integer tags. For example, 02 FF gives -1.0,
  // 0x15 holds an eight-byte double, and 0x13 holds an eight-byte integer, here -2^40.
  const auto readFloat = [](const TBytes& b) { return TPresetReader(b).ReadFloat(); };
  EXPECT_EQ(readFloat(B({0x05}) + kExtMinus50), -50.0);
  EXPECT_EQ(readFloat(B({0x15}) + LE64(std::bit_cast<uint64_t>(0.1))), 0.1);
  EXPECT_EQ(readFloat(B({0x02, 0xFF})), -1.0);
  EXPECT_EQ(readFloat(B({0x03, 0xFF, 0x7F})), 32767.0);
  EXPECT_EQ(readFloat(B({0x04}) + LE32(100000)), 100000.0);
  EXPECT_EQ(readFloat(B({0x13}) + LE64(static_cast<uint64_t>(-(int64_t{1} << 40)))),
            -1099511627776.0);

  // Tags 0x06 and 0x0C hold one byte per character through a code page in which 0xE9 is é, 0x80 is
  // €, 0x99 is ™ and 0x9F is Ÿ, while 0x81 and 0x8D come through as U+0081 and U+008D. Tag 0x12
  // counts UTF-16LE units, so 'x' plus a surrogate pair gives 3. Tag 0x14 counts UTF-8 bytes.
  const auto readText = [](const TBytes& b) { return TPresetReader(b).ReadText(); };
  EXPECT_EQ(readText(B({0x06, 5, 'C', 'a', 'f', 0xE9, 0x80})), "Caf\u00E9\u20AC");
  EXPECT_EQ(readText(B({0x06, 4, 0x81, 0x8D, 0x9F, 0xFF})), "\u0081\u008D\u0178\u00FF");
  EXPECT_EQ(readText(B({0x0C, 3, 0, 0, 0, 'a', 0x99, 'b'})), "a\u2122b");
  EXPECT_EQ(readText(B({0x12, 3, 0, 0, 0, 'x', 0, 0x3D, 0xD8, 0x00, 0xDE})), "x\U0001F600");
  EXPECT_EQ(readText(B({0x14, 3, 0, 0, 0, 0xE2, 0x82, 0xAC})), "\u20AC");
  EXPECT_EQ(readText(B({0x14, 0, 0, 0, 0})), "");

  EXPECT_TRUE(TPresetReader(B({0x09})).ReadBoolean());
  EXPECT_FALSE(TPresetReader(B({0x08})).ReadBoolean());
}

TEST(QvlPresetReader, EachReadAcceptsOnlyItsTags) {
  struct Kind {
    const char* name;
    std::function<void(TPresetReader&)> read;
    std::set<int> accepted;
  };
  // These are the tags each read takes. ReadFloat alone also takes 19 and 21, the eight-byte
  // forms.
  const Kind kinds[] = {
      {"list begin", [](TPresetReader& r) { r.ReadListBegin(); }, {1}},
      {"list end", [](TPresetReader& r) { r.ReadListEnd(); }, {0}},
      {"integer", [](TPresetReader& r) { r.ReadInteger(); }, {2, 3, 4}},
      {"float", [](TPresetReader& r) { r.ReadFloat(); }, {2, 3, 4, 5, 19, 21}},
      {"text", [](TPresetReader& r) { r.ReadText(); }, {6, 12, 18, 20}},
      {"boolean", [](TPresetReader& r) { r.ReadBoolean(); }, {8, 9}},
  };
  for (const Kind& kind : kinds) {
    for (int tag = 0; tag < 256; ++tag) {
      // Zeros behind the tag make a complete value for every accepted tag.
      const TBytes bytes = B({tag}) + TBytes(16, 0);
      const std::string error = StreamErrorOf([&] {
        TPresetReader reader(bytes);
        kind.read(reader);
      });
      // Every other tag, including values no writer uses, gives "Invalid property value", never a
      // read error.
      EXPECT_EQ(error, kind.accepted.count(tag) ? "<no error>" : "Invalid property value")
          << kind.name << " with tag " << tag;
    }
  }
}

TEST(QvlPresetReader, NextIsListEndPeeks) {
  const TBytes bytes = B({0x02, 0x05, 0x00});
  TPresetReader reader(bytes);
  // Peeking consumes nothing, so two peeks in a row both see the 0x00. Once it is read, peeking
  // into no data is a read error.
  EXPECT_FALSE(reader.NextIsListEnd());
  EXPECT_EQ(reader.ReadInteger(), 5);
  EXPECT_TRUE(reader.NextIsListEnd());
  EXPECT_TRUE(reader.NextIsListEnd());
  reader.ReadListEnd();
  EXPECT_EQ(StreamErrorOf([&] { reader.NextIsListEnd(); }), "Stream read error");
}

TEST(QvlPresetReader, SignatureMustMatch) {
  EXPECT_EQ(StreamErrorOf([] {
              TPresetReader(B({'T', 'P', 'F', '1'})).ReadSignature();
            }),
            "Invalid stream format");
  EXPECT_EQ(StreamErrorOf([] {
              TPresetReader(B({'m', 'm', 's', 't', 1})).ReadSignature();
            }),
            "Invalid stream format");
  // When the data ends before four bytes, the result is a read error rather than a format error.
  EXPECT_EQ(StreamErrorOf([] {
              TPresetReader(B({'T', 'P', 'F'})).ReadSignature();
            }),
            "Stream read error");
  const TBytes good = B({'T', 'P', 'F', '0', 0x01});
  TPresetReader reader(good);
  reader.ReadSignature();
  // Only the four signature bytes are consumed, and the 0x01 after them is left for ReadListBegin.
  EXPECT_EQ(reader.Position(), 4u);
}

// A stream with every accepted tag, and the reads that consume it exactly.
const TBytes kEveryTag = B({'T', 'P', 'F', '0', 0x01, 0x02, 0x85, 0x03, 0x00, 0x01}) + B({0x04}) +
                         LE32(1u << 20) + B({0x05}) + kExt250 + B({0x15}) +
                         LE64(std::bit_cast<uint64_t>(-0.5)) + B({0x13}) + LE64(7) +
                         B({0x06, 2, 'h', 0xE9}) + B({0x0C, 2, 0, 0, 0, 'o', 'k'}) +
                         B({0x12, 2, 0, 0, 0, 0x8C, 0x54, 0xF3, 0x97}) +
                         B({0x14, 2, 0, 0, 0, 0xC3, 0xA9}) + B({0x09, 0x00});

// These reads consume kEveryTag exactly. The 0x85 after tag 0x02 is -123 as a signed byte, and the
// 0x13 integer 7 comes back from ReadFloat as 7.0.
void ReadEveryTag(TPresetReader& r) {
  r.ReadSignature();
  r.ReadListBegin();
  EXPECT_EQ(r.ReadInteger(), -123);
  EXPECT_EQ(r.ReadInteger(), 256);
  EXPECT_EQ(r.ReadInteger(), 1 << 20);
  EXPECT_EQ(r.ReadFloat(), 250.0);
  EXPECT_EQ(r.ReadFloat(), -0.5);
  EXPECT_EQ(r.ReadFloat(), 7.0);
  EXPECT_EQ(r.ReadText(), "h\u00E9");
  EXPECT_EQ(r.ReadText(), "ok");
  EXPECT_EQ(r.ReadText(), "\u548C\u97F3");
  EXPECT_EQ(r.ReadText(), "\u00E9");
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_TRUE(r.NextIsListEnd());
  r.ReadListEnd();
}

TEST(QvlPresetReader, DataEndingAtAnyPointIsAReadError) {
  TPresetReader whole(kEveryTag);
  ReadEveryTag(whole);
  EXPECT_EQ(whole.Remaining(), 0u);

  // Each cut from 0 to size - 1 leaves some read short of its bytes, which must give the plain
  // read error. The reader's position must also never pass the cut.
  for (std::size_t cut = 0; cut < kEveryTag.size(); ++cut) {
    const std::span<const uint8_t> prefix(kEveryTag.data(), cut);
    TPresetReader reader(prefix);
    EXPECT_EQ(StreamErrorOf([&] { ReadEveryTag(reader); }), "Stream read error") << "cut " << cut;
    EXPECT_LE(reader.Position(), cut);
  }
}

TEST(QvlPresetReader, ForgedTextLengthsFailWithoutReadingOn) {
  // Each case claims more bytes than follow, or has its length field cut short. For example, 0x12
  // with a count of 2 needs four bytes but has three. Every case must end in the plain read error,
  // not in any other exception.
  const TBytes cases[] = {
      B({0x06, 5, 'a'}),
      B({0x0C}) + LE32(0x7FFFFFFF) + B({'a'}),
      B({0x0C}) + LE32(0x80000000),
      B({0x12}) + LE32(0x7FFFFFFF) + B({'a', 0}),
      B({0x12}) + LE32(0x40000000) + B({'a', 0}), // twice the count overflows 32 bits
      B({0x12}) + LE32(2) + B({'a', 0, 'b'}),
      B({0x14}) + LE32(0xFFFFFFFF),
      B({0x14}) + LE32(0x7FFFFFFF) + B({'a'}),
      B({0x0C, 0xFF, 0xFF}),
  };
  for (const TBytes& bytes : cases) {
    EXPECT_EQ(StreamErrorOf([&] { TPresetReader(bytes).ReadText(); }), "Stream read error")
        << ::testing::PrintToString(bytes);
  }
}

TEST(QvlPresetReader, MalformedUnicodeBecomesReplacementCharacters) {
  const std::string r = "\uFFFD";
  struct Case {
    TBytes bytes;
    std::string text;
  };
  // Each byte of a malformed UTF-8 form becomes its own U+FFFD: the overlong C0 AF gives two, and
  // the four-byte form cut by 'x' gives three followed by x. In UTF-16, an unpaired or reversed
  // surrogate gives one U+FFFD per unit.
  const Case cases[] = {
      {B({0x14, 2, 0, 0, 0, 'a', 0xC3}), "a" + r},                     // cut sequence
      {B({0x14, 2, 0, 0, 0, 0xC0, 0xAF}), r + r},                      // overlong
      {B({0x14, 3, 0, 0, 0, 0xED, 0xA0, 0x80}), r + r + r},            // encoded surrogate
      {B({0x14, 4, 0, 0, 0, 0xF4, 0x90, 0x80, 0x80}), r + r + r + r},  // beyond U+10FFFF
      {B({0x14, 4, 0, 0, 0, 0xF0, 0x9F, 0x98, 'x'}), r + r + r + "x"}, // cut four-byte form
      {B({0x14, 3, 0, 0, 0, 0xEF, 0xBF, 0xBD}), r},                    // U+FFFD itself
      {B({0x12, 2, 0, 0, 0, 0x3D, 0xD8, 'x', 0}), r + "x"},            // high, no low
      {B({0x12, 1, 0, 0, 0, 0x3D, 0xD8}), r},                          // high at the end
      {B({0x12, 2, 0, 0, 0, 0x00, 0xDE, 0x3D, 0xD8}), r + r},          // reversed pair
  };
  for (const Case& c : cases) {
    TPresetReader reader(c.bytes);
    EXPECT_EQ(reader.ReadText(), c.text) << ::testing::PrintToString(c.bytes);
    // The malformed bytes are still consumed up to the stated length.
    EXPECT_EQ(reader.Remaining(), 0u);
  }
}

// Builds valid UTF-8 text of 0 to 300 code points. Each code point comes from one of four ranges
// chosen with equal chance, covering the one-, two-, three- and four-byte forms.
std::string RandomText(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(0, 300);
  std::uniform_int_distribution<int> plane(0, 3);
  std::string utf8;
  const int n = length(rng);
  for (int i = 0; i < n; ++i) {
    uint32_t cp = 0;
    switch (plane(rng)) {
    case 0:
      cp = std::uniform_int_distribution<uint32_t>(0, 0x7F)(rng);
      break;
    case 1:
      cp = std::uniform_int_distribution<uint32_t>(0x80, 0x7FF)(rng);
      break;
    case 2:
      cp = std::uniform_int_distribution<uint32_t>(0x800, 0xFFFD)(rng);
      // Surrogate code points are not valid scalars, so they are swapped for 0x4E00. This keeps
      // the text valid and lets it come back unchanged.
      if (cp >= 0xD800 && cp <= 0xDFFF) {
        cp = 0x4E00;
      }
      break;
    default:
      cp = std::uniform_int_distribution<uint32_t>(0x10000, 0x10FFFF)(rng);
    }
    // The decoder is under test elsewhere; build UTF-8 by hand here.
    if (cp < 0x80) {
      utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 += static_cast<char>(0xC0 | cp >> 6);
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      utf8 += static_cast<char>(0xE0 | cp >> 12);
      utf8 += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | cp >> 18);
      utf8 += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return utf8;
}

TEST(QvlPresetStream, RandomValuesRoundTrip) {
  // The seed is fixed, so a failure repeats on every run.
  std::mt19937 rng(99);
  std::vector<std::string> texts;
  std::vector<int32_t> integers;
  std::vector<float> floats;
  for (int i = 0; i < 2000; ++i) {
    texts.push_back(RandomText(rng));
    // Shifting right by 0..31 spreads values over all three integer sizes: a shift of 31 leaves 0
    // or -1, and a shift of 24 leaves -128..127.
    integers.push_back(static_cast<int32_t>(rng()) >> (rng() % 32));
    float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    // NaN bit patterns become 1.5, so every value is a number, while infinities, -0 and subnormals
    // stay in the mix.
    floats.push_back(std::isnan(f) ? 1.5f : f);
  }
  const TBytes bytes = Written([&](TPresetWriter& w) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      w.WriteText(texts[i]);
      w.WriteInteger(integers[i]);
      w.WriteFloat(floats[i]);
      // Every third boolean is true, so both boolean tags appear.
      w.WriteBoolean(i % 3 == 0);
    }
  });
  TPresetReader reader(bytes);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(reader.ReadText(), texts[i]);
    ASSERT_EQ(reader.ReadInteger(), integers[i]);
    const double f = reader.ReadFloat();
    // The bits are compared after widening the float to double, so a sign lost on -0 or any
    // rounding through the extended form fails the test.
    ASSERT_EQ(std::bit_cast<uint64_t>(f), std::bit_cast<uint64_t>(static_cast<double>(floats[i])));
    ASSERT_EQ(reader.ReadBoolean(), i % 3 == 0);
  }
  // Nothing must be left after the last value.
  EXPECT_EQ(reader.Remaining(), 0u);
}

} // namespace
} // namespace krelto
