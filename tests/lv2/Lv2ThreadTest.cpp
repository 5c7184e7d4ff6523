// A host saves and restores state on its own thread while run() plays on the audio thread: each
// restore lands whole, a refused one leaves the setup as it was, and (under ThreadSanitizer)
// nothing is shared without a guard.
#include "lv2/Lv2Performance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace krelto;
using namespace krelto::lv2test;

namespace {

TEST(Lv2Thread, StateSavedAndRestoredWhileRunPlays) {
  constexpr int kRounds = 150;
  constexpr int32_t kBlock = 64;
  // Played after the last restore, whatever the threads' timing was: the setup's chords.
  constexpr int kTailBlocks = 200;
  const std::vector<uint8_t> setup = SetupChunk();
  TLv2Instance lv2;
  const std::vector<uint8_t> fresh = lv2.SaveChunk();
  const std::vector<uint8_t> cut(setup.begin(), setup.begin() + setup.size() / 2);

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    // Keys pressed and released all the while, so the engine has chords to play.
    const auto play = [&](int block) {
      const int key = 60 + (block / 8) % 12;
      if (block % 8 == 0)
        lv2.Midi(0, testhost::NoteOn(0, key, 100));
      if (block % 8 == 5)
        lv2.Midi(3, testhost::NoteOff(0, key));
      lv2.Run(kBlock);
    };
    int block = 0;
    while (!stop.load())
      play(block++);
    for (const int end = block + kTailBlocks; block < end;)
      play(block++);
  });
  testing::internal::CaptureStderr(); // the core says more about the refused state
  for (int round = 0; round < kRounds; ++round) {
    const std::vector<uint8_t>& chunk = round % 2 ? setup : fresh;
    ASSERT_EQ(lv2.RestoreChunk(chunk), LV2_STATE_SUCCESS);
    EXPECT_EQ(lv2.SaveChunk(), chunk) << "round " << round;
    if (round % 10 == 0) {
      EXPECT_NE(lv2.RestoreChunk(cut), LV2_STATE_SUCCESS);
      EXPECT_EQ(lv2.SaveChunk(), chunk) << "round " << round;
    }
  }
  testing::internal::GetCapturedStderr();
  stop = true;
  audio.join();
  EXPECT_EQ(lv2.TakeLog().size(), static_cast<size_t>(kRounds / 10));
  EXPECT_FALSE(lv2.TakeOutput().empty());
  EXPECT_EQ(lv2.SaveChunk(), setup);
}

} // namespace
