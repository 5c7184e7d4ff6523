/*
 * Converts between UTF-8 and the Windows wide and ANSI texts. Wide text goes through the portable
 * UTF-16 helpers. ANSI text goes through the code page API, with wide text in between.
 */
#include "Units/QvlWideText.h"

#include "Units/QvlUnicode.h"

#include <windows.h>

#include <climits>

namespace krelto {

std::wstring Utf8ToWide(std::string_view S) {
  const std::u16string units = Utf8ToUtf16(S);
  // wchar_t is 16 bits on Windows, so each UTF-16 unit is copied across unchanged.
  return std::wstring(units.begin(), units.end());
}

std::string WideToUtf8(std::wstring_view S) {
  return Utf16ToUtf8(std::u16string(S.begin(), S.end()));
}

std::string Utf8ToSystemAnsi(std::string_view S) {
  const std::wstring wide = Utf8ToWide(S);
  // The API takes int lengths, so empty or longer input gives an empty result.
  if (wide.empty() || wide.size() > INT_MAX)
    return {};
  // Called without a buffer, the API returns the byte count, and the second call fills a string of
  // that size. Because the length is passed explicitly, no terminator is counted.
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  if (size <= 0)
    return {};
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), result.data(), size,
                      nullptr, nullptr);
  return result;
}

std::string SystemAnsiToUtf8(std::string_view Bytes) {
  if (Bytes.empty() || Bytes.size() > INT_MAX)
    return {};
  const int size =
      MultiByteToWideChar(CP_ACP, 0, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, 0);
  if (size <= 0)
    return {};
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, Bytes.data(), static_cast<int>(Bytes.size()), wide.data(), size);
  return WideToUtf8(wide);
}

} // namespace krelto
