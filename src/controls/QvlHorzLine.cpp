/*
 * Paints the inherited background, then a one-pixel LineColor line across the top row; Loaded()
 * takes that colour from the active skin, or the button-shadow default when there is none.
 */
#include "controls/QvlHorzLine.h"

#include "controls/QvlControlCommon.h"
#include "ui/Styles.h"

namespace krelto {

TQvlHorzLine::TQvlHorzLine() : LineColor(kSysButtonShadow) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

void TQvlHorzLine::Loaded() {
  const TSkinControls* skin = ActiveStyle().Controls;
  LineColor = skin ? skin->Line : kSysButtonShadow;
  Invalidate();
}

void TQvlHorzLine::Paint(TCanvas& canvas) {
  TControl::Paint(canvas);
  canvas.FillRect({0, 0, Width(), 1}, LineColor);
}

} // namespace krelto
