#pragma once
// Clipboard access for edits. Reading may have to wait for another program (X11 selections), so
// the text arrives in a callback, possibly at a later idle.
//
// Thread rules: editor thread only.
#include <functional>
#include <memory>
#include <string>

namespace krelto {

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual void SetText(const std::string& text) = 0;
  // Calls onText with the clipboard's text (empty when none), now or at a later idle; never
  // after the clipboard object is destroyed.
  virtual void RequestText(std::function<void(const std::string&)> onText) = 0;
};

// Keeps the text in the process; forms use it unless their window supplies another.
class TMemoryClipboard : public IClipboard {
 public:
  void SetText(const std::string& text) override { FText = text; }
  void RequestText(std::function<void(const std::string&)> onText) override { onText(FText); }

 private:
  std::string FText;
};

} // namespace krelto
