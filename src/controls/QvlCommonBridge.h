#pragma once
// The common helpers behind plain types, for translation units that see the widget layer (whose
// TColor clashes with the common helpers' colour alias). Use the krelto::qvl wrappers of
// QvlControlCommon.h instead of calling these directly.
//
// Thread rules: any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace krelto::bridge {
std::string IntToSignText(int32_t Value, bool ShowPlus);
std::string SingleToSignText(float Value, bool ShowPlus);
int32_t RoundSingle(float Value) noexcept;
double RoundHalfEven(double Value) noexcept;
std::string PadLeftText(std::string_view S, std::string_view Pad, int Width);
char LocaleDecimalSeparator();
void DarkenRgb(uint8_t& R, uint8_t& G, uint8_t& B, uint8_t Percent) noexcept;
} // namespace krelto::bridge
