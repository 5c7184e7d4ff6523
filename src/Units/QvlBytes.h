#pragma once
// Little-endian 32-bit fields, as the chunk and bank formats store their sizes.
//
// Thread rules: pure functions, any thread.
#include <cstddef>
#include <cstdint>
#include <span>

namespace krelto {

inline constexpr std::size_t kLE32Size = 4;

// bytes must hold at least kLE32Size bytes.
constexpr uint32_t LoadLE32(std::span<const uint8_t> bytes) noexcept {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

// out must hold at least kLE32Size bytes.
constexpr void StoreLE32(std::span<uint8_t> out, uint32_t value) noexcept {
  for (std::size_t i = 0; i < kLE32Size; ++i)
    out[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace krelto
