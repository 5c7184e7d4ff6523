#pragma once
// A link's bytes carried inside one process: a fixed ring of whole messages, each behind its
// 32-bit length. Push and Pop never lock or wait, and Push never allocates, so either end may
// sit on an audio thread. A message that does not fit is refused whole.
//
// Thread rules: exactly one producer thread calls Push, exactly one consumer thread calls Pop;
// Capacity is constant.
#include "Units/QvlBytes.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace krelto {

// Where one side of a link writes its bytes: a queue in the same process, a host's port, a
// message object. False when they could not be taken (the ring is full): nothing was sent.
class ILinkSender {
 public:
  virtual bool Send(std::span<const uint8_t> bytes) = 0;

 protected:
  ~ILinkSender() = default;
};

template <size_t N> class TLinkQueue final : public ILinkSender {
  static_assert(N >= 64 && (N & (N - 1)) == 0, "capacity must be a power of two");

 public:
  static constexpr size_t Capacity = N;

  bool Send(std::span<const uint8_t> bytes) override { return Push(bytes); }

  bool Push(std::span<const uint8_t> bytes) noexcept {
    const size_t head = FHead.load(std::memory_order_relaxed);
    const size_t tail = FTail.load(std::memory_order_acquire);
    if (bytes.size() > N || N - (head - tail) < kLE32Size + bytes.size())
      return false;
    std::array<uint8_t, kLE32Size> length{};
    StoreLE32(length, static_cast<uint32_t>(bytes.size()));
    Write(head, length);
    Write(head + kLE32Size, bytes);
    FHead.store(head + kLE32Size + bytes.size(), std::memory_order_release);
    return true;
  }

  // The oldest message into `out` (which may grow: the consumer must be allowed to allocate,
  // or reserve Capacity beforehand); false when none is queued.
  bool Pop(std::vector<uint8_t>& out) {
    const size_t tail = FTail.load(std::memory_order_relaxed);
    const size_t head = FHead.load(std::memory_order_acquire);
    if (tail == head)
      return false;
    std::array<uint8_t, kLE32Size> length{};
    Read(tail, length);
    out.resize(LoadLE32(length));
    Read(tail + kLE32Size, out);
    FTail.store(tail + kLE32Size + out.size(), std::memory_order_release);
    return true;
  }

 private:
  void Write(size_t at, std::span<const uint8_t> bytes) noexcept {
    for (uint8_t b : bytes)
      FRing[at++ & (N - 1)] = b;
  }
  void Read(size_t at, std::span<uint8_t> out) const noexcept {
    for (uint8_t& b : out)
      b = FRing[at++ & (N - 1)];
  }

  std::array<uint8_t, N> FRing{};
  alignas(64) std::atomic<size_t> FHead{0};
  alignas(64) std::atomic<size_t> FTail{0};
};

} // namespace krelto
