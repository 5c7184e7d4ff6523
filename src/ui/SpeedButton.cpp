/*
 * Draws and drives a toolbar button whose face shows down while it is checked, while a left press
 * stays over it, or while its drop-down menu is open. The mouse handlers keep the press, inside
 * and hot flags and invalidate on each change, and Paint reads them with FDown to pick the face,
 * the text colour and the glyph. A left press on a button with a menu opens the menu instead of
 * clicking. Otherwise Click updates the group state before the base click runs. Group exclusivity
 * lives in SetDown, which lifts same-index siblings under the same parent.
 */
#include "ui/SpeedButton.h"

#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/PopupMenu.h"
#include "ui/Styles.h"

namespace krelto {

namespace {
constexpr int kGlyphSpacing = 4;
} // namespace

TSpeedButton::TSpeedButton(std::string caption) : FCaption(std::move(caption)) {}

void TSpeedButton::SetCaption(std::string caption) {
  if (caption == FCaption)
    return;
  FCaption = std::move(caption);
  Invalidate();
}

void TSpeedButton::SetDown(bool down) {
  if (down == FDown)
    return;
  FDown = down;
  Invalidate();
  // Lifting a sibling calls its SetDown(false), which only repaints. The recursion stops there
  // because only a true value walks the siblings. Putting a button up never changes the others.
  if (down && GroupIndex != 0 && Parent())
    for (auto& sibling : Parent()->Children())
      if (auto* b = dynamic_cast<TSpeedButton*>(sibling.get());
          b && b != this && b->GroupIndex == GroupIndex)
        b->SetDown(false);
}

void TSpeedButton::Paint(TCanvas& canvas) {
  const bool enabled = IsEnabledInTree();
  const bool menuOpen = DropDownMenu && DropDownMenu->IsOpen();
  // FPressed && FInside lets a press that drags off the button draw it up, and down again on
  // return, without ending the press.
  const bool down = FDown || (FPressed && FInside) || menuOpen;
  PaintButtonFace(canvas, ClientRect(), enabled, down, FHot, Focused());
  TRect content = ClientRect();
  const TColor text = ButtonTextColor(enabled, down, FHot);
  if (DropDownMenu && DropDownArrow) {
    // The arrow strip takes kArrowWidth pixels off the right, so the glyph and caption centre in
    // what remains.
    content.Width -= kArrowWidth;
    const int ax = content.Right() + kArrowWidth / 2 - 1, ay = Height() / 2;
    canvas.FillPolygon({{ax - 4, ay - 2}, {ax + 4, ay - 2}, {ax, ay + 2}}, text);
  }
  const std::shared_ptr<const TImage>& glyph = FPressed && GlyphPressed ? GlyphPressed : Glyph;
  if (glyph && !glyph->IsEmpty()) {
    const int textW =
        FCaption.empty() ? 0 : canvas.TextExtent(FCaption, Font()).Width + kGlyphSpacing;
    // Glyph and caption are centred as one block. In 100 pixels with a 16-pixel glyph and a
    // 40-pixel caption, textW is 44 and gx is (100-16-44)/2 = 20.
    const int gx = content.Left + (content.Width - glyph->Width() - textW) / 2;
    // A disabled glyph is drawn at alpha 110 of 255.
    canvas.DrawImage(*glyph, gx, (Height() - glyph->Height()) / 2, enabled ? 255 : 110);
    // The caption gets the textW-wide rect after the glyph and the gap, x = 20+16+4 = 40 in that
    // example, and centres itself there. With no caption this rect is zero wide.
    content = {gx + glyph->Width() + kGlyphSpacing, 0, textW, Height()};
  }
  TFont font = Font();
  font.Color = text;
  canvas.DrawText(FCaption, content, font, {THorzAlign::Center, TVertAlign::Center});
}

void TSpeedButton::OpenDropDown() {
  if (!Form())
    return;
  TPopupMenu* menu = DropDownMenu;
  // Repaint the button when its menu closes; the owner's own close handler still runs.
  auto previous = menu->OnClose;
  menu->OnClose = [ref = Ref(), previous](TPopupMenu& m) {
    // Restoring the handler destroys this closure, so take what it holds first.
    const TControlRef self = ref;
    const auto restored = previous;
    m.OnClose = restored;
    // Get() is tested before use. A null result skips the repaint, and only the restored handler
    // runs.
    if (TControl* c = self.Get())
      c->Invalidate();
    if (restored)
      restored(m);
  };
  // Invalidate after opening, so Paint sees IsOpen and draws the face down.
  menu->PopupBelow(*Form(), FormRect());
  Invalidate();
}

void TSpeedButton::MouseDown(const TMouseEvent& e) {
  if (e.Button == TMouseButton::Left) {
    FPressed = true;
    FInside = true;
    Invalidate();
  }
  TControl::MouseDown(e);
  if (e.Button == TMouseButton::Left && DropDownMenu) {
    // Clearing FPressed before opening leaves the down look to menuOpen alone. The face then comes
    // back up when the menu closes, even if no MouseUp reaches the button.
    FPressed = false;
    OpenDropDown();
  }
}

void TSpeedButton::MouseUp(const TMouseEvent& e) {
  if (FPressed) {
    FPressed = false;
    Invalidate();
  }
  TControl::MouseUp(e);
}

void TSpeedButton::MouseMove(const TMouseEvent& e) {
  const bool inside = HitTest(e.Pos);
  if (FPressed && inside != FInside) {
    FInside = inside;
    Invalidate();
  }
  TControl::MouseMove(e);
}

void TSpeedButton::MouseEnter() {
  FHot = true;
  Invalidate();
  TControl::MouseEnter();
}

void TSpeedButton::MouseLeave() {
  FHot = false;
  Invalidate();
  TControl::MouseLeave();
}

bool TSpeedButton::KeyDown(const TKeyEvent& e) {
  // Only Enter and Space are consumed here; every other key goes to the base handler.
  if (e.Key != TKey::Enter && e.Key != TKey::Space)
    return TControl::KeyDown(e);
  Click();
  return true;
}

void TSpeedButton::Click() {
  if (DropDownMenu)
    return; // the press opened the menu; a drop-down button has no click of its own
  if (GroupIndex != 0)
    SetDown(AllowAllUp && FDown ? false : true);
  TControl::Click();
}

} // namespace krelto
