#pragma once
// The core's named parameter values, keyed by the parameters' display names; item index equals
// parameter index, so a name is looked up in the parameter table. Items are created once when
// the core is made and never added or removed later, so the list itself is read
// without a lock; each `Value` is an atomic.
//
// Thread rules: Add only while the core is made; everything else from any thread.
#include "Units/QvlAtomic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

class TKreltoCore;

struct TVSTParameterValue {
  float DefaultValue = 0;
  std::string ValueName;
  int32_t NoteIndex = 0;
  // Kept where its owner keeps the fact (the setup's note values), so there is one value only.
  TRelaxed<float>& Value;
};

class TVSTParameterValues {
 public:
  explicit TVSTParameterValues(TKreltoCore& owner) : FOwner(owner) {}

  void Reserve(int32_t count) { FItems.reserve(static_cast<size_t>(count)); }
  // The item's value is `storage`, which takes the default now and must outlive the list.
  TVSTParameterValue& Add(std::string name, float value, int32_t noteIndex,
                          TRelaxed<float>& storage);
  // Case-sensitive. Fails with "TVSTParameterValues.FindByName - No match: <name>".
  int32_t FindByName(std::string_view name) const;

  int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
  TVSTParameterValue& operator[](int32_t index) { return FItems.at(static_cast<size_t>(index)); }
  const TVSTParameterValue& operator[](int32_t index) const {
    return FItems.at(static_cast<size_t>(index));
  }
  TVSTParameterValue& operator[](std::string_view name) { return (*this)[FindByName(name)]; }

  // Restores the default and pushes it through the core's automating setter, so the setup and
  // the host learn of it. Does nothing when the value is already the default, unless forced.
  void Reset(int32_t index, bool force);
  void ResetAll();

 private:
  TKreltoCore& FOwner;
  std::vector<TVSTParameterValue> FItems;
};

} // namespace krelto
