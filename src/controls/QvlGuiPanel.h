#pragma once
// A rounded translucent panel that takes its colours from the active style when loaded: the group
// colour for panels that frame a group of controls, else the panel colour, and the style's panel
// border colour.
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
