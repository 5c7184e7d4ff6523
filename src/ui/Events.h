#pragma once
// Typed input events. Modifier and button state is the state as of the event, not the live state
// of the hardware.
//
// Thread rules: value types, safe on any thread.
#include "ui/Geometry.h"

#include <string>

namespace krelto {

enum class TMouseButton { None, Left, Right, Middle };

enum class TShiftKey : unsigned {
  Shift = 1u << 0,
  Alt = 1u << 1,
  Ctrl = 1u << 2,
  Left = 1u << 3,
  Right = 1u << 4,
  Middle = 1u << 5,
  Double = 1u << 6,
};

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(TShiftKey key) : FBits(unsigned(key)) {}
  constexpr bool Has(TShiftKey key) const { return (FBits & unsigned(key)) != 0; }
  constexpr TShiftState With(TShiftKey key) const { return FromBits(FBits | unsigned(key)); }
  constexpr TShiftState Without(TShiftKey key) const { return FromBits(FBits & ~unsigned(key)); }
  constexpr TShiftState operator|(TShiftState o) const { return FromBits(FBits | o.FBits); }
  constexpr unsigned Bits() const { return FBits; }
  constexpr bool Shift() const { return Has(TShiftKey::Shift); }
  constexpr bool Ctrl() const { return Has(TShiftKey::Ctrl); }
  constexpr bool Alt() const { return Has(TShiftKey::Alt); }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;
  static constexpr TShiftState FromBits(unsigned bits) {
    TShiftState s;
    s.FBits = bits;
    return s;
  }

 private:
  unsigned FBits = 0;
};

constexpr TShiftState operator|(TShiftKey a, TShiftKey b) {
  return TShiftState(a) | b;
}

// The pointer shapes the window system is asked to show over a form.
enum class TCursor { Default, VerticalResize, IBeam };

// Wheel delta of one notch, as windows report it.
inline constexpr int kWheelDelta = 120;

struct TMouseEvent {
  TPoint Pos; // in the receiving control's client coordinates
  TMouseButton Button = TMouseButton::None;
  TShiftState Shift;
  int WheelDelta = 0; // multiples of kWheelDelta, positive away from the user
};

// Virtual key codes; letters and digits are their upper-case ASCII codes.
enum class TKey : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Enter = 13,
  Shift = 16,
  Control = 17,
  Alt = 18,
  Escape = 27,
  Space = 32,
  PageUp = 33,
  PageDown = 34,
  End = 35,
  Home = 36,
  Left = 37,
  Up = 38,
  Right = 39,
  Down = 40,
  Insert = 45,
  Delete = 46,
  A = 'A',
  C = 'C',
  V = 'V',
  X = 'X',
  Apps = 93, // the context-menu key
  F10 = 121,
};

struct TKeyEvent {
  TKey Key = TKey::None;
  TShiftState Shift;
};

} // namespace krelto
