/*
 * Builds parameter names and short labels as "Note", then the position counted from 1, then the
 * kind's suffix; position 0 gives "Note1" followed by that suffix.
 */
#include "plugin/PluginParameters.h"

namespace krelto {

namespace {
std::string NoteLabel(int32_t position) {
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

} // namespace krelto
