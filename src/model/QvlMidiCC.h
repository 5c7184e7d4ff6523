#pragma once
// Controller-to-parameter bindings. A plain container: the core decides who may touch it when
// (see KreltoCore.h: the audio thread reads a published copy, never this list).
//
// Thread rules: one thread at a time (the core's setup lock).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

struct TMidiCCItem {
  std::string ParameterName;
  int32_t CC = 0;
};

class TMidiCCList {
 public:
  TMidiCCItem& SetMapping(std::string_view name, int32_t cc);
  int32_t IndexOfName(std::string_view name) const noexcept;
  // Freeing an item removes it from the list.
  void Delete(int32_t index);
  void Clear() { FItems.clear(); }

  int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
  const TMidiCCItem& GetItem(int32_t index) const { return FItems.at(static_cast<size_t>(index)); }
  const TMidiCCItem& operator[](int32_t index) const { return GetItem(index); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<TMidiCCItem> FItems;
};

} // namespace krelto
