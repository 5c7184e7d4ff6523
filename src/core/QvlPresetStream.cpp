/*
 * Encodes and decodes the tagged value stream. The writer appends one tag byte and a little-endian
 * body to the caller's vector for each value, picking the narrowest integer tag and the smaller
 * text encoding. The reader walks its span with a position, and every byte it consumes goes
 * through Take, which throws EStreamError before passing the end, so short or forged data fails
 * instead of being read past. Texts come out as valid UTF-8 both ways.
 */
#include "core/QvlPresetStream.h"

#include "Units/QvlUnicode.h"
#include "core/QvlExtended.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace krelto {

namespace {

constexpr std::size_t kInt8Size = 1;
constexpr std::size_t kInt16Size = 2;
constexpr std::size_t kInt32Size = 4;
constexpr std::size_t kInt64Size = 8;
constexpr std::size_t kDoubleSize = 8;
constexpr std::size_t kShortTextLengthSize = 1;
constexpr std::size_t kUtf16UnitSize = 2;
constexpr int kBitsPerByte = 8;
// Plain ASCII texts this long or longer need the 4-byte length.
constexpr std::size_t kLongTextMin = 256;
constexpr uint8_t kFirstNonAsciiByte = 0x80;
// The reader reads every 4-byte length back as a signed 32-bit value, so a longer text could not
// be read back.
constexpr auto kMaxWrittenLength = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());

// Malformed UTF-8 as U+FFFD, so nothing downstream ever meets it.
std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each step appends one code point and moves on by the bytes DecodeUtf8 used for it.
  for (std::size_t pos = 0; pos < text.size();) {
    const TUtf8Char c = DecodeUtf8(text, pos);
    AppendUtf8(out, c.CodePoint);
    pos += c.Size;
  }
  return out;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<uint8_t>(c) < kFirstNonAsciiByte; });
}

std::string_view AsChars(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

// ---- Writer ----------------------------------------------------------------------------------

void TPresetWriter::PutTag(TValueTag tag) {
  FBytes.push_back(static_cast<uint8_t>(tag));
}

void TPresetWriter::PutLE(uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    // Least significant byte first: 300 with size 2 gives 0x2C then 0x01.
    FBytes.push_back(static_cast<uint8_t>(value >> (kBitsPerByte * i)));
  }
}

void TPresetWriter::PutBytes(std::string_view bytes) {
  FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
}

void TPresetWriter::WriteSignature() {
  FBytes.insert(FBytes.end(), std::begin(kSignature), std::end(kSignature));
}

void TPresetWriter::WriteListBegin() {
  PutTag(TValueTag::ListBegin);
}

void TPresetWriter::WriteListEnd() {
  PutTag(TValueTag::ListEnd);
}

void TPresetWriter::WriteInteger(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    throw std::out_of_range("Integer out of the 32-bit range in a preset stream");
  }
  // The two's complement bits survive the cast, and PutLE keeps only the low bytes, so -1 is
  // written as 0xFF after an Int8 tag.
  const auto bits = static_cast<uint64_t>(value);
  // The narrowest tag that holds the value: 200 is outside int8, so it is written as tag Int16 and
  // the bytes C8 00.
  if (value >= std::numeric_limits<int8_t>::min() && value <= std::numeric_limits<int8_t>::max()) {
    PutTag(TValueTag::Int8);
    PutLE(bits, kInt8Size);
  } else if (value >= std::numeric_limits<int16_t>::min() &&
             value <= std::numeric_limits<int16_t>::max()) {
    PutTag(TValueTag::Int16);
    PutLE(bits, kInt16Size);
  } else {
    PutTag(TValueTag::Int32);
    PutLE(bits, kInt32Size);
  }
}

void TPresetWriter::WriteFloat(float value) {
  PutTag(TValueTag::Extended);
  // float to double is exact, so the stored value reads back as the same float.
  const TExtendedBytes bytes = EncodeExtended(static_cast<double>(value));
  FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
}

void TPresetWriter::WriteText(std::string_view utf8) {
  // An ASCII text has one UTF-16 unit per byte, so its byte count is also its unit count.
  if (IsAscii(utf8)) {
    PutText(utf8, utf8.size(), false);
  } else {
    // Made valid first, so that the unit count and the UTF-16 written below agree with the text
    // that is stored.
    const std::string valid = ValidUtf8(utf8);
    PutText(valid, static_cast<std::size_t>(Utf16Length(valid)), true);
  }
}

void TPresetWriter::PutText(std::string_view valid, std::size_t units, bool nonAscii) {
  if (valid.size() > kMaxWrittenLength || units > kMaxWrittenLength) {
    throw std::length_error("Text too long for a preset stream");
  }
  // The empty text also lands here: 0 >= 0.
  if (valid.size() >= kUtf16UnitSize * units) {
    PutTag(TValueTag::Utf16Text);
    PutLE(units, kInt32Size);
    for (const char16_t unit : Utf8ToUtf16(valid)) {
      PutLE(unit, kUtf16UnitSize);
    }
    return;
  }
  // Non-ASCII text must keep a UTF-8 tag, as ShortText and LongText are read back in the system
  // code page.
  if (nonAscii) {
    PutTag(TValueTag::Utf8Text);
    PutLE(valid.size(), kInt32Size);
  } else if (valid.size() >= kLongTextMin) {
    PutTag(TValueTag::LongText);
    PutLE(valid.size(), kInt32Size);
  } else {
    PutTag(TValueTag::ShortText);
    // Reached only below kLongTextMin, so the length fits in one byte.
    PutLE(valid.size(), kShortTextLengthSize);
  }
  PutBytes(valid);
}

