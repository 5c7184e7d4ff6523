#include "controls/QvlHorzLine.h"

#include "controls/QvlControlCommon.h"

namespace krelto {

namespace {
// Carbon, Amakrits, Light, Luna, Smokey Quartz Kamri.
constexpr TColor kLineColors[kSkinCount] = {Rgb(81, 81, 81), Rgb(97, 97, 97), Rgb(198, 198, 198),
                                            Rgb(240, 240, 240), Rgb(240, 240, 240)};
} // namespace

TQvlHorzLine::TQvlHorzLine() : LineColor(kSysButtonShadow) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

void TQvlHorzLine::Loaded() {
  const int row = SkinRow(ActiveSkin());
  LineColor = row >= 0 ? kLineColors[row] : kSysButtonShadow;
  Invalidate();
}

void TQvlHorzLine::Paint(TCanvas& canvas) {
  TControl::Paint(canvas);
  canvas.FillRect({0, 0, Width(), 1}, LineColor);
}

} // namespace krelto
