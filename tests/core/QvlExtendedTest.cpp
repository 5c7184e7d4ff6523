/*
 * Tests conversion between double and the 80-bit extended format in TExtendedBytes. That format is
 * a 64-bit significand with an explicit leading bit in bytes 0 to 7, then a sign-and-exponent
 * field in bytes 8 and 9, all stored low byte first. Bits compares doubles by their bit patterns,
 * so signed zeros and exact rounding count. Encoding must be exact, because every double fits.
 * Decoding must round to nearest even and must treat malformed patterns the way the x87 unit does.
 */
#include "core/QvlExtended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace krelto {
namespace {

TExtendedBytes Ext(uint64_t significand, uint16_t signExponent) {
  TExtendedBytes out{};
  for (int i = 0; i < 8; ++i) {
    out[i] = static_cast<uint8_t>(significand >> (8 * i));
  }
  // Bit 15 of the sign-exponent field is the sign, so callers OR in 0x8000 to get negative values.
  out[8] = static_cast<uint8_t>(signExponent);
  out[9] = static_cast<uint8_t>(signExponent >> 8);
  return out;
}

uint64_t Bits(double value) {
  return std::bit_cast<uint64_t>(value);
}

// This is the exponent field of 1.0; a value of 2^e is stored as kBias + e.
constexpr uint16_t kBias = 16383;
constexpr uint64_t kOne = uint64_t{1} << 63;

TEST(QvlExtended, EncodesKnownValues) {
  struct Case {
    double value;
    TExtendedBytes bytes;
  };
  // Take 250.0: the significand's top byte 0xFA stands for 250/128 = 1.953125, and the exponent
  // field 0x4006 is kBias + 7. So the value is 1.953125 * 2^7 = 250.
  const Case cases[] = {
      {250.0, {0, 0, 0, 0, 0, 0, 0, 0xFA, 0x06, 0x40}},
      {-50.0, {0, 0, 0, 0, 0, 0, 0, 0xC8, 0x04, 0xC0}},
      {1000.0, {0, 0, 0, 0, 0, 0, 0, 0xFA, 0x08, 0x40}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {1.0, Ext(kOne, kBias)},
      {0.1f, Ext(0xCCCCCD0000000000, kBias - 4)},
      {std::numeric_limits<double>::infinity(), Ext(kOne, 0x7FFF)},
      {-std::numeric_limits<double>::infinity(), Ext(kOne, 0xFFFF)},
      // The double's smallest subnormal is normal in the extended range.
      {std::numeric_limits<double>::denorm_min(), Ext(kOne, kBias - 1074)},
      {std::numeric_limits<float>::denorm_min(), Ext(kOne, kBias - 149)},
      {std::numeric_limits<double>::max(), Ext(0xFFFFFFFFFFFFF800, kBias + 1023)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeExtended(c.value), c.bytes) << c.value;
    EXPECT_EQ(Bits(DecodeExtended(c.bytes)), Bits(c.value)) << c.value;
  }
}

TEST(QvlExtended, NaNKeepsSignAndQuietness) {
  const double quiet = -std::numeric_limits<double>::quiet_NaN();
  const TExtendedBytes bytes = EncodeExtended(quiet);
  EXPECT_EQ(bytes[9], 0xFF);
  EXPECT_EQ(bytes[8], 0xFF);
  // Bytes 9 and 8 at 0xFF mean the sign is set and the exponent is all ones. The top two bits of
  // byte 7 are the integer bit and the quiet bit.
  EXPECT_EQ(bytes[7] & 0xC0, 0xC0);
  const double back = DecodeExtended(bytes);
  EXPECT_TRUE(std::isnan(back));
  EXPECT_TRUE(std::signbit(back));
}

TEST(QvlExtended, RandomFloatsAndDoublesRoundTripExactly) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 200000; ++i) {
    // Random bit patterns cover both signs, subnormals and every exponent evenly.
    const auto f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    const auto d = std::bit_cast<double>(rng());
    for (const double x : {static_cast<double>(f), d}) {
      if (std::isnan(x)) {
        // NaN payloads are not compared; the test only checks that a NaN stays a NaN.
        EXPECT_TRUE(std::isnan(DecodeExtended(EncodeExtended(x))));
      } else {
        ASSERT_EQ(Bits(DecodeExtended(EncodeExtended(x))), Bits(x)) << x;
      }
    }
  }
}

