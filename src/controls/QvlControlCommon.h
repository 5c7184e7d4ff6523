#pragma once
// What every custom control shares: the before-mouse-down hook, the system colours of the plain
// look (before any skin is applied), the skin's look of a numeric field, and colour darkening in
// the widget layer's colour type.
//
// Thread rules: editor thread only for the hook; the colour functions are safe on any thread.
#include "Units/QvlCommon.h"
#include "ui/Control.h"
#include "ui/Events.h"
#include "ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace krelto {

struct TSkinControls;

// Called at the very start of a control's press handling, for every mouse button; setting
// Continue to false cancels the press. X and Y are client coordinates.
using TQvlBeforeMouseDownEvent = std::function<void(
    TControl& Sender, TMouseButton Button, TShiftState Shift, int X, int Y, bool& Continue)>;

// Runs the hook (when assigned) and returns Continue.
bool CallBeforeMouseDown(const TQvlBeforeMouseDownEvent& hook, TControl& sender,
                         const TMouseEvent& e);

// Colours of the plain look that the style tables have no role for.
inline constexpr TColor kSysWindow = Rgb(255, 255, 255);
inline constexpr TColor kSysWindowText = Rgb(0, 0, 0);
inline constexpr TColor kSysWindowFrame = Rgb(100, 100, 100);
inline constexpr TColor kSysActiveCaption = Rgb(153, 180, 209);
inline constexpr TColor kSysButtonShadow = Rgb(160, 160, 160);
inline constexpr TColor kMoneyGreen = Rgb(192, 220, 192);

// Numeric inputs and sliders under a skin: a one-pixel border and the skin's field colours
// (border, fill, text). Returns the skin's control colours, for what else the control takes from
// them, or nullptr for the plain look, under which nothing changes.
const TSkinControls* ApplyFieldSkin(TControl& control, int& borderWidth, TColor& borderColor,
                                    TColor& fill);

// Stores a new look setting and repaints the control; nothing happens when it is unchanged.
template <class T> void SetAndInvalidate(TControl& control, T& field, const T& value) {
  if (field == value)
    return;
  field = value;
  control.Invalidate();
}

// A new lower or upper bound of a ranged control: the value is pulled inside it, quietly (the
// owner set the bound and knows), and the control repaints.
inline void SetLowerBound(TControl& control, int& bound, float& value, int newBound) {
  if (newBound == bound)
    return;
  bound = newBound;
  if (value < float(newBound))
    value = float(newBound);
  control.Invalidate();
}
inline void SetUpperBound(TControl& control, int& bound, float& value, int newBound) {
  if (newBound == bound)
    return;
  bound = newBound;
  if (value > float(newBound))
    value = float(newBound);
  control.Invalidate();
}

// The wheel moves every control by a step that shows: a notch moves a slider or a dial by
// kWheelRangeShare of its range, a tenth of that with Shift; a control that shows whole numbers
// moves by one. A fine-grained wheel's partial notches move in proportion.
inline constexpr double kWheelRangeShare = 0.01;
inline constexpr double kWheelFineDivisor = 10;
// What a wheel turn moves a control whose notch moves `notchStep`.
inline double WheelTurn(const TMouseEvent& e, double notchStep) {
  const double turn = notchStep * e.WheelDelta / kWheelDelta;
  return e.Shift.Shift() ? turn / kWheelFineDivisor : turn;
}

// DarkenColor of the common helpers for the widget layer's colours; the result is opaque.
TColor DarkenColor(TColor Color, uint8_t Percent) noexcept;

} // namespace krelto
