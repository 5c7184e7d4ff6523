/*
 * On Linux the host already uses UTF-8, so texts are only cut to fit and never converted.
 */
#include "vst/VSTHostText.h"

#include <algorithm>

namespace krelto::vst {

std::string ToHostText(std::string_view Utf8, size_t MaxBytes) {
  size_t n = std::min(Utf8.size(), MaxBytes);
  // Steps back over continuation bytes (10xxxxxx). Example: "é" is 0xC3 0xA9 with MaxBytes 1; byte
  // 1 is a continuation, so n becomes 0 and the result is empty.
  while (n > 0 && n < Utf8.size() && (static_cast<unsigned char>(Utf8[n]) & 0xC0) == 0x80)
    --n; // never leave half a character behind
  return std::string(Utf8.substr(0, n));
}

std::string FromHostText(std::string_view Bytes) {
  return std::string(Bytes);
}

} // namespace krelto::vst
