#pragma once
// Text encodings. The whole program keeps text as UTF-8 in std::string; the places where
// lengths and positions are counted as the user-visible format counts them (UTF-16 code units:
// chord IDs, padding widths, 1-based character positions) go through the helpers below.
// Preset texts and the host's parameter displays are 8-bit Windows-1252, hence the code page
// helpers.
//
// Malformed UTF-8 is never rejected: every byte that does not start a valid sequence reads as
// U+FFFD and counts as one code point, so lengths and cuts stay defined for any input.
//
// Thread rules: any thread; nothing here keeps state. The conversions allocate, so the audio
// thread does not use them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace krelto {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// One decoded code point and the number of bytes it took (at least 1 for non-empty input).
struct TUtf8Char {
  char32_t CodePoint;
  size_t Size;
};
TUtf8Char DecodeUtf8(std::string_view S, size_t Pos) noexcept;
void AppendUtf8(std::string& Dest, char32_t CodePoint);

// True when every byte belongs to a well-formed sequence (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view S) noexcept;

// UTF-16 code units the text would take: code points above U+FFFF count twice.
int Utf16Length(std::string_view S) noexcept;

// Byte offset of the first code point that starts at or after `Units` UTF-16 units. With
// RoundUp false the offset never passes `Units` (a surrogate pair straddling the limit is left
// out); with RoundUp true it moves past such a pair. Units <= 0 gives 0; past the end, S.size().
size_t Utf16UnitsToBytes(std::string_view S, int Units, bool RoundUp) noexcept;

// The longest prefix of at most `Units` UTF-16 units; never splits a code point.
std::string Utf16Left(std::string_view S, int Units);

std::u16string Utf8ToUtf16(std::string_view S);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view S);

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined (81, 8D, 8F, 90,
// 9D) map to the code points of the same value, as the Windows conversion does.
std::string AnsiToUtf8(std::string_view Bytes);
// UTF-8 to Windows-1252; each code point the code page cannot hold becomes one '?'.
std::string Utf8ToAnsi(std::string_view S);

// The system's 8-bit code page, which the 8-bit texts of preset files are in: on Windows the ANSI
// code page (QvlUnicodeWin32.cpp); elsewhere Windows-1252, the code page of the Western Windows
// systems such presets come from (QvlUnicodePosix.cpp).
std::string SystemCodePageToUtf8(std::string_view Bytes);

} // namespace krelto
