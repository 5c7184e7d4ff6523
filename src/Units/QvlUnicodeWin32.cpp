/*
 * On Windows the bytes are read in the system's ANSI code page.
 */
#include "Units/QvlUnicode.h"

#include "Units/QvlWideText.h"

namespace krelto {

std::string SystemCodePageToUtf8(std::string_view Bytes) {
  return SystemAnsiToUtf8(Bytes);
}

} // namespace krelto
