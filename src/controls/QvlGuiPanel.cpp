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
  // The light skin draws its groups and borders from its neutral roles.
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
