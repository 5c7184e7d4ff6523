// The hand-over ring between the editor and the audio thread.
#include "Units/QvlSpscQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace krelto {
namespace {

// A producer that keeps pace with the consumer (here: one new item for every item taken) once
// held the audio thread inside its block for good. A drain takes what was queued when it began.
TEST(SpscQueue, DrainTakesOnlyWhatWasQueuedWhenItBegan) {
  TSpscQueue<int, 8> queue;
  for (int i = 0; i < 8; ++i) // full, and wrapped around once the drains below refill it
    ASSERT_TRUE(queue.Push(i));
  int next = 100;
  std::vector<int> taken;
  // Keeps pace for two rounds' worth, so a drain that chased the producer fails instead of hanging.
  const auto keepPace = [&](int item) {
    taken.push_back(item);
    if (next < 116) {
      EXPECT_TRUE(queue.Push(next++)) << "the slot is free before the item is handed over";
    }
  };

  EXPECT_EQ(queue.PopQueued(keepPace), 8u);
  EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

  taken.clear();
  EXPECT_EQ(queue.PopQueued(keepPace), 8u);
  EXPECT_EQ(taken, (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107}));

  taken.clear();
  EXPECT_EQ(queue.PopQueued([&](int item) { taken.push_back(item); }), 8u);
  EXPECT_EQ(taken.front(), 108);
  EXPECT_EQ(queue.PopQueued([](int) { ADD_FAILURE() << "nothing is left"; }), 0u);
  EXPECT_FALSE(queue.Pop());
}

} // namespace
} // namespace krelto
