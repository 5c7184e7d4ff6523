#pragma once
// A separator: a one-pixel line along the top row, in a colour chosen by skin when loaded.
//
// Built ahead of the chord editor, whose chord setup page will have one between its octave-range
// and transposition inputs.
//
// Thread rules: editor thread only.
#include "ui/Control.h"

namespace krelto {

class TQvlHorzLine : public TControl {
 public:
  TQvlHorzLine();
  TColor LineColor;

  void Loaded();
  void Paint(TCanvas& canvas) override;

  static constexpr int kDefaultWidth = 100;
  static constexpr int kDefaultHeight = 2;
};

} // namespace krelto
