/*
 * Paints a panel: an optional window-colour base, then the panel colour at Alpha in a rounded
 * rect, then the border, then the child controls on top.
 */
#include "ui/Panel.h"

#include "ui/Styles.h"

namespace krelto {

TPanel::TPanel()
    : PanelColor(StyleColor(TStyleColor::Panel)),
      BorderColor(StyleColor(TStyleColor::HintGradientBase)) {}

void TPanel::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  if (!Transparent)
    canvas.FillRect(r, StyleColor(TStyleColor::Window));
  canvas.FillRoundRect(r, BorderRadius, PanelColor.WithAlpha(Alpha));
  // A width of zero or less draws no border.
  if (BorderVisible && BorderWidth > 0)
    canvas.StrokeRoundRect(r, BorderRadius, BorderColor, BorderWidth);
  TControl::Paint(canvas);
}

} // namespace krelto
