#include "controls/QvlControlCommon.h"

#include "controls/QvlCommonBridge.h"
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

namespace qvl {
std::string IntToSignText(int32_t Value, bool ShowPlus) {
  return bridge::IntToSignText(Value, ShowPlus);
}
std::string SingleToSignText(float Value, bool ShowPlus) {
  return bridge::SingleToSignText(Value, ShowPlus);
}
int32_t RoundSingle(float Value) noexcept {
  return bridge::RoundSingle(Value);
}
double RoundHalfEven(double Value) noexcept {
  return bridge::RoundHalfEven(Value);
}
std::string PadLeftText(std::string_view S, std::string_view Pad, int Width) {
  return bridge::PadLeftText(S, Pad, Width);
}
char LocaleDecimalSeparator() {
  return bridge::LocaleDecimalSeparator();
}
TColor DarkenColor(TColor Color, uint8_t Percent) noexcept {
  bridge::DarkenRgb(Color.R, Color.G, Color.B, Percent);
  Color.A = 255;
  return Color;
}
} // namespace qvl

} // namespace krelto
