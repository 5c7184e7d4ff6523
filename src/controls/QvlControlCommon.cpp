#include "controls/QvlControlCommon.h"

#include "ui/Styles.h"

#include <cstring>

namespace krelto {

bool CallBeforeMouseDown(const TQvlBeforeMouseDownEvent& hook, TControl& sender,
                         const TMouseEvent& e) {
  bool Continue = true;
  if (hook)
    hook(sender, e.Button, e.Shift, e.Pos.X, e.Pos.Y, Continue);
  return Continue;
}

TQvlSkin ActiveSkin() {
  const TStyle& style = ActiveStyle();
  if (!style.Custom)
    return TQvlSkin::None;
  struct TEntry {
    const char* Name;
    TQvlSkin Skin;
  };
  static constexpr TEntry kSkins[] = {{kStyleCarbon, TQvlSkin::Carbon},
                                      {kStyleAmakrits, TQvlSkin::Amakrits},
                                      {kStyleLight, TQvlSkin::Light},
                                      {kStyleLuna, TQvlSkin::Luna},
                                      {kStyleSmokeyQuartz, TQvlSkin::SmokeyQuartz}};
  for (const TEntry& e : kSkins)
    if (std::strcmp(style.Name, e.Name) == 0)
      return e.Skin;
  return TQvlSkin::None;
}

int SkinRow(TQvlSkin skin) {
  return skin == TQvlSkin::None ? -1 : int(skin) - 1;
}

TColor DarkenColor(TColor Color, uint8_t Percent) noexcept {
  const TColorRef dark = DarkenColor(MakeColor(Color.R, Color.G, Color.B), Percent);
  return Rgb(ColorRed(dark), ColorGreen(dark), ColorBlue(dark));
}

} // namespace krelto
