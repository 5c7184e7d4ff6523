#include "ui/win32/Win32Clipboard.h"

#include "Units/QvlWideText.h"

#include <windows.h>

#include <cstring>

namespace krelto {

namespace {
// Another program may hold the clipboard for a moment; it is asked again a few times.
constexpr int kOpenAttempts = 5;

bool OpenFor(void* window) {
  for (int i = 0; i < kOpenAttempts; ++i)
    if (OpenClipboard(static_cast<HWND>(window)))
      return true;
  return false;
}
} // namespace

TWin32Clipboard::TWin32Clipboard(void* window) : FWindow(window) {}

void TWin32Clipboard::SetText(const std::string& text) {
  const std::wstring wide = Utf8ToWide(text);
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr)
    return;
  if (void* data = GlobalLock(memory)) {
    std::memcpy(data, wide.c_str(), bytes);
    GlobalUnlock(memory);
  }
  if (!OpenFor(FWindow)) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
    GlobalFree(memory); // the clipboard owns it only when it took it
  CloseClipboard();
}

void TWin32Clipboard::RequestText(std::function<void(const std::string&)> onText) {
  std::string text;
  if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenFor(FWindow)) {
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* data = static_cast<const wchar_t*>(GlobalLock(memory))) {
        // Bounded by the block's size: a program may have put text there without its end mark.
        const size_t units = GlobalSize(memory) / sizeof(wchar_t);
        text = WideToUtf8(std::wstring_view(data, wcsnlen(data, units)));
        GlobalUnlock(memory);
      }
    }
    CloseClipboard();
  }
  onText(text);
}

} // namespace krelto
