#pragma once
// An ordered list of integers with an optional sorted mode and a duplicates policy.
//
// Thread rules: one thread per list. The editor's lists are editor-thread objects; the engine
// owns its own list on the audio thread and keeps it allocation-free with Reserve (Clear keeps
// the capacity, and Add does not allocate while Count stays below the reserved capacity).
#include "Units/QvlRandom.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace krelto {

enum class TDuplicates : uint8_t { dupAccept, dupIgnore };

class TQvlIntList {
 public:
  int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
  // Index must be 0..Count-1.
  int32_t operator[](int32_t Index) const noexcept { return FItems[static_cast<size_t>(Index)]; }
  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }

  bool Sorted() const noexcept { return FSorted; }
  // Switching sorting on sorts the items; items already duplicated stay.
  void SetSorted(bool Value);
  TDuplicates Duplicates() const noexcept { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) noexcept { FDuplicates = Value; }

  // Appends, or in sorted mode inserts after equal values. In sorted mode with duplicates
  // ignored a present value changes nothing. Returns the index of the value.
  int32_t Add(int32_t Value);
  void AddValues(std::span<const int32_t> Values);
  void AddValues(std::initializer_list<int32_t> Values) {
    AddValues(std::span<const int32_t>(Values.begin(), Values.size()));
  }
  // Removes the first occurrence; false when there is none.
  bool Remove(int32_t Value);
  void Delete(int32_t Index);
  void Clear() noexcept { FItems.clear(); }
  void Reserve(int32_t Capacity);
  // Binary search when sorted (the first of equal values), else a linear search; -1 if absent.
  int32_t IndexOfValue(int32_t Value) const noexcept;
  // Each position i in turn swaps with a uniformly drawn position 0..Count-1; the order of
  // draws is fixed so that a seeded generator repeats its results. A list of two or more items
  // is no longer sorted afterwards.
  void Shuffle(TQvlRandom& Random) noexcept;

 private:
  std::vector<int32_t> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = TDuplicates::dupAccept;
};

} // namespace krelto
