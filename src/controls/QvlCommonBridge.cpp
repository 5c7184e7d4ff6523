// Two translation units: this one sees the common helpers and never the widget layer, so the two
// TColor types never meet; the wrappers pass colours as channels.
#include "controls/QvlCommonBridge.h"

#include "Units/QvlCommon.h"

#include <cstdint>
#include <string>

namespace krelto::bridge {

std::string IntToSignText(int32_t Value, bool ShowPlus) {
  return krelto::IntToSignText(Value, ShowPlus);
}
std::string SingleToSignText(float Value, bool ShowPlus) {
  return krelto::SingleToSignText(Value, ShowPlus);
}
int32_t RoundSingle(float Value) noexcept {
  return krelto::RoundSingle(Value);
}
double RoundHalfEven(double Value) noexcept {
  return krelto::RoundHalfEven(Value);
}
std::string PadLeftText(std::string_view S, std::string_view Pad, int Width) {
  return krelto::PadLeftText(S, Pad, Width);
}
char LocaleDecimalSeparator() {
  return krelto::LocaleDecimalSeparator();
}
void DarkenRgb(uint8_t& R, uint8_t& G, uint8_t& B, uint8_t Percent) noexcept {
  const krelto::TColor dark = krelto::DarkenColor(krelto::MakeColor(R, G, B), Percent);
  R = ColorRed(dark);
  G = ColorGreen(dark);
  B = ColorBlue(dark);
}

} // namespace krelto::bridge
