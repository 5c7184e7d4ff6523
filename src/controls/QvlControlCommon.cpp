/*
 * Glue shared by the custom controls: the before-mouse-down hook call, the skinned look of numeric
 * fields, and colour darkening converted between the two colour types.
 */
#include "controls/QvlControlCommon.h"

#include "ui/Styles.h"

namespace krelto {

// Continue starts true, so with no hook assigned every press goes ahead.
bool CallBeforeMouseDown(const TQvlBeforeMouseDownEvent& hook, TControl& sender,
                         const TMouseEvent& e) {
  bool Continue = true;
  if (hook)
    hook(sender, e.Button, e.Shift, e.Pos.X, e.Pos.Y, Continue);
  return Continue;
}

// Under the plain look the outputs and the font are left untouched.
const TSkinControls* ApplyFieldSkin(TControl& control, int& borderWidth, TColor& borderColor,
                                    TColor& fill) {
  const TSkinControls* skin = ActiveStyle().Controls;
  if (!skin)
    return nullptr;
  borderWidth = 1;
  borderColor = skin->FieldBorder;
  fill = skin->Field;
  // The font is copied, recoloured and set back.
  TFont font = control.Font();
  font.Color = skin->FieldText;
  control.SetFont(font);
  return skin;
}

TColor DarkenColor(TColor Color, uint8_t Percent) noexcept {
  // The darkening runs on the common helpers' colour reference and is rebuilt from its three
  // channels.
  const TColorRef dark = DarkenColor(MakeColor(Color.R, Color.G, Color.B), Percent);
  return Rgb(ColorRed(dark), ColorGreen(dark), ColorBlue(dark));
}

} // namespace krelto
