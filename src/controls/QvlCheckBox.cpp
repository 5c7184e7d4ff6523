#include "controls/QvlCheckBox.h"

namespace krelto {

TQvlCheckBox::TQvlCheckBox(std::string caption) : TCheckBox(std::move(caption)) {}

void TQvlCheckBox::MouseDown(const TMouseEvent& e) {
  // A new press starts afresh: a cancelled press whose click never came (released outside the
  // box) must not eat this one's click.
  FSwallowClick = false;
  if (!CallBeforeMouseDown(OnBeforeMouseDown, *this, e)) {
    FSwallowClick = true;
    return;
  }
  TCheckBox::MouseDown(e);
}

void TQvlCheckBox::Click() {
  if (FSwallowClick) {
    FSwallowClick = false;
    return;
  }
  TCheckBox::Click();
}

} // namespace krelto
