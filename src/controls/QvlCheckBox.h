#pragma once
// A check box with the before-mouse-down hook: a press the hook cancels also swallows the click
// that follows it, so the box does not toggle and OnClick does not fire.
//
// Built ahead of the chord editor: the scale wizard's "Easy Mode" and the timing page's "Relative
// Timing" and "Same Random Velocity" boxes.
//
// Thread rules: editor thread only.
#include "controls/QvlControlCommon.h"
#include "ui/CheckBox.h"

namespace krelto {

class TQvlCheckBox : public TCheckBox {
 public:
  explicit TQvlCheckBox(std::string caption = {});
  TQvlBeforeMouseDownEvent OnBeforeMouseDown;

  void MouseDown(const TMouseEvent& e) override;
  void Click() override;

 private:
  bool FSwallowClick = false;
};

} // namespace krelto
