/*
 * Keeps parameter-to-controller bindings in a vector with one entry per name, found by exact
 * linear comparison.
 */
#include "model/QvlMidiCC.h"

namespace krelto {

TMidiCCItem& TMidiCCList::SetMapping(std::string_view name, int32_t cc) {
  // An existing name keeps its entry and only its CC changes; a new name is appended. The
  // reference lasts until the list next changes.
  int32_t index = IndexOfName(name);
  if (index < 0) {
    FItems.push_back(TMidiCCItem{std::string(name), 0});
    index = Count() - 1;
  }
  FItems[static_cast<size_t>(index)].CC = cc;
  return FItems[static_cast<size_t>(index)];
}

int32_t TMidiCCList::IndexOfName(std::string_view name) const noexcept {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].ParameterName == name)
      return static_cast<int32_t>(i);
  return -1;
}

void TMidiCCList::Delete(int32_t index) {
  // An out-of-range index is ignored, not thrown.
  if (index >= 0 && index < Count())
    FItems.erase(FItems.begin() + index);
}

} // namespace krelto
