#include "controls/QvlControlCommon.h"

namespace krelto {

bool CallBeforeMouseDown(const TQvlBeforeMouseDownEvent& hook, TControl& sender,
                         const TMouseEvent& e) {
  bool Continue = true;
  if (hook)
    hook(sender, e.Button, e.Shift, e.Pos.X, e.Pos.Y, Continue);
  return Continue;
}

TColor DarkenColor(TColor Color, uint8_t Percent) noexcept {
  const TColorRef dark = DarkenColor(MakeColor(Color.R, Color.G, Color.B), Percent);
  return Rgb(ColorRed(dark), ColorGreen(dark), ColorBlue(dark));
}

} // namespace krelto
