#pragma once
// The module's pseudo-random generator: uniform integers, allocation-free, seeded so that two
// modules created in the same clock tick still draw different sequences.
//
// Thread rules: one generator per module; draws happen on the thread that owns the caller
// (the audio thread for the engine). Not safe for concurrent draws.
#include <cstdint>

namespace krelto {

class TQvlRandom {
 public:
  explicit TQvlRandom(uint64_t seed) noexcept;
  // Seed from the clock mixed with a process-wide counter.
  static TQvlRandom FromClock() noexcept;
  // The seed a decimal number in the environment variable names, when it holds one, so that runs
  // can be repeated; otherwise FromClock. Reads the environment: call it where that is safe.
  static TQvlRandom FromVariableOrClock(const char* variable) noexcept;

  // Uniform integer in 0..n-1; 0 when n <= 0.
  int32_t Random(int32_t n) noexcept;
  uint64_t Next() noexcept;

 private:
  uint64_t FState[2];
};

} // namespace krelto
