#pragma once
// A toolbar-style button: caption and optional glyph, a group in which exactly one button is
// down, a checked state, and an optional drop-down menu with or without its arrow. It takes no
// focus unless made a tab stop (a dialog's buttons are): then it shows the focus frame and
// answers Enter and Space. As a dialog's default or cancel button it answers Enter or Escape for
// the whole dialog.
//
// Thread rules: editor thread only.
#include "ui/Control.h"
#include "ui/Image.h"

#include <memory>

namespace krelto {

class TPopupMenu;

class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(std::string caption = {});
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption);

  // Buttons with the same non-zero index and parent form a group: clicking one puts it down and
  // the others up. Index 0: a plain button whose Down state only changes through SetDown.
  int GroupIndex = 0;
  bool AllowAllUp = false;
  bool Down() const { return FDown; }
  void SetDown(bool down);

  bool Default = false;
  bool Cancel = false;
  bool IsDefaultButton() const override { return Default; }
  bool IsCancelButton() const override { return Cancel; }

  TPopupMenu* DropDownMenu = nullptr; // opened below the button on press; not owned
  bool DropDownArrow = true;
  std::shared_ptr<const TImage> Glyph;        // drawn centred, or left of the caption
  std::shared_ptr<const TImage> GlyphPressed; // while a mouse button is held, if set

  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;
  void MouseUp(const TMouseEvent& e) override;
  void MouseMove(const TMouseEvent& e) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool KeyDown(const TKeyEvent& e) override;
  void Click() override;

  static constexpr int kArrowWidth = 14;

 protected:
  bool Pressed() const { return FPressed; }

 private:
  void OpenDropDown();
  std::string FCaption;
  bool FDown = false;
  bool FPressed = false;
  bool FInside = false;
  bool FHot = false;
};

} // namespace krelto
