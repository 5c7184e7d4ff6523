/*
 * Implements a speed button whose glyph is chosen at each paint. Loaded() builds a normal and a
 * pressed copy of the three-bar glyph in the custom style's button-text colours. Paint picks
 * between the two with ShowsPressedGlyph and then lets the base class draw. Mouse down and up
 * record the held state and repaint, so the glyph follows the press.
 */
#include "controls/QvlMenuButton.h"

#include "controls/QvlImages.h"
#include "ui/PopupMenu.h"
#include "ui/Styles.h"

namespace krelto {

TQvlMenuButton::TQvlMenuButton() {
  SetBounds(0, 0, kDefaultSize, kDefaultSize);
}

void TQvlMenuButton::Loaded() {
  FImages.clear();
  if (IsCustomStyleActive()) {
    FImages.push_back(MenuGlyph(StyleColor(TStyleColor::ButtonTextNormal)));
    FImages.push_back(MenuGlyph(StyleColor(TStyleColor::ButtonTextPressed)));
  }
  Invalidate();
}

bool TQvlMenuButton::ShowsPressedGlyph() const {
  return FMouseHeld || (DropDownMenu && DropDownMenu->IsOpen());
}

void TQvlMenuButton::Paint(TCanvas& canvas) {
  // Both glyphs are cleared on every paint, so without the two built images the base class draws
  // no glyph, and GlyphPressed stays empty because the choice is made here.
  Glyph.reset();
  GlyphPressed.reset();
  if (FImages.size() == 2)
    Glyph = FImages[ShowsPressedGlyph() ? 1 : 0];
  TSpeedButton::Paint(canvas);
}

void TQvlMenuButton::MouseDown(const TMouseEvent& e) {
  FMouseHeld = true;
  Invalidate();
  TSpeedButton::MouseDown(e);
}

void TQvlMenuButton::MouseUp(const TMouseEvent& e) {
  FMouseHeld = false;
  Invalidate();
  TSpeedButton::MouseUp(e);
}

} // namespace krelto
