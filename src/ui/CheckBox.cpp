/*
 * A check box with a rounded box at the left, vertically centred, a tick mark when checked, and
 * the caption in the rest of the width. Every state change goes through SetChecked. It ignores a
 * repeat of the current state; otherwise it repaints and, when asked, fires OnClick through the
 * base Click. A mouse click and Space both toggle through it, and hovering only changes the border
 * colour.
 */
#include "ui/CheckBox.h"

#include "ui/Styles.h"

namespace krelto {

namespace {
constexpr int kCaptionGap = 6;
constexpr int kBoxRadius = 2;
} // namespace

TCheckBox::TCheckBox(std::string caption) : FCaption(std::move(caption)) {
  TabStop = true;
}

void TCheckBox::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  Invalidate();
}

void TCheckBox::SetChecked(bool checked, bool notify) {
  // Setting the current state again fires nothing, so a handler may call SetChecked without
  // starting a loop.
  if (checked == FChecked)
    return;
  FChecked = checked;
  Invalidate();
  // This calls the base directly; calling this class's Click would toggle the state a second time.
  if (notify)
    TControl::Click();
}

void TCheckBox::Click() {
  // notify defaults to true, so a user toggle reaches OnClick.
  SetChecked(!FChecked);
}

bool TCheckBox::KeyDown(const TKeyEvent& e) {
  if (e.Key != TKey::Space)
    return false;
  Click();
  return true;
}

void TCheckBox::MouseEnter() {
  FHot = true;
  Invalidate();
  TControl::MouseEnter();
}

void TCheckBox::MouseLeave() {
  FHot = false;
  Invalidate();
  TControl::MouseLeave();
}

void TCheckBox::Paint(TCanvas& canvas) {
  const bool enabled = IsEnabledInTree();
  // For example, with a height of 20 the box top is (20 - 14) / 2 = 3.
  const TRect box{1, (Height() - kBoxSize) / 2, kBoxSize, kBoxSize};
  canvas.FillRoundRect(box, kBoxRadius,
                       FChecked && enabled ? StyleColor(TStyleColor::Selection)
                                           : StyleColor(TStyleColor::CheckBoxFace));
  canvas.StrokeRoundRect(box, kBoxRadius,
                         Focused() || FHot ? StyleColor(TStyleColor::FocusFrame)
                                           : StyleColor(TStyleColor::CheckBoxBorder));
  if (FChecked) {
    const TColor mark = enabled ? StyleColor(TStyleColor::SelectionText)
                                : StyleColor(TStyleColor::ButtonTextDisabled);
    const int x = box.Left, y = box.Top;
    // The tick's points lie inside the 14-pixel box, drawn with a 2-pixel pen.
    canvas.Polyline({{x + 3, y + 7}, {x + 6, y + 10}, {x + 11, y + 4}}, mark, 2);
  }
  if (!FCaption.empty()) {
    TFont font = Font();
    font.Color =
        enabled ? StyleColor(TStyleColor::LabelText) : StyleColor(TStyleColor::ButtonTextDisabled);
    // The caption takes whatever width is left after the box and a 6-pixel gap, centred vertically
    // over the full height.
    canvas.DrawText(FCaption,
                    {box.Right() + kCaptionGap, 0, Width() - box.Right() - kCaptionGap, Height()},
                    font, {THorzAlign::Left, TVertAlign::Center});
  }
}

} // namespace krelto
