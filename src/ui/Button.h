#pragma once
// A push button. The default button answers Enter and the cancel button Escape for the form or
// dialog they sit in; a button with a modal result closes its dialog with it.
//
// Thread rules: editor thread only.
#include "ui/Control.h"

namespace krelto {

class TButton : public TControl {
 public:
  explicit TButton(std::string caption = {});
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption);
  bool Default = false;
  bool Cancel = false;
  int ModalResult = 0;

  bool IsDefaultButton() const override { return Default; }
  bool IsCancelButton() const override { return Cancel; }
  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;
  void MouseUp(const TMouseEvent& e) override;
  void MouseMove(const TMouseEvent& e) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool KeyDown(const TKeyEvent& e) override;
  void Click() override;

  static constexpr int kCornerRadius = 3;

 private:
  std::string FCaption;
  bool FPressed = false; // left button held on the button
  bool FInside = false;
  bool FHot = false;
};

// Paints a button face in the active style; shared by push and speed buttons.
void PaintButtonFace(TCanvas& canvas, const TRect& r, bool enabled, bool down, bool hot,
                     bool framed);
TColor ButtonTextColor(bool enabled, bool down, bool hot);

} // namespace krelto