TEST(QvlExtended, DecodeRoundsToNearestEven) {
  const double dmax = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    TExtendedBytes bytes;
    double expected;
  };
  // A double keeps 53 significant bits, so 11 of the 64 are rounded off: 0x800 is one unit in the
  // last place and 0x400 is half of one. With 0x400 the kept bits are even and stay put. With
  // 0xC00 the kept low bit is odd, so the value rounds up by one more unit.
  const Case cases[] = {
      {"tie, even stays", Ext(kOne | 0x400, kBias), 1.0},
      {"tie, odd rounds up", Ext(kOne | 0xC00, kBias), 1.0 + 2 * std::ldexp(1.0, -52)},
      {"just above half", Ext(kOne | 0x401, kBias), 1.0 + std::ldexp(1.0, -52)},
      {"just below half", Ext(kOne | 0x3FF, kBias), 1.0},
      {"carry into exponent", Ext(~uint64_t{0}, kBias), 2.0},
      {"negative", Ext(kOne | 0xC00, 0x8000 | kBias), -(1.0 + 2 * std::ldexp(1.0, -52))},
      {"largest finite", Ext(0xFFFFFFFFFFFFFBFF, kBias + 1023), dmax},
      {"rounds past the largest", Ext(0xFFFFFFFFFFFFFC00, kBias + 1023), inf},
      {"exponent too large", Ext(kOne, kBias + 1024), inf},
      {"largest extended", Ext(~uint64_t{0}, 0xFFFE), -inf},
      {"half the smallest subnormal", Ext(kOne, kBias - 1075), 0.0},
      {"above half the smallest", Ext(kOne | 1, kBias - 1075), tiny},
      {"three halves of it, tie to even", Ext(kOne | (kOne >> 1), kBias - 1074), 2 * tiny},
      {"subnormal rounds to the smallest normal", Ext(~uint64_t{0}, kBias - 1023),
       std::numeric_limits<double>::min()},
      {"far below the range", Ext(kOne, 1), 0.0},
      {"extended denormal", Ext(1, 0x8000), -0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(DecodeExtended(c.bytes)), Bits(c.expected)) << c.what;
  }
}

TEST(QvlExtended, InvalidOperandsAndInfinitiesDecodeLikeTheHardware) {
  EXPECT_EQ(DecodeExtended(Ext(kOne, 0x7FFF)), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(DecodeExtended(Ext(kOne | 1, 0x7FFF))));
  EXPECT_TRUE(std::isnan(DecodeExtended(Ext(0, 0x7FFF))));        // pseudo-infinity
  EXPECT_TRUE(std::isnan(DecodeExtended(Ext(1, 0x7FFF))));        // pseudo-NaN
  EXPECT_TRUE(std::isnan(DecodeExtended(Ext(kOne >> 1, kBias)))); // unnormal
}

// Where the compiler's long double is the x87 format, the FPU itself is the reference for
// decoding arbitrary bit patterns.
TEST(QvlExtended, DecodeMatchesTheX87Unit) {
  if constexpr (std::numeric_limits<long double>::digits != 64 ||
                std::numeric_limits<long double>::max_exponent != 16384) {
    GTEST_SKIP() << "long double is not the 80-bit format here";
  } else {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> nearDouble(kBias - 1100, kBias + 1050);
    for (int i = 0; i < 300000; ++i) {
      uint64_t significand = rng();
      // Shifting clears up to 11 low bits, which makes exact and tie cases common; random
      // significands alone almost never hit them.
      if (i % 4 == 0) {
        significand &= ~uint64_t{0} << (rng() % 12); // ties and exact cases
      }
      // One draw in eight takes any exponent. The others stay between a little below the double's
      // subnormals and a little above its largest value.
      uint16_t exponent = i % 8 == 0 ? static_cast<uint16_t>(rng() & 0x7FFF)
                                     : static_cast<uint16_t>(nearDouble(rng));
      // Every sixteenth draw forces the exponent to 0 or 0x7FFF, alternating, to reach extended
      // denormals and the infinity and NaN patterns.
      if (i % 16 == 1) {
        exponent = i % 32 == 1 ? 0 : 0x7FFF;
      }
      const TExtendedBytes bytes = Ext(significand, exponent | ((rng() & 1) << 15));
      long double reference = 0;
      // The ten bytes fill the low end of a long double that has this layout, and the cast to
      // double then rounds in hardware.
      std::memcpy(&reference, bytes.data(), bytes.size());
      const auto expected = static_cast<double>(reference);
      const double actual = DecodeExtended(bytes);
      if (std::isnan(expected)) {
        ASSERT_TRUE(std::isnan(actual)) << std::hex << significand << " " << exponent;
      } else {
        ASSERT_EQ(Bits(actual), Bits(expected)) << std::hex << significand << " " << exponent;
      }
    }
  }
}

} // namespace
} // namespace krelto