void TPresetWriter::WriteBoolean(bool value) {
  PutTag(value ? TValueTag::True : TValueTag::False);
}

// ---- Reader ----------------------------------------------------------------------------------

std::span<const uint8_t> TPresetReader::Take(std::size_t count) {
  // Checked against what is left before the position moves, so the sum FPosition + count is never
  // formed past the end.
  if (count > Remaining()) {
    throw EStreamError(kStreamReadErrorText);
  }
  const auto part = FData.subspan(FPosition, count);
  FPosition += count;
  return part;
}

TValueTag TPresetReader::ReadTag() {
  // Any byte becomes a tag here; an unknown one is rejected by the switch of the read that uses
  // it.
  return static_cast<TValueTag>(Take(1)[0]);
}

uint64_t TPresetReader::ReadLE(std::size_t size) {
  const auto bytes = Take(size);
  uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    value |= uint64_t{bytes[i]} << (kBitsPerByte * i);
  }
  return value;
}

int32_t TPresetReader::ReadInt32() {
  // Through uint32_t so that the top bit becomes the sign: FF FF FF FF reads as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(ReadLE(kInt32Size)));
}

std::size_t TPresetReader::ReadCount(std::size_t elementSize) {
  const int32_t count = ReadInt32();
  // Checked before anything is allocated, so a forged length cannot request memory.
  if (count < 0 || static_cast<uint64_t>(count) * elementSize > Remaining()) {
    throw EStreamError(kStreamReadErrorText);
  }
  return static_cast<std::size_t>(count);
}

void TPresetReader::ReadSignature() {
  const auto bytes = Take(kSignatureSize);
  // Too few bytes fail in Take with the read error; four bytes that differ fail with the format
  // error.
  if (!std::equal(bytes.begin(), bytes.end(), std::begin(kSignature))) {
    throw EStreamError(kInvalidStreamFormatText);
  }
}

void TPresetReader::ReadListBegin() {
  if (ReadTag() != TValueTag::ListBegin) {
    throw EStreamError(kInvalidPropertyValueText);
  }
}

void TPresetReader::ReadListEnd() {
  if (ReadTag() != TValueTag::ListEnd) {
    throw EStreamError(kInvalidPropertyValueText);
  }
}

bool TPresetReader::NextIsListEnd() const {
  if (Remaining() == 0) {
    throw EStreamError(kStreamReadErrorText);
  }
  // Only looks: the position stays where it is, so the caller still has to consume the ListEnd.
  return static_cast<TValueTag>(FData[FPosition]) == TValueTag::ListEnd;
}

int32_t TPresetReader::ReadIntegerBody(TValueTag tag) {
  switch (tag) {
  case TValueTag::Int8:
    // The narrow cast sign-extends: the byte 0xFF reads as -1.
    return static_cast<int8_t>(ReadLE(kInt8Size));
  case TValueTag::Int16:
    return static_cast<int16_t>(ReadLE(kInt16Size));
  case TValueTag::Int32:
    return ReadInt32();
  default:
    throw EStreamError(kInvalidPropertyValueText);
  }
}

int32_t TPresetReader::ReadInteger() {
  return ReadIntegerBody(ReadTag());
}

double TPresetReader::ReadFloat() {
  const TValueTag tag = ReadTag();
  switch (tag) {
  case TValueTag::Extended:
    // Take has already checked the length, so the fixed-size span taken from its result is always
    // full.
    return DecodeExtended(Take(kExtendedSize).first<kExtendedSize>());
  case TValueTag::Double:
    return std::bit_cast<double>(ReadLE(kDoubleSize));
  case TValueTag::Int64:
    // Values beyond 2^53 in magnitude may round to the nearest double.
    return static_cast<double>(static_cast<int64_t>(ReadLE(kInt64Size)));
  default:
    // Integer tags are read as floats too; any other tag throws in ReadIntegerBody with the
    // invalid value text.
    return ReadIntegerBody(tag);
  }
}

std::string TPresetReader::ReadText() {
  switch (ReadTag()) {
  case TValueTag::ShortText:
    return SystemCodePageToUtf8(AsChars(Take(ReadLE(kShortTextLengthSize))));
  case TValueTag::LongText:
    return SystemCodePageToUtf8(AsChars(Take(ReadCount(1))));
  case TValueTag::Utf16Text: {
    // ReadCount checks units times 2 against the data left, so the string below is never larger
    // than the bytes that back it.
    const auto bytes = Take(kUtf16UnitSize * ReadCount(kUtf16UnitSize));
    std::u16string units(bytes.size() / kUtf16UnitSize, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      // Low byte first: 41 00 gives u'A'.
      units[i] = static_cast<char16_t>(bytes[kUtf16UnitSize * i] |
                                       (bytes[kUtf16UnitSize * i + 1] << kBitsPerByte));
    }
    return Utf16ToUtf8(units);
  }
  case TValueTag::Utf8Text:
    // UTF-8 from the stream is made valid again, as the data may be arbitrary.
    return ValidUtf8(AsChars(Take(ReadCount(1))));
  default:
    throw EStreamError(kInvalidPropertyValueText);
  }
}

bool TPresetReader::ReadBoolean() {
  switch (ReadTag()) {
  case TValueTag::True:
    return true;
  case TValueTag::False:
    return false;
  default:
    throw EStreamError(kInvalidPropertyValueText);
  }
}

} // namespace krelto
