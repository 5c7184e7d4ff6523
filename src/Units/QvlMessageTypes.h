#pragma once
// The kinds and buttons of a message to the user, shared by the module that reports messages and
// the widget layer that shows them, so a message crosses from one to the other unchanged.
//
// Thread rules: plain values; any thread.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace krelto {

enum class TMessageKind : uint8_t { Warning, Error, Information, Confirmation, Custom };

// In display order, left to right.
enum class TMessageButton : uint8_t {
  Yes,
  No,
  OK,
  Cancel,
  Abort,
  Retry,
  Ignore,
  All,
  NoToAll,
  YesToAll,
  Help,
  Close
};

class TMessageButtons {
 public:
  constexpr TMessageButtons() = default;
  constexpr TMessageButtons(std::initializer_list<TMessageButton> buttons) {
    for (TMessageButton b : buttons)
      FBits |= Bit(b);
  }
  constexpr bool Has(TMessageButton button) const { return (FBits & Bit(button)) != 0; }
  constexpr bool operator==(const TMessageButtons&) const = default;
  // One bit per TMessageButton, as messages carry them between processes.
  constexpr uint16_t Bits() const { return FBits; }
  static constexpr TMessageButtons FromBits(uint16_t bits) {
    TMessageButtons buttons;
    buttons.FBits = bits;
    return buttons;
  }

 private:
  static constexpr uint16_t Bit(TMessageButton button) {
    return static_cast<uint16_t>(1u << static_cast<unsigned>(button));
  }
  uint16_t FBits = 0;
};

// The action, two line breaks and the failure's own message in double quotes:
// FailureText("Error loading preset.", "x") is "Error loading preset.\r\n\r\n\"x\"".
inline std::string FailureText(std::string_view action, std::string_view message) {
  std::string text(action);
  text += "\r\n\r\n\"";
  text += message;
  text += '"';
  return text;
}

} // namespace krelto
