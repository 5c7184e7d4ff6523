/*
 * Turns each parameter of the table into what its control port needs: a symbol made from the
 * display name and an LV2 unit read from the unit suffix of the parameter's display text.
 */
#include "formats/lv2/Lv2Ports.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

namespace krelto::lv2 {

std::string ParameterSymbol(int32_t parameterIndex) {
  std::string symbol = ParameterName(parameterIndex);
  for (char& c : symbol)
    c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return symbol;
}

TPortUnit ParameterUnit(int32_t parameterIndex) {
  const std::string_view suffix = ParameterKindInfo(parameterIndex).UnitSuffix;
  if (suffix.empty())
    return TPortUnit::None;
  // Suffixes are compared exactly, with the leading space included; a suffix "ms" without the
  // space would reach the throw.
  if (suffix == " ms")
    return TPortUnit::Milliseconds;
  if (suffix == "%")
    return TPortUnit::Percent;
  throw std::logic_error("no LV2 unit for the parameter unit \"" + std::string(suffix) + "\"");
}

} // namespace krelto::lv2
