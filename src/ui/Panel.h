#pragma once
// A rounded panel filled with a colour at an opacity over whatever lies behind it, with an
// optional border. New panels take the active style's panel and border colours.
//
// Thread rules: editor thread only.
#include "ui/Control.h"

#include <cstdint>

namespace krelto {

class TPanel : public TControl {
 public:
  TPanel();
  TColor PanelColor;
  TColor BorderColor;
  uint8_t Alpha = kOpaque;
  double BorderRadius = kDefaultRadius;
  int BorderWidth = 1;
  bool BorderVisible = true;
  // Blend over the parent; otherwise the window colour is laid down first.
  bool Transparent = true;

  void Paint(TCanvas& canvas) override;

  static constexpr uint8_t kOpaque = 255;
  static constexpr double kDefaultRadius = 10;
};

} // namespace krelto
