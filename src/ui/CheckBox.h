#pragma once
// A check box with an optional caption to the right of the box. Clicking, Space, and SetChecked
// with a changed state all fire OnClick.
//
// The base of TQvlCheckBox; no window uses a plain one.
//
// Thread rules: editor thread only.
#include "ui/Control.h"

namespace krelto {

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(std::string caption = {});
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption);
  bool Checked() const { return FChecked; }
  // Fires OnClick when the state changes and notify is set.
  void SetChecked(bool checked, bool notify = true);

  void Paint(TCanvas& canvas) override;
  void Click() override;
  bool KeyDown(const TKeyEvent& e) override;
  void MouseEnter() override;
  void MouseLeave() override;

  static constexpr int kBoxSize = 14;

 private:
  std::string FCaption;
  bool FChecked = false;
  bool FHot = false;
};

} // namespace krelto
