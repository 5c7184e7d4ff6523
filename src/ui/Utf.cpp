/*
 * Converts between the program's UTF-8 and UTF-16 one code point at a time, turning malformed
 * input into U+FFFD instead of failing. Decoding reads the sequence length from the lead byte and
 * checks the continuation bytes. It rejects surrogates and values above 0x10FFFF and splits
 * supplementary code points into surrogate pairs. Encoding joins valid pairs back and writes one
 * to four bytes through AppendUtf8.
 */
#include "ui/Utf.h"

namespace krelto {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSupplementaryBase = 0x10000;
constexpr char32_t kHighSurrogateBase = 0xD800;
constexpr char32_t kLowSurrogateBase = 0xDC00;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = 0x3FF;

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}
} // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start two-, three- and four-byte sequences. A
    // continuation byte or any other value as a lead gives -1.
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // For a multibyte lead, i + extra must be a valid index. A two-byte text E2 82 fails at i = 0
    // because 2 < 2 is false. The +1 when extra is 0 keeps an ASCII byte always in range.
    bool ok = extra >= 0 && i + size_t(extra) < text.size() + (extra == 0 ? 1 : 0);
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + size_t(k)]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok || cp > kMaxCodePoint || (cp >= kHighSurrogateBase && cp < 0xE000)) {
      out.push_back(char16_t(kReplacement));
      // Only one byte is skipped, so each following byte that cannot start a sequence yields its
      // own U+FFFD.
      ++i;
      continue;
    }
    i += size_t(extra) + 1;
    if (cp >= kSupplementaryBase) {
      // U+1F600 becomes 0xF600 here, which gives the pair 0xD83D and 0xDE00.
      cp -= kSupplementaryBase;
      out.push_back(char16_t(kHighSurrogateBase + (cp >> kSurrogateBits)));
      out.push_back(char16_t(kLowSurrogateBase + (cp & kSurrogateMask)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      cp = kSupplementaryBase + ((cp - kHighSurrogateBase) << kSurrogateBits) +
           (text[i + 1] - kLowSurrogateBase);
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

} // namespace krelto
