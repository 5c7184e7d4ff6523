/*
 * Tests TQvlIntList, an int32_t list that by default keeps insertion order and duplicates. Once
 * set sorted, it keeps its items ascending, and a duplicates setting decides whether repeated
 * values are stored or ignored. Further tests cover shuffling with a seeded TQvlRandom and check
 * that Clear keeps reserved capacity, with no allocation counted while refilling.
 */
#include "model/QvlIntList.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace krelto {
namespace {

std::vector<int32_t> Items(const TQvlIntList& List) {
  return {List.begin(), List.end()};
}

TEST(QvlIntList, UnsortedKeepsOrderAndDuplicates) {
  TQvlIntList list;
  list.AddValues({5, 1, 5, 3});
  EXPECT_EQ(Items(list), (std::vector<int32_t>{5, 1, 5, 3}));
  EXPECT_EQ(list.IndexOfValue(5), 0);
  EXPECT_EQ(list.IndexOfValue(3), 3);
  // Remove takes out only the first match, at index 0, and leaves the later 5.
  EXPECT_TRUE(list.Remove(5));
  EXPECT_EQ(Items(list), (std::vector<int32_t>{1, 5, 3}));
  EXPECT_FALSE(list.Remove(9));
}

TEST(QvlIntList, SortedModeWithDuplicatesPolicy) {
  TQvlIntList accept;
  accept.SetSorted(true);
  accept.AddValues({3, 1, 3, -2});
  EXPECT_EQ(Items(accept), (std::vector<int32_t>{-2, 1, 3, 3}));

  TQvlIntList ignore;
  ignore.SetSorted(true);
  ignore.SetDuplicates(TDuplicates::dupIgnore);
  ignore.AddValues({5, 1, 3, 1, 5});
  EXPECT_EQ(Items(ignore), (std::vector<int32_t>{1, 3, 5}));
  // With dupIgnore, Add returns the index of the present value and inserts nothing; 4 then lands
  // at index 2, between 3 and 5.
  EXPECT_EQ(ignore.Add(3), 1); // the present value's index, nothing added
  EXPECT_EQ(ignore.Count(), 3);
  EXPECT_EQ(ignore.Add(4), 2);
  // IndexOfValue must agree with a linear search over {1, 3, 4, 5}, including -1 for the absent
  // values 0, 2 and 6.
  for (int32_t v = 0; v <= 6; ++v) {
    const auto items = Items(ignore);
    const auto it = std::find(items.begin(), items.end(), v);
    EXPECT_EQ(ignore.IndexOfValue(v), it == items.end() ? -1 : it - items.begin()) << v;
  }
}

TEST(QvlIntList, SwitchingToSortedSortsTheItems) {
  TQvlIntList list;
  list.AddValues({9, 2, 7, 2});
  // Turning sorting on reorders the present items at once and keeps both 2s.
  list.SetSorted(true);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{2, 2, 7, 9}));
  EXPECT_EQ(list.IndexOfValue(2), 0);
  EXPECT_TRUE(list.Remove(2));
  EXPECT_EQ(Items(list), (std::vector<int32_t>{2, 7, 9}));
}

TEST(QvlIntList, ShuffleKeepsTheValuesAndRepeatsForOneSeed) {
  TQvlIntList empty;
  TQvlRandom random(7);
  empty.Shuffle(random);
  EXPECT_EQ(empty.Count(), 0);

  TQvlIntList one;
  one.SetSorted(true);
  one.Add(42);
  one.Shuffle(random);
  EXPECT_EQ(Items(one), std::vector<int32_t>{42});
  // Shuffling a single item leaves both the item and the sorted flag as they were.
  EXPECT_TRUE(one.Sorted());

  const std::vector<int32_t> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  TQvlIntList a, b;
  a.AddValues(values);
  b.AddValues(values);
  TQvlRandom first(1234), second(1234);
  a.Shuffle(first);
  b.Shuffle(second);
  EXPECT_EQ(Items(a), Items(b));
  // For seed 1234 the order must differ from the input, yet sorting it back must restore all ten
  // values.
  EXPECT_NE(Items(a), values);
  auto sorted = Items(a);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, values);
}

TEST(QvlIntList, ClearKeepsTheReservedCapacity) {
  constexpr int32_t kCapacity = 64;
  TQvlIntList list;
  list.Reserve(kCapacity);
  list.AddValues({1, 2, 3});
  // Counting starts after Reserve and the first adds, so only Clear and refilling up to the
  // reserved 64 are measured.
  test::TAllocationCounter allocations;
  for (int round = 0; round < 3; ++round) {
    list.Clear();
    for (int32_t v = 0; v < kCapacity; ++v)
      list.Add(v);
  }
  EXPECT_EQ(allocations.Count(), 0);
  EXPECT_EQ(list.Count(), kCapacity);
}

} // namespace
} // namespace krelto
