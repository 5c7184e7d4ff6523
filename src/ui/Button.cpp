/*
 * Paints and drives push buttons. The face and text colours are picked in the order disabled,
 * pressed, hot, normal, and the face helpers are shared with other button kinds. Mouse down, move
 * and up track whether the left button is held and whether the pointer is still inside, so the
 * face looks pressed only while both hold. Enter or Space clicks the button. Click fires OnClick,
 * then, if the button still exists and has a modal result, closes the overlay it lives in with
 * that result.
 */
#include "ui/Button.h"

#include "ui/Overlay.h"
#include "ui/Styles.h"

namespace krelto {

void PaintButtonFace(TCanvas& canvas, const TRect& r, bool enabled, bool down, bool hot,
                     bool framed) {
  // Disabled wins over pressed and pressed over hot, so a disabled button under a held pointer
  // still shows the disabled face.
  const TColor face = !enabled ? StyleColor(TStyleColor::ButtonFaceDisabled)
                      : down   ? StyleColor(TStyleColor::ButtonFacePressed)
                      : hot    ? StyleColor(TStyleColor::ButtonFaceHot)
                               : StyleColor(TStyleColor::ButtonFace);
  canvas.FillRoundRect(r, TButton::kCornerRadius, face);
  canvas.StrokeRoundRect(r, TButton::kCornerRadius,
                         framed ? StyleColor(TStyleColor::FocusFrame)
                                : StyleColor(TStyleColor::ButtonBorder));
}

TColor ButtonTextColor(bool enabled, bool down, bool hot) {
  return !enabled ? StyleColor(TStyleColor::ButtonTextDisabled)
         : down   ? StyleColor(TStyleColor::ButtonTextPressed)
         : hot    ? StyleColor(TStyleColor::ButtonTextHot)
                  : StyleColor(TStyleColor::ButtonTextNormal);
}

TButton::TButton(std::string caption) : FCaption(std::move(caption)) {
  TabStop = true;
}

void TButton::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  Invalidate();
}

void TButton::Paint(TCanvas& canvas) {
  const bool enabled = IsEnabledInTree();
  const bool down = FPressed && FInside;
  // The frame is drawn for the focused button, and for a default button only while it is enabled.
  PaintButtonFace(canvas, ClientRect(), enabled, down, FHot, Focused() || (Default && enabled));
  TFont font = Font();
  font.Color = ButtonTextColor(enabled, down, FHot);
  // While pressed, the caption moves one pixel right and down so the face looks pushed in.
  canvas.DrawText(FCaption, ClientRect().Offset(down ? 1 : 0, down ? 1 : 0), font,
                  {THorzAlign::Center, TVertAlign::Center});
}

void TButton::MouseDown(const TMouseEvent& e) {
  if (e.Button == TMouseButton::Left) {
    FPressed = true;
    FInside = true;
    Invalidate();
  }
  TControl::MouseDown(e);
}

void TButton::MouseUp(const TMouseEvent& e) {
  // Only a press that began on this button is ended here; a release elsewhere leaves the face
  // alone.
  if (e.Button == TMouseButton::Left && FPressed) {
    FPressed = false;
    Invalidate();
  }
  TControl::MouseUp(e);
}

void TButton::MouseMove(const TMouseEvent& e) {
  const bool inside = HitTest(e.Pos);
  // Only during a press: leaving and re-entering repaints, so the face pops up while the pointer
  // is outside.
  if (FPressed && inside != FInside) {
    FInside = inside;
    Invalidate();
  }
  TControl::MouseMove(e);
}

void TButton::MouseEnter() {
  FHot = true;
  Invalidate();
  TControl::MouseEnter();
}

void TButton::MouseLeave() {
  FHot = false;
  Invalidate();
  TControl::MouseLeave();
}

bool TButton::KeyDown(const TKeyEvent& e) {
  if (e.Key == TKey::Enter || e.Key == TKey::Space) {
    Click();
    return true;
  }
  return false;
}

void TButton::Click() {
  // Taken before OnClick runs: if a handler destroys the button, self.Get() returns null and
  // ModalResult is never read from freed memory.
  TControlRef self = Ref();
  TControl::Click();
  // A zero modal result closes nothing, and a button in the form's own tree has no overlay to
  // close.
  if (self.Get() && ModalResult != 0)
    if (TOverlay* overlay = OwnerOverlay())
      overlay->Close(ModalResult);
}

} // namespace krelto
