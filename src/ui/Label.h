#pragma once
// A text label: alignment, vertical layout, word wrap, and either sized to its text (AutoSize)
// or fixed.
//
// Thread rules: editor thread only.
#include "ui/Control.h"

namespace krelto {

class TLabel : public TControl {
 public:
  explicit TLabel(std::string caption = {});
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption);
  THorzAlign Alignment() const { return FAlignment; }
  void SetAlignment(THorzAlign alignment);
  TVertAlign Layout() const { return FLayout; }
  void SetLayout(TVertAlign layout);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool wordWrap);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool autoSize);
  // Draw in the style's label colour (default) or in the font's own colour.
  bool UseStyleColor = true;

  void Paint(TCanvas& canvas) override;

 protected:
  void FontChanged() override { AdjustSize(); }

 private:
  void AdjustSize();
  std::string FCaption;
  THorzAlign FAlignment = THorzAlign::Left;
  TVertAlign FLayout = TVertAlign::Top;
  bool FWordWrap = false;
  bool FAutoSize = true;
};

} // namespace krelto
