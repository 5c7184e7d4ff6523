/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, and counts UTF-8 text in UTF-16 units.
 * DecodeUtf8 is the one decoder and AppendUtf8 the one encoder, so every function treats a
 * malformed byte alike: one byte, read as U+FFFD. The code page conversions share one table for
 * bytes 0x80..0x9F, the only range where Windows-1252 differs from the code points of the same
 * value.
 */
#include "Units/QvlUnicode.h"

#include <array>

namespace krelto {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr unsigned char kAnsiTableStart = 0x80;
constexpr unsigned char kAnsiTableEnd = 0xA0; // bytes from here on equal their code point

// Code page 1252, bytes 0x80..0x9F. Undefined bytes keep their own value.
constexpr std::array<char16_t, kAnsiTableEnd - kAnsiTableStart> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

bool IsContinuation(unsigned char b) noexcept {
  return (b & 0xC0) == 0x80;
}

bool IsSurrogate(char32_t c) noexcept {
  return c >= kFirstSurrogate && c <= kLastSurrogate;
}

} // namespace

// Past the end the result has Size 0. The loops here never ask for it, since they stop at
// S.size().
TUtf8Char DecodeUtf8(std::string_view S, size_t Pos) noexcept {
  if (Pos >= S.size())
    return {kReplacementChar, 0};
  const auto lead = static_cast<unsigned char>(S[Pos]);
  if (lead < 0x80)
    return {lead, 1};
  size_t size;
  char32_t cp;
  char32_t minimum;
  // The lead byte gives the sequence length and its payload bits, and minimum is the smallest code
  // point that length may carry. C0 80 would decode to 0, which is below 0x80, so it is refused as
  // overlong.
  if ((lead & 0xE0) == 0xC0) {
    size = 2;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4;
    cp = lead & 0x07;
    minimum = kFirstSupplementary;
  } else {
    return {kReplacementChar, 1};
  }
  // A cut or broken sequence consumes only its lead byte, so the next call decodes the byte after
  // it on its own.
  if (Pos + size > S.size())
    return {kReplacementChar, 1};
  for (size_t i = 1; i < size; ++i) {
    const auto b = static_cast<unsigned char>(S[Pos + i]);
    if (!IsContinuation(b))
      return {kReplacementChar, 1};
    // Each continuation byte adds six bits. E2 82 AC gives 2, then 130, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, encoded surrogates and values past U+10FFFF are malformed.
  if (cp < minimum || cp > kMaxCodePoint || IsSurrogate(cp))
    return {kReplacementChar, 1};
  return {cp, size};
}

bool IsValidUtf8(std::string_view S) noexcept {
  for (size_t pos = 0; pos < S.size();) {
    const TUtf8Char c = DecodeUtf8(S, pos);
    // A well-formed U+FFFD takes three bytes; one byte read as it marks a malformed one.
    if (c.CodePoint == kReplacementChar && c.Size == 1)
      return false;
    pos += c.Size;
  }
  return true;
}

// Out-of-range values and surrogates are written as U+FFFD, so the output is always well-formed.
// 0x20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& Dest, char32_t CodePoint) {
  if (CodePoint > kMaxCodePoint || IsSurrogate(CodePoint))
    CodePoint = kReplacementChar;
  if (CodePoint < 0x80) {
    Dest += static_cast<char>(CodePoint);
  } else if (CodePoint < 0x800) {
    Dest += static_cast<char>(0xC0 | (CodePoint >> 6));
    Dest += static_cast<char>(0x80 | (CodePoint & 0x3F));
  } else if (CodePoint < kFirstSupplementary) {
    Dest += static_cast<char>(0xE0 | (CodePoint >> 12));
    Dest += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
    Dest += static_cast<char>(0x80 | (CodePoint & 0x3F));
  } else {
    Dest += static_cast<char>(0xF0 | (CodePoint >> 18));
    Dest += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
    Dest += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
    Dest += static_cast<char>(0x80 | (CodePoint & 0x3F));
  }
}

