#include "controls/QvlGuiPanel.h"

#include "controls/QvlControlCommon.h"
#include "ui/Styles.h"

namespace krelto {

TQvlGuiPanel::TQvlGuiPanel() {
  PanelColor = kWhite;
  BorderColor = PanelColor;
  BorderRadius = kDefaultRadius;
  BorderWidth = 1;
  Transparent = true;
}

void TQvlGuiPanel::Loaded() {
  if (!UseStyles || !IsCustomStyleActive())
    return;
  // The light skin's group and border roles are too faint on its near-white panels.
  const bool light = ActiveSkin() == TQvlSkin::Light;
  if (PanelGroupColor)
    PanelColor =
        StyleColor(light ? TStyleColor::GenericBackground : TStyleColor::CategoryPanelGroup);
  else
    PanelColor = StyleColor(TStyleColor::Panel);
  BorderColor = StyleColor(light ? TStyleColor::Border : TStyleColor::HintGradientBase);
  Invalidate();
}

} // namespace krelto
