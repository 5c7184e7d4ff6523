#pragma once
// The skinned popup menu with helpers for check marks.
//
// Thread rules: editor thread only.
#include "ui/PopupMenu.h"

#include <cstdint>

namespace krelto {

class TQvlPopupMenu : public TPopupMenu {
 public:
  // Walks the entries under Start (the top level when nullptr) depth-first in entry order: an
  // entry whose tag equals Tag is checked (with WithParents, every submenu entry above it up to
  // the top level too), every other entry is unchecked, then the walk descends into it. A submenu
  // entry compared before its matching child is checked again by that child.
  void CheckItemByTag(intptr_t Tag, TMenuItem* Start = nullptr, bool WithParents = false);
  // Unchecks the direct entries of Start (the top level when nullptr); deeper ones stay.
  void UncheckAll(TMenuItem* Start = nullptr);
};

} // namespace krelto
