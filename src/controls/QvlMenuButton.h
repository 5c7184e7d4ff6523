#pragma once
// The three-bar menu button. Loaded() makes its two glyphs from MENU16 in the active style's
// normal and pressed button-text colours (none without a custom style); the pressed glyph shows
// while any mouse button is held on it, or while its drop-down menu is open.
//
// Thread rules: editor thread only.
#include "ui/Image.h"
#include "ui/SpeedButton.h"

#include <memory>
#include <vector>

namespace krelto {

class TQvlMenuButton : public TSpeedButton {
 public:
  TQvlMenuButton();

  void Loaded();
  // Glyph 0 (normal) and 1 (pressed); empty without a custom style.
  const std::vector<std::shared_ptr<TImage>>& Images() const { return FImages; }
  bool ShowsPressedGlyph() const;

  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;
  void MouseUp(const TMouseEvent& e) override;

  static constexpr int kDefaultSize = 26;

 private:
  std::vector<std::shared_ptr<TImage>> FImages;
  bool FMouseHeld = false;
};

} // namespace krelto
