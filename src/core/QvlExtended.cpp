#include "core/QvlExtended.h"

#include <bit>

namespace krelto {

namespace {

constexpr int kSignificandBytes = 8;
constexpr int kBitsPerByte = 8;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
constexpr uint16_t kExtendedSignBit = 0x8000;
constexpr uint16_t kExtendedExponentMask = 0x7FFF;
constexpr int kExtendedBias = 16383;
// The extended significand carries 63 fraction bits behind its integer bit.
constexpr int kExtendedFractionBits = 63;

constexpr int kDoubleFractionBits = 52;
constexpr int kDoubleBias = 1023;
constexpr int kDoubleMaxExponent = 1023;
constexpr int kDoubleMinExponent = -1022;
constexpr uint64_t kDoubleSignBit = uint64_t{1} << 63;
constexpr uint64_t kDoubleExponentField = uint64_t{0x7FF};
constexpr uint64_t kDoubleFractionMask = (uint64_t{1} << kDoubleFractionBits) - 1;
constexpr uint64_t kDoubleQuietBit = uint64_t{1} << (kDoubleFractionBits - 1);
constexpr uint64_t kDoubleInfinityBits = kDoubleExponentField << kDoubleFractionBits;
// Bits dropped when a normalized extended significand is cut to the double's 53.
constexpr int kNarrowShift = kExtendedFractionBits - kDoubleFractionBits;
// Exponent of the least significant bit of a double subnormal.
constexpr int kDoubleSubnormalLsbExponent = kDoubleMinExponent - kDoubleFractionBits;
constexpr int kWordBits = 64;

// x >> shift, rounded to nearest with ties to even; shift may exceed the word width.
uint64_t ShiftRightRounded(uint64_t x, int shift) noexcept {
  if (shift <= 0) {
    return x;
  }
  if (shift > kWordBits) {
    return 0;
  }
  if (shift == kWordBits) {
    return x > kIntegerBit ? 1 : 0;
  }
  const uint64_t kept = x >> shift;
  const uint64_t rest = x & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) {
    return kept + 1;
  }
  return kept;
}

double FromBits(uint64_t bits) noexcept {
  return std::bit_cast<double>(bits);
}

} // namespace

TExtendedBytes EncodeExtended(double value) noexcept {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint64_t fraction = bits & kDoubleFractionMask;
  const int exponent = static_cast<int>((bits >> kDoubleFractionBits) & kDoubleExponentField);
  uint16_t signExponent = (bits & kDoubleSignBit) != 0 ? kExtendedSignBit : 0;
  uint64_t significand = 0;

  if (exponent == static_cast<int>(kDoubleExponentField)) {
    // Infinity or NaN; the double's quiet bit lands on the extended quiet bit.
    signExponent |= kExtendedExponentMask;
    significand = kIntegerBit | (fraction << kNarrowShift);
  } else if (exponent == 0) {
    if (fraction != 0) {
      // A double subnormal is an ordinary normal number in the wider exponent range.
      const int lead = std::countl_zero(fraction);
      significand = fraction << lead;
      const int binaryExponent = kDoubleSubnormalLsbExponent + (kExtendedFractionBits - lead);
      signExponent |= static_cast<uint16_t>(binaryExponent + kExtendedBias);
    }
  } else {
    significand = kIntegerBit | (fraction << kNarrowShift);
    signExponent |= static_cast<uint16_t>(exponent - kDoubleBias + kExtendedBias);
  }

  TExtendedBytes out{};
  for (int i = 0; i < kSignificandBytes; ++i) {
    out[i] = static_cast<uint8_t>(significand >> (kBitsPerByte * i));
  }
  out[kSignificandBytes] = static_cast<uint8_t>(signExponent);
  out[kSignificandBytes + 1] = static_cast<uint8_t>(signExponent >> kBitsPerByte);
  return out;
}

double DecodeExtended(std::span<const uint8_t, kExtendedSize> bytes) noexcept {
  uint64_t significand = 0;
  for (int i = 0; i < kSignificandBytes; ++i) {
    significand |= uint64_t{bytes[i]} << (kBitsPerByte * i);
  }
  const auto signExponent = static_cast<uint16_t>(bytes[kSignificandBytes] |
                                                  (bytes[kSignificandBytes + 1] << kBitsPerByte));
  const uint64_t sign = (signExponent & kExtendedSignBit) != 0 ? kDoubleSignBit : 0;
  const int exponent = signExponent & kExtendedExponentMask;
  const bool integerBit = (significand & kIntegerBit) != 0;

  if (exponent == kExtendedExponentMask) {
    if (!integerBit) {
      return FromBits(sign | kDoubleInfinityBits | kDoubleQuietBit);
    }
    const uint64_t fraction = significand & ~kIntegerBit;
    if (fraction == 0) {
      return FromBits(sign | kDoubleInfinityBits);
    }
    return FromBits(sign | kDoubleInfinityBits | kDoubleQuietBit | (fraction >> kNarrowShift));
  }
  if (exponent != 0 && !integerBit) {
    return FromBits(sign | kDoubleInfinityBits | kDoubleQuietBit);
  }
  if (significand == 0) {
    return FromBits(sign);
  }

  // Denormals (and pseudo-denormals) share the exponent of the smallest normal.
  const int lead = std::countl_zero(significand);
  significand <<= lead;
  const int binaryExponent = (exponent == 0 ? 1 : exponent) - kExtendedBias - lead;

  if (binaryExponent > kDoubleMaxExponent) {
    return FromBits(sign | kDoubleInfinityBits);
  }
  if (binaryExponent >= kDoubleMinExponent) {
    uint64_t mantissa = ShiftRightRounded(significand, kNarrowShift);
    int biased = binaryExponent + kDoubleBias;
    if ((mantissa >> (kDoubleFractionBits + 1)) != 0) {
      mantissa >>= 1;
      ++biased;
    }
    if (biased > kDoubleMaxExponent + kDoubleBias) {
      return FromBits(sign | kDoubleInfinityBits);
    }
    return FromBits(sign | (static_cast<uint64_t>(biased) << kDoubleFractionBits) |
                    (mantissa & kDoubleFractionMask));
  }
  // Subnormal result: count in units of the smallest subnormal. Rounding up into the smallest
  // normal sets the exponent field through the carry, which is exactly its encoding.
  const int shift = kNarrowShift + (kDoubleMinExponent - binaryExponent);
  return FromBits(sign | ShiftRightRounded(significand, shift));
}

} // namespace krelto
