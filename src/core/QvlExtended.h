#pragma once
// The 80-bit x87 extended float as it appears in preset streams: bytes 0..7 hold the 64-bit
// significand with its explicit integer bit, bytes 8..9 the sign (bit 15) and the exponent biased
// by 16383, all little-endian. Done with integer arithmetic only, because `long double` is not
// this format on every compiler we build with.
//
// Thread rules: pure functions, any thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace krelto {

inline constexpr std::size_t kExtendedSize = 10;
using TExtendedBytes = std::array<uint8_t, kExtendedSize>;

// Exact for every double (the extended format is wider in both range and precision). Zero gives
// ten zero bytes (negative zero keeps its sign bit); NaN keeps its sign, quiet bit and payload.
TExtendedBytes EncodeExtended(double value) noexcept;

// Rounds to the nearest double, ties to even, through the double's subnormal range down to zero;
// values beyond the double's range become infinities. Bit patterns the x87 unit itself rejects
// as invalid operands (unnormals, pseudo-infinities, pseudo-NaNs) decode as NaN, as they would on
// that hardware; pseudo-denormals are accepted with the smallest exponent.
double DecodeExtended(std::span<const uint8_t, kExtendedSize> bytes) noexcept;

} // namespace krelto
