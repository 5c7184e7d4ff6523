#pragma once
// The Windows clipboard as Unicode text. Windows hands the text over at once, so a request is
// answered before it returns.
//
// Thread rules: editor thread only (the clipboard is opened for the editor's window).
#include "ui/Clipboard.h"

namespace krelto {

class TWin32Clipboard : public IClipboard {
 public:
  explicit TWin32Clipboard(void* window); // the HWND that opens the clipboard
  void SetText(const std::string& text) override;
  void RequestText(std::function<void(const std::string&)> onText) override;

 private:
  void* FWindow;
};

} // namespace krelto
