/*
 * Rebuilds the program's arguments as UTF-8 from the wide Windows command line, keeping the narrow
 * argv when the two splits disagree on the count.
 */
#include "tools/ToolCommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include <climits>
#include <cwchar>

namespace krelto::tools {

namespace {
std::string Utf8(const wchar_t* text) {
  const size_t length = std::wcslen(text);
  if (length == 0 || length > INT_MAX)
    return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  // The first call only measures. Passing the length rather than -1 keeps a terminating null out
  // of the result.
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), size, nullptr,
                      nullptr);
  return result;
}
} // namespace

TUtf8Arguments::TUtf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr && count == argc) {
    for (int i = 0; i < count; ++i)
      FText.push_back(Utf8(wide[i]));
  } else {
    FText.assign(argv, argv + argc); // the runtime split differently: keep what it gave
  }
  LocalFree(wide);
  // Pointers are taken only after FText is complete, because growing the vector could move the
  // strings they point into.
  for (const std::string& text : FText)
    FValues.push_back(text.c_str());
  FValues.push_back(nullptr);
}

} // namespace krelto::tools
