#include "controls/QvlPopupMenu.h"

namespace krelto {

namespace {
void CheckWalk(TMenuItem& parent, intptr_t tag, bool withParents) {
  for (const auto& entry : parent.Items()) {
    TMenuItem& item = *entry;
    if (item.Tag == tag) {
      item.Checked = true;
      if (withParents)
        // The menu's root item has no parent and is not an entry, so the climb stops below it.
        for (TMenuItem* p = item.Parent(); p && p->Parent(); p = p->Parent())
          p->Checked = true;
    } else {
      item.Checked = false;
    }
    if (item.HasSubmenu())
      CheckWalk(item, tag, withParents);
  }
}
} // namespace

void TQvlPopupMenu::CheckItemByTag(intptr_t Tag, TMenuItem* Start, bool WithParents) {
  CheckWalk(Start ? *Start : Items(), Tag, WithParents);
}

void TQvlPopupMenu::UncheckAll(TMenuItem* Start) {
  for (const auto& entry : (Start ? *Start : Items()).Items())
    entry->Checked = false;
}

} // namespace krelto
