/*
 * A panel that starts white and borderless-looking and takes its fill and border colours from the
 * active skin in Loaded().
 */
#include "controls/QvlGuiPanel.h"

#include "controls/QvlControlCommon.h"
#include "ui/Styles.h"

namespace krelto {

TQvlGuiPanel::TQvlGuiPanel() {
  PanelColor = kWhite;
  // The border matches the fill, so it does not show until a skin recolours it.
  BorderColor = PanelColor;
  BorderRadius = kDefaultRadius;
  BorderWidth = 1;
  Transparent = true;
}

void TQvlGuiPanel::Loaded() {
  const TSkinControls* skin = ActiveStyle().Controls;
  // With styles off or the plain look the constructor's colours stay.
  if (!UseStyles || !skin)
    return;
  PanelColor = StyleColor(PanelGroupColor ? skin->PanelGroup : TStyleColor::Panel);
  BorderColor = StyleColor(skin->PanelBorder);
  Invalidate();
}

} // namespace krelto
