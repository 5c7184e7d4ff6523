/*
 * Draws a caption and keeps the label sized to it. Changes to the caption, wrap mode, auto-size
 * flag or font all re-measure the text, and painting picks the style colour unless UseStyleColor
 * is off.
 */
#include "ui/Label.h"

#include "ui/Styles.h"
#include "ui/TextMetrics.h"

namespace krelto {

TLabel::TLabel(std::string caption) : FCaption(std::move(caption)) {
  AdjustSize();
}

void TLabel::SetCaption(std::string caption) {
  // An unchanged caption skips the re-measure and the repaint.
  if (caption == FCaption)
    return;
  FCaption = std::move(caption);
  AdjustSize();
  Invalidate();
}

void TLabel::SetAlignment(THorzAlign alignment) {
  FAlignment = alignment;
  Invalidate();
}

void TLabel::SetLayout(TVertAlign layout) {
  FLayout = layout;
  Invalidate();
}

void TLabel::SetWordWrap(bool wordWrap) {
  FWordWrap = wordWrap;
  AdjustSize();
  Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
  FAutoSize = autoSize;
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!FAutoSize)
    return;
  // An auto-sized label keeps its width when it wraps, and grows downwards.
  const TSize size =
      MeasureText(Font(), FCaption.empty() ? std::string(" ") : FCaption, FWordWrap ? Width() : 0);
  // An empty caption is measured as one space, so the label keeps one line's height while its
  // width drops to 0. With wrapping, the current width is the wrap limit and stays as it is.
  SetSize(FWordWrap ? Width() : (FCaption.empty() ? 0 : size.Width), size.Height);
}

void TLabel::Paint(TCanvas& canvas) {
  TFont font = Font();
  // A control that is disabled anywhere up its tree takes the disabled button text colour.
  if (UseStyleColor)
    font.Color = IsEnabledInTree() ? StyleColor(TStyleColor::LabelText)
                                   : StyleColor(TStyleColor::ButtonTextDisabled);
  canvas.DrawText(FCaption, ClientRect(), font, {FAlignment, FLayout, FWordWrap, false});
  TControl::Paint(canvas);
}

} // namespace krelto
