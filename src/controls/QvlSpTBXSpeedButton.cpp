#include "controls/QvlSpTBXSpeedButton.h"

namespace krelto {

TQvlSpTBXSpeedButton::TQvlSpTBXSpeedButton(std::string caption) : TSpeedButton(std::move(caption)) {
  SetBounds(0, 0, kDefaultSize, kDefaultSize);
}

void TQvlSpTBXSpeedButton::MouseDown(const TMouseEvent& e) {
  // A new press starts afresh: a cancelled press whose click never came must not eat this one's.
  FSwallowClick = false;
  if (!CallBeforeMouseDown(OnBeforeMouseDown, *this, e)) {
    FSwallowClick = true;
    return;
  }
  TSpeedButton::MouseDown(e);
}

void TQvlSpTBXSpeedButton::Click() {
  if (FSwallowClick) {
    FSwallowClick = false;
    return;
  }
  TSpeedButton::Click();
}

} // namespace krelto
