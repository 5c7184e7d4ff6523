/*
 * Copies text into the interface's fixed 8-bit and UTF-16 arrays and reads it back. A cut never
 * splits a character, and the rest of each array is zero-filled.
 */
#include "formats/vst3/abi/Vst3Strings.h"

#include "Units/QvlUnicode.h"

#include <algorithm>
#include <cstring>

namespace krelto::vst3 {

namespace {
constexpr bool IsLeadSurrogate(char16 unit) noexcept {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
} // namespace

void CopyText(std::string_view utf8, char8* dest, size_t capacity) noexcept {
  if (capacity == 0)
    return;
  // Bytes, as the interface takes them; a cut never leaves half a UTF-8 sequence behind.
  size_t size = std::min(utf8.size(), capacity - 1);
  // Backs off while the byte at the cut is a UTF-8 continuation byte. With capacity 4 and the
  // bytes 61 62 E2 82 AC, size starts at 3, where 0x82 continues a sequence, and stops at 2.
  while (size > 0 && size < utf8.size() && (static_cast<uint8_t>(utf8[size]) & 0xC0) == 0x80)
    --size;
  std::memcpy(dest, utf8.data(), size);
  // The whole tail is zeroed, not just one terminator.
  std::memset(dest + size, 0, capacity - size);
}

void CopyText(std::string_view utf8, char16* dest, size_t capacity) {
  if (capacity == 0)
    return;
  const std::u16string wide = Utf8ToUtf16(utf8);
  size_t size = std::min(wide.size(), capacity - 1);
  // A lead surrogate kept as the last unit would lose its trailing half, so it is dropped as well.
  if (size > 0 && size < wide.size() && IsLeadSurrogate(wide[size - 1]))
    --size;
  std::copy_n(wide.data(), size, dest);
  std::fill(dest + size, dest + capacity, char16{0});
}

std::string TextOf(const char8* text, size_t capacity) {
  // With no zero in the array, all capacity characters are taken.
  return std::string(text, std::find(text, text + capacity, '\0'));
}

std::string TextOf(const char16* text, size_t capacity) {
  return Utf16ToUtf8(std::u16string_view(text, std::find(text, text + capacity, u'\0') - text));
}

} // namespace krelto::vst3
