#pragma once
// Hands whole values from one writer thread to one reader thread without locks or allocation:
// the writer fills a back buffer and publishes it; the reader picks up the newest published
// buffer when it asks and otherwise keeps reading the one it has. A reader therefore never sees a
// half-written value and never waits.
//
// Thread rules: one writer thread at a time calls Back/Publish (callers serialize writers);
// one reader thread calls Acquire.
#include <array>
#include <atomic>
#include <cstdint>

namespace krelto {

template <class T> class TTripleBuffer {
 public:
  T& Back() noexcept { return FBuffers[FBack]; }
  void Publish() noexcept {
    FBack = FMiddle.exchange(FBack | kFresh, std::memory_order_acq_rel) & kIndexMask;
  }

  // The newest published value (or the one held before when nothing new was published).
  const T& Acquire() noexcept {
    if (FMiddle.load(std::memory_order_relaxed) & kFresh)
      FFront = FMiddle.exchange(FFront, std::memory_order_acq_rel) & kIndexMask;
    return FBuffers[FFront];
  }

 private:
  static constexpr uint32_t kFresh = 4;
  static constexpr uint32_t kIndexMask = 3;
  std::array<T, 3> FBuffers{};
  uint32_t FFront = 0;
  uint32_t FBack = 1;
  std::atomic<uint32_t> FMiddle{2};
};

} // namespace krelto
