/*
 * Builds parameter names, short labels and display texts from kParameterKindTable, and finds a
 * parameter by comparing a name with each parameter's full name.
 */
#include "model/PluginParameters.h"

#include "Units/QvlCommon.h"

namespace krelto {

namespace {
std::string NoteLabel(int32_t position) {
  // Positions are 0-based and labels 1-based: position 0 gives "Note1".
  return "Note" + std::to_string(position + 1);
}
} // namespace

std::string ParameterName(int32_t position, TParameterKind kind) {
  return NoteLabel(position) + kParameterKindTable[static_cast<size_t>(kind)].NameSuffix;
}

std::string ParameterName(int32_t index) {
  return ParameterName(ParameterPosition(index), ParameterKindOf(index));
}

std::string ParameterShortLabel(int32_t index) {
  return NoteLabel(ParameterPosition(index)) + ParameterKindInfo(index).ShortSuffix;
}

std::string ParameterDisplayText(int32_t index, float plainValue) {
  const TParameterKindInfo& kind = ParameterKindInfo(index);
  // Example: a velocity scale of 20.4 rounds to 20 and, with ShowPlus, reads "+20%".
  return IntToSignText(RoundSingle(plainValue), kind.ShowPlus) + kind.UnitSuffix;
}

int32_t ParameterIndexOf(std::string_view name) noexcept {
  // The name table is built on the first call only; later calls just compare strings, which is why
  // the lookup does not allocate after that.
  static const std::array<std::string, kParameterCount> kNames = [] {
    std::array<std::string, kParameterCount> names;
    for (int32_t index = 0; index < kParameterCount; ++index)
      names[static_cast<size_t>(index)] = ParameterName(index);
    return names;
  }();
  for (int32_t index = 0; index < kParameterCount; ++index)
    if (kNames[static_cast<size_t>(index)] == name)
      return index;
  return -1;
}

} // namespace krelto
