#pragma once
// Texts between the plugin and its host. Hosts pass names and displays as 8-bit strings in
// buffers of fixed size: UTF-8 on Linux (VSTHostTextPosix.cpp), the system's ANSI code page on
// Windows (VSTHostTextWin32.cpp), where a character the code page lacks takes the system's best
// fit (the minus sign U+2212 becomes "-") or "?".
//
// Thread rules: any thread; the conversions allocate, so the audio thread does not use them.
#include <cstddef>
#include <string>
#include <string_view>

namespace krelto::vst {

// Text in the host's encoding, at most MaxBytes bytes long, cut between whole characters.
std::string ToHostText(std::string_view Utf8, size_t MaxBytes);
// A text the host passed, as UTF-8.
std::string FromHostText(std::string_view Bytes);

} // namespace krelto::vst
