#pragma once
// Windows' own texts: UTF-16 in wchar_t for the system calls, and the ANSI code page that
// narrow-text hosts and old files use. Only Windows code includes this header.
//
// Thread rules: any thread; the conversions allocate, so the audio thread does not use them.
#include <string>
#include <string_view>

namespace krelto {

std::wstring Utf8ToWide(std::string_view S);
// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(std::wstring_view S);

// The system's ANSI code page (what the C runtime and narrow system calls assume). A character
// the code page cannot hold gets the system's best fit (the minus sign becomes "-") or "?".
std::string Utf8ToSystemAnsi(std::string_view S);
std::string SystemAnsiToUtf8(std::string_view Bytes);

} // namespace krelto