int Utf16Length(std::string_view S) noexcept {
  int units = 0;
  for (size_t pos = 0; pos < S.size();) {
    const TUtf8Char c = DecodeUtf8(S, pos);
    units += c.CodePoint >= kFirstSupplementary ? 2 : 1;
    pos += c.Size;
  }
  return units;
}

size_t Utf16UnitsToBytes(std::string_view S, int Units, bool RoundUp) noexcept {
  if (Units <= 0)
    return 0;
  int units = 0;
  size_t pos = 0;
  // Take "a" followed by a four-byte character, with Units 2. After "a", units is 1, and the pair
  // would make it 3. RoundUp false stops at byte 1; RoundUp true goes on to byte 5.
  while (pos < S.size() && units < Units) {
    const TUtf8Char c = DecodeUtf8(S, pos);
    const int width = c.CodePoint >= kFirstSupplementary ? 2 : 1;
    if (units + width > Units && !RoundUp)
      break;
    units += width;
    pos += c.Size;
  }
  return pos;
}

std::string Utf16Left(std::string_view S, int Units) {
  return std::string(S.substr(0, Utf16UnitsToBytes(S, Units, false)));
}

std::u16string Utf8ToUtf16(std::string_view S) {
  std::u16string result;
  result.reserve(S.size());
  for (size_t pos = 0; pos < S.size();) {
    const TUtf8Char c = DecodeUtf8(S, pos);
    pos += c.Size;
    if (c.CodePoint >= kFirstSupplementary) {
      // U+1F600 gives v = 0xF600, so the high unit is D800 + 0x3D = D83D and the low unit is DC00
      // + 0x200 = DE00.
      const char32_t v = c.CodePoint - kFirstSupplementary;
      result += static_cast<char16_t>(kFirstSurrogate + (v >> 10));
      result += static_cast<char16_t>(kFirstLowSurrogate + (v & 0x3FF));
    } else {
      result += static_cast<char16_t>(c.CodePoint);
    }
  }
  return result;
}

std::string Utf16ToUtf8(std::u16string_view S) {
  std::string result;
  result.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    const char32_t u = S[i];
    // Only a high surrogate directly followed by a low one forms a pair, and the low unit is
    // consumed with it.
    if (u >= kFirstSurrogate && u < kFirstLowSurrogate && i + 1 < S.size() &&
        S[i + 1] >= kFirstLowSurrogate && S[i + 1] <= kLastSurrogate) {
      const char32_t low = S[++i];
      AppendUtf8(result,
                 kFirstSupplementary + ((u - kFirstSurrogate) << 10) + (low - kFirstLowSurrogate));
    } else {
      AppendUtf8(result, IsSurrogate(u) ? kReplacementChar : u);
    }
  }
  return result;
}

std::string AnsiToUtf8(std::string_view Bytes) {
  std::string result;
  result.reserve(Bytes.size());
  for (const char ch : Bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Bytes 0x80..0x9F go through the table; every other byte is its own code point.
    if (b >= kAnsiTableStart && b < kAnsiTableEnd)
      AppendUtf8(result, kCp1252High[b - kAnsiTableStart]);
    else
      AppendUtf8(result, b);
  }
  return result;
}

std::string Utf8ToAnsi(std::string_view S) {
  std::string result;
  result.reserve(S.size());
  for (size_t pos = 0; pos < S.size();) {
    const TUtf8Char c = DecodeUtf8(S, pos);
    pos += c.Size;
    char out = '?';
    // Code points below 0x80 and from 0xA0 to 0xFF are written as that byte. Other values are
    // searched in the table, which also maps U+0081 back to 0x81; a value not found stays '?'.
    // Each code point gives exactly one byte, and so does each malformed byte.
    if (c.CodePoint < kAnsiTableStart || (c.CodePoint >= kAnsiTableEnd && c.CodePoint <= 0xFF)) {
      out = static_cast<char>(c.CodePoint);
    } else {
      for (size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c.CodePoint) {
          out = static_cast<char>(kAnsiTableStart + i);
          break;
        }
      }
    }
    result += out;
  }
  return result;
}

} // namespace krelto
