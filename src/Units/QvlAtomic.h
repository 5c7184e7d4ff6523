#pragma once
// A value that several threads read and write one field at a time (timing values of a note
// position, flags the audio thread polls). Relaxed ordering is enough: each field is consumed on
// its own, and a reader seeing the previous value for one block is harmless.
//
// Thread rules: any thread may read or write.
#include <atomic>

namespace krelto {

template <class T> class TRelaxed {
 public:
  TRelaxed(T value = T{}) noexcept : FValue(value) {}
  TRelaxed(const TRelaxed& other) noexcept : FValue(other.Load()) {}
  TRelaxed& operator=(const TRelaxed& other) noexcept {
    Store(other.Load());
    return *this;
  }
  TRelaxed& operator=(T value) noexcept {
    Store(value);
    return *this;
  }
  operator T() const noexcept { return Load(); }
  T Load() const noexcept { return FValue.load(std::memory_order_relaxed); }
  void Store(T value) noexcept { FValue.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<T> FValue;
};

} // namespace krelto
