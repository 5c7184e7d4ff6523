/*
 * Draws uniform pseudo-random integers from a two-word xorshift128+ state, which the constructor
 * fills from a SplitMix mix of the seed. FromClock and FromVariableOrClock only choose that seed.
 * Next advances the state, and Random turns its output into a bounded integer by rejection.
 */
#include "Units/QvlRandom.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace krelto {

namespace {
uint64_t SplitMix(uint64_t& x) noexcept {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::atomic<uint64_t> GCreationCounter{0};
} // namespace

TQvlRandom::TQvlRandom(uint64_t seed) noexcept {
  FState[0] = SplitMix(seed);
  FState[1] = SplitMix(seed);
  if ((FState[0] | FState[1]) == 0)
    FState[1] = 1; // xorshift must never hold an all-zero state
}

TQvlRandom TQvlRandom::FromClock() noexcept {
  const auto ticks =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // fetch_add hands each call its own serial, so two generators made in one clock tick still get
  // different seeds.
  const uint64_t serial = GCreationCounter.fetch_add(1, std::memory_order_relaxed);
  return TQvlRandom(ticks ^ (serial * 0xD1B54A32D192ED03ull));
}

TQvlRandom TQvlRandom::FromVariableOrClock(const char* variable) noexcept {
  const char* text = std::getenv(variable);
  // A leading digit is required, so strtoull never reads a sign or leading blanks. errno rejects
  // an overflowing number, and *end rejects trailing text.
  if (text && *text >= '0' && *text <= '9') {
    char* end = nullptr;
    errno = 0;
    const unsigned long long seed = std::strtoull(text, &end, 10);
    if (errno == 0 && *end == '\0')
      return TQvlRandom(seed);
  }
  return FromClock();
}

uint64_t TQvlRandom::Next() noexcept {
  // xorshift128+
  uint64_t s1 = FState[0];
  const uint64_t s0 = FState[1];
  FState[0] = s0;
  s1 ^= s1 << 23;
  FState[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return FState[1] + s0;
}

int32_t TQvlRandom::Random(int32_t n) noexcept {
  if (n <= 0)
    return 0;
  // Rejection keeps every value equally likely (no modulo bias).
  const uint64_t range = static_cast<uint64_t>(n);
  // limit is the largest multiple of range that fits in 64 bits. With n = 1, UINT64_MAX % 1 is 0,
  // so only UINT64_MAX is redrawn, and the result is always 0.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t r;
  do {
    r = Next();
  } while (r >= limit);
  return static_cast<int32_t>(r % range);
}

} // namespace krelto
