#pragma once
// UTF-16 view of the program's UTF-8 texts for controls that count in UTF-16 code units.
//
// Thread rules: any thread.
#include "Units/QvlUnicode.h"

namespace krelto {

inline bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace krelto
