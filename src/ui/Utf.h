#pragma once
// UTF-8 / UTF-16 conversion for controls that count text in UTF-16 code units. Invalid UTF-8
// bytes become U+FFFD.
//
// Thread rules: any thread.
#include <string>

namespace krelto {

std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);
inline bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace krelto
