#pragma once
// A rounded translucent panel that takes its colours from the active style when loaded: the skin's
// group role for panels that frame a group of controls, else the panel role, and the skin's panel
// border role.
//
// Thread rules: editor thread only.
#include "ui/Panel.h"

namespace krelto {

class TQvlGuiPanel : public TPanel {
 public:
  TQvlGuiPanel();
  bool PanelGroupColor = false;
  bool UseStyles = true;

  void Loaded();
};

} // namespace krelto
