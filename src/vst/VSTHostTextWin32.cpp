#include "vst/VSTHostText.h"

#include "Units/QvlWideText.h"

namespace krelto::vst {

std::string ToHostText(std::string_view Utf8, size_t MaxBytes) {
  // One character may take one or two bytes in the code page: drop whole characters from the
  // end until the rest fits (host texts are a few dozen characters).
  std::string text = Utf8ToSystemAnsi(Utf8);
  while (text.size() > MaxBytes && !Utf8.empty()) {
    size_t last = Utf8.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(Utf8[last]) & 0xC0) == 0x80)
      --last;
    Utf8 = Utf8.substr(0, last);
    text = Utf8ToSystemAnsi(Utf8);
  }
  return text;
}

std::string FromHostText(std::string_view Bytes) {
  return SystemAnsiToUtf8(Bytes);
}

} // namespace krelto::vst
