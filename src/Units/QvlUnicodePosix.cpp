/*
 * Outside Windows the system code page is taken as Windows-1252.
 */
#include "Units/QvlUnicode.h"

namespace krelto {

std::string SystemCodePageToUtf8(std::string_view Bytes) {
  return AnsiToUtf8(Bytes);
}

} // namespace krelto
