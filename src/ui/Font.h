#pragma once
// A font request: family name as the windows name it ("Segoe UI", "Tahoma", "Arial"), size in
// pixels (the em height), weight and colour. The private font configuration maps the family
// names to installed fonts.
//
// Thread rules: value type, safe on any thread.
#include "ui/Geometry.h"

#include <string>

namespace krelto {

inline constexpr double kScreenDpi = 96.0;
inline constexpr double kPointsPerInch = 72.0;

struct TFont {
  std::string Family = "Tahoma";
  int PixelSize = 11;
  bool Bold = false;
  TColor Color = kBlack;
  friend bool operator==(const TFont&, const TFont&) = default;
};

inline TFont MakeFont(std::string family, int pixelSize, bool bold = false, TColor color = kBlack) {
  return TFont{std::move(family), pixelSize, bold, color};
}
// Sizes given in points refer to a 96 dpi screen.
inline int PointsToPixels(double points) {
  return static_cast<int>(points * kScreenDpi / kPointsPerInch + 0.5);
}

} // namespace krelto
