#include "core/QvlVSTParameterValues.h"

#include "core/KreltoCore.h"

#include <stdexcept>

namespace krelto {

TVSTParameterValue& TVSTParameterValues::Add(std::string name, float value, int32_t noteIndex,
                                             TRelaxed<float>& storage) {
  storage = value;
  FItems.push_back({value, std::move(name), noteIndex, storage});
  return FItems.back();
}

int32_t TVSTParameterValues::FindByName(std::string_view name) const {
  // Items are registered in parameter order, so a parameter's index is its item's too: one
  // lookup by name serves both.
  const int32_t index = FOwner.ParameterIndexByName(name);
  if (index < 0 || index >= Count())
    throw std::runtime_error("TVSTParameterValues.FindByName - No match: " + std::string(name));
  return index;
}

void TVSTParameterValues::Reset(int32_t index, bool force) {
  TVSTParameterValue& item = (*this)[index];
  if (item.Value.Load() != item.DefaultValue || force) {
    item.Value = item.DefaultValue;
    FOwner.SetParameterAutomated(index, item.Value);
  }
}

void TVSTParameterValues::ResetAll() {
  for (int32_t i = 0; i < Count(); ++i)
    Reset(i, true);
}

} // namespace krelto
