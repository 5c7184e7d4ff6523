#pragma once
// Fixed-capacity single-producer/single-consumer ring. Push and Pop never allocate, lock or
// wait, so the audio thread may sit on either end.
//
// Thread rules: exactly one producer thread calls Push and PushLeavingRoom, exactly one consumer
// thread calls Pop and PopQueued; Capacity is constant.
#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace krelto {

template <class T, size_t N> class TSpscQueue {
  static_assert(N >= 2 && (N & (N - 1)) == 0, "capacity must be a power of two");

 public:
  static constexpr size_t Capacity = N;

  // False when the ring is full; the item is not queued.
  bool Push(const T& item) noexcept {
    const size_t head = FHead.load(std::memory_order_relaxed);
    const size_t tail = FTail.load(std::memory_order_acquire);
    if (head - tail >= N)
      return false;
    FItems[head & (N - 1)] = item;
    FHead.store(head + 1, std::memory_order_release);
    return true;
  }

  // Queues the item only when `room` slots stay free after it, so that items which must never
  // be lost (the releases of what was queued before) always find a place.
  bool PushLeavingRoom(const T& item, size_t room) noexcept {
    const size_t head = FHead.load(std::memory_order_relaxed);
    const size_t tail = FTail.load(std::memory_order_acquire);
    if (head - tail + 1 + room > N)
      return false;
    return Push(item);
  }

  std::optional<T> Pop() noexcept {
    const size_t tail = FTail.load(std::memory_order_relaxed);
    const size_t head = FHead.load(std::memory_order_acquire);
    if (tail == head)
      return std::nullopt;
    T item = FItems[tail & (N - 1)];
    FTail.store(tail + 1, std::memory_order_release);
    return item;
  }

  // Hands `consume` the items queued before the call, oldest first, and returns how many. What
  // is pushed meanwhile waits for the next call: a consumer draining in a loop of Pop would never
  // get out while its producer keeps pace, and the audio thread must finish its block.
  template <class F> size_t PopQueued(F&& consume) {
    const size_t head = FHead.load(std::memory_order_acquire);
    const size_t first = FTail.load(std::memory_order_relaxed);
    for (size_t tail = first; tail != head; ++tail) {
      const T item = FItems[tail & (N - 1)];
      FTail.store(tail + 1, std::memory_order_release); // the slot is free before the item is used
      consume(item);
    }
    return head - first;
  }

 private:
  std::array<T, N> FItems{};
  alignas(64) std::atomic<size_t> FHead{0};
  alignas(64) std::atomic<size_t> FTail{0};
};

} // namespace krelto
