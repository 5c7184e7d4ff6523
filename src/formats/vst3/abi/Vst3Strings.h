#pragma once
// Texts in the fixed arrays of the interface: 8-bit names (class and factory descriptions) and
// UTF-16 ones (String128 and the wide class descriptions), always zero-terminated, cut where
// they would overflow without splitting a character.
//
// Thread rules: any thread; the UTF-16 conversions allocate, so the audio thread does not use
// them.
#include "formats/vst3/abi/Vst3Types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace krelto::vst3 {

void CopyText(std::string_view utf8, char8* dest, size_t capacity) noexcept;
void CopyText(std::string_view utf8, char16* dest, size_t capacity);
// The text up to its terminator or the array's end.
std::string TextOf(const char8* text, size_t capacity);
std::string TextOf(const char16* text, size_t capacity);

template <size_t N> void CopyText(std::string_view utf8, char8 (&dest)[N]) noexcept {
  CopyText(utf8, dest, N);
}
template <size_t N> void CopyText(std::string_view utf8, char16 (&dest)[N]) {
  CopyText(utf8, dest, N);
}
template <class C, size_t N> std::string TextOf(const C (&text)[N]) {
  return TextOf(text, N);
}

} // namespace krelto::vst3
