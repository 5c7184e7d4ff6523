#pragma once
// A speed button with the before-mouse-down hook: a press the hook cancels opens no drop-down menu
// and swallows the click that follows it. MenuIndex remembers the owner's choice from the
// button's drop-down menu.
//
// Thread rules: editor thread only.
#include "controls/QvlControlCommon.h"
#include "ui/SpeedButton.h"

namespace krelto {

class TQvlSpTBXSpeedButton : public TSpeedButton {
 public:
  explicit TQvlSpTBXSpeedButton(std::string caption = {});
  TQvlBeforeMouseDownEvent OnBeforeMouseDown;
  int MenuIndex = -1;

  void MouseDown(const TMouseEvent& e) override;
  void Click() override;

  static constexpr int kDefaultSize = 22;

 private:
  bool FSwallowClick = false;
};

} // namespace krelto
