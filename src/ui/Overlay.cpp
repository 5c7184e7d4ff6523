/*
 * Implements the overlay base and the dialog frame. Close marks an overlay as closing once, then
 * hands it to its form's CloseOverlay. TDialog surrounds a client control with a one-pixel border
 * and an optional caption bar, and paints them. It follows the close box's hot and pressed state
 * across mouse events, so a left press and release both inside the box close the dialog with
 * mrCancel. ShowOverlayCentred places an overlay over the form, attaches the result callback and
 * pushes the overlay onto the form.
 */
#include "ui/Overlay.h"

#include "ui/Form.h"
#include "ui/Styles.h"

namespace krelto {

namespace {
constexpr int kCloseBoxSize = 18;
constexpr int kCloseBoxMargin = 3;
constexpr int kCloseGlyphInset = 5;
constexpr int kCaptionTextIndent = 8;
constexpr int kCaptionFontPx = 12;
} // namespace

void TOverlay::Close(int result) {
  // Nothing happens on a second call or while no form owns the overlay. FClosing is set before
  // handing off, so a call made while the form is closing it is ignored.
  if (FClosing || !Form())
    return;
  FClosing = true;
  Form()->CloseOverlay(*this, result);
}

bool TOverlay::MouseDownOutside(TPoint, TMouseButton, TShiftState) {
  return false;
}

TControl* TOverlay::InitialFocus() {
  auto order = TForm::TabOrder(*this);
  return order.empty() ? nullptr : order.front();
}

TDialog::TDialog(std::string caption, int clientWidth, int clientHeight, bool captionBar,
                 bool closeBox)
    : TOverlay(TOverlayKind::Dialog), FCaption(std::move(caption)), FCaptionBar(captionBar),
      FCloseBox(captionBar && closeBox) {
  // The client sits below the caption bar, or inside the border when there is none: a 200x100
  // client with a caption bar gives a 202x125 dialog with the client at (1,24).
  const int top = captionBar ? kCaptionHeight : kBorder;
  SetSize(clientWidth + 2 * kBorder, clientHeight + top + kBorder);
  FClient = &Add<TControl>();
  FClient->SetBounds(kBorder, top, clientWidth, clientHeight);
}

void TDialog::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  Invalidate();
}

TRect TDialog::CloseBoxRect() const {
  if (!FCloseBox)
    return {};
  // Right-aligned inside border and margin and centred in the caption: with Width 202 the box
  // starts at x 180, y 3. It is an empty rect when there is no close box.
  return {Width() - kBorder - kCloseBoxMargin - kCloseBoxSize, (kCaptionHeight - kCloseBoxSize) / 2,
          kCloseBoxSize, kCloseBoxSize};
}

TControl* TDialog::InitialFocus() {
  // ActiveControl wins only while it can take focus; otherwise the first tab stop is used.
  if (ActiveControl && ActiveControl->CanFocus())
    return ActiveControl;
  return TOverlay::InitialFocus();
}

void TDialog::Paint(TCanvas& canvas) {
  canvas.FillRect(ClientRect(), StyleColor(TStyleColor::DialogBackground));
  if (FCaptionBar) {
    const TColor text = StyleColor(TStyleColor::DialogCaptionText);
    canvas.FillRect({0, 0, Width(), kCaptionHeight}, StyleColor(TStyleColor::DialogCaption));
    // The caption's text rect always leaves room for the close box, even when the dialog has none.
    canvas.DrawText(
        FCaption,
        {kCaptionTextIndent, 0, Width() - 2 * kCaptionTextIndent - kCloseBoxSize, kCaptionHeight},
        MakeFont("Segoe UI", kCaptionFontPx, true, text),
        {THorzAlign::Left, TVertAlign::Center, false, true});
    if (FCloseBox) {
      const TRect box = CloseBoxRect();
      if (FCloseHot || FClosePressed)
        canvas.FillRoundRect(box, 2,
                             FClosePressed ? StyleColor(TStyleColor::ButtonFacePressed)
                                           : text.WithAlpha(40));
      const TRect g = box.Inflate(-kCloseGlyphInset);
      canvas.Line(g.Left, g.Top, g.Right() - 1, g.Bottom() - 1, text, 1.5);
      canvas.Line(g.Left, g.Bottom() - 1, g.Right() - 1, g.Top, text, 1.5);
    }
  }
  canvas.StrokeRect(ClientRect(), StyleColor(TStyleColor::Border));
}

void TDialog::MouseDown(const TMouseEvent& e) {
  // A press only arms the box; closing waits for the release.
  if (e.Button == TMouseButton::Left && CloseBoxRect().Contains(e.Pos)) {
    FClosePressed = true;
    Invalidate();
  }
  TOverlay::MouseDown(e);
}

void TDialog::MouseUp(const TMouseEvent& e) {
  if (FClosePressed && e.Button == TMouseButton::Left) {
    FClosePressed = false;
    Invalidate();
    // The release must also be inside the box. A release elsewhere only disarms it and passes on
    // to the base handler.
    if (CloseBoxRect().Contains(e.Pos)) {
      Close(mrCancel);
      return;
    }
  }
  TOverlay::MouseUp(e);
}

void TDialog::MouseMove(const TMouseEvent& e) {
  // Only the close box is repainted, and only when its hot state changes.
  const bool hot = CloseBoxRect().Contains(e.Pos);
  if (hot != FCloseHot) {
    FCloseHot = hot;
    InvalidateRect(CloseBoxRect());
  }
  TOverlay::MouseMove(e);
}

void TDialog::MouseLeave() {
  if (FCloseHot) {
    FCloseHot = false;
    InvalidateRect(CloseBoxRect());
  }
  TOverlay::MouseLeave();
}

TOverlay& ShowOverlayCentred(TForm& form, std::unique_ptr<TOverlay> dialog,
                             std::function<void(int)> onResult) {
  // Integer division truncates toward zero, the placement rule for dialogs over their owner.
  dialog->SetPos((form.Width() - dialog->Width()) / 2, (form.Height() - dialog->Height()) / 2);
  // This replaces any callback the overlay already held.
  dialog->OnClose = std::move(onResult);
  return form.PushOverlay(std::move(dialog));
}

} // namespace krelto
