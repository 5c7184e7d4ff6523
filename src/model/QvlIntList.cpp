/*
 * Keeps int32 values in a vector, either in insertion order or, in sorted mode, ascending. Add,
 * IndexOfValue and Remove choose binary or linear steps from FSorted. SetSorted sorts only when
 * the mode is switched on, and Shuffle clears the flag once the order can change.
 */
#include "model/QvlIntList.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace krelto {

namespace {
constexpr int32_t kNotFound = -1;
}

// Sorting happens only on the switch from false to true; switching off keeps the current order.
void TQvlIntList::SetSorted(bool Value) {
  if (Value && !FSorted)
    std::sort(FItems.begin(), FItems.end());
  FSorted = Value;
}

int32_t TQvlIntList::Add(int32_t Value) {
  if (!FSorted) {
    FItems.push_back(Value);
    return Count() - 1;
  }
  // upper_bound finds the first element greater than Value, so a new value goes after any equal
  // ones: adding 5 to {3,5,7} inserts at index 2 and returns 2.
  const auto upper = std::upper_bound(FItems.begin(), FItems.end(), Value);
  // With dupIgnore an equal value, if present, sits just before upper; its index is returned and
  // nothing is inserted. With dupAccept a duplicate is inserted.
  if (FDuplicates == TDuplicates::dupIgnore && upper != FItems.begin() && *(upper - 1) == Value)
    return static_cast<int32_t>(upper - 1 - FItems.begin());
  return static_cast<int32_t>(FItems.insert(upper, Value) - FItems.begin());
}

void TQvlIntList::AddValues(std::span<const int32_t> Values) {
  for (const int32_t value : Values)
    Add(value);
}

bool TQvlIntList::Remove(int32_t Value) {
  const int32_t index = IndexOfValue(Value);
  if (index == kNotFound)
    return false;
  FItems.erase(FItems.begin() + index);
  return true;
}

void TQvlIntList::Delete(int32_t Index) {
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("integer list index out of range");
  FItems.erase(FItems.begin() + Index);
}

void TQvlIntList::Reserve(int32_t Capacity) {
  if (Capacity > 0)
    FItems.reserve(static_cast<size_t>(Capacity));
}

int32_t TQvlIntList::IndexOfValue(int32_t Value) const noexcept {
  if (FSorted) {
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), Value);
    return it != FItems.end() && *it == Value ? static_cast<int32_t>(it - FItems.begin())
                                              : kNotFound;
  }
  const auto it = std::find(FItems.begin(), FItems.end(), Value);
  return it == FItems.end() ? kNotFound : static_cast<int32_t>(it - FItems.begin());
}

void TQvlIntList::Shuffle(TQvlRandom& Random) noexcept {
  const int32_t count = Count();
  // Position i swaps with whatever index Random.Random(count) returns; with count 0 the loop makes
  // no draw.
  for (int32_t i = 0; i < count; ++i)
    std::swap(FItems[static_cast<size_t>(i)], FItems[static_cast<size_t>(Random.Random(count))]);
  // A list of zero or one item keeps its sorted flag, since its order cannot change.
  if (count > 1)
    FSorted = false;
}

} // namespace krelto
