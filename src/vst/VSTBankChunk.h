#pragma once
// The layout of a bank chunk as hosts exchange it (effGetChunk/effSetChunk with index 0): for
// each program in order, its chunk's size as a 32-bit little-endian value, then that many bytes.
//
// Thread rules: pure functions on the caller's data, any thread; AppendBankEntry allocates.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace krelto::vst {

struct TBankEntry {
  std::span<const uint8_t> Bytes;
  // False when the declared size ran past the end of the bank: Bytes then holds what was left.
  bool Complete = true;
};

void AppendBankEntry(std::vector<uint8_t>& bank, std::span<const uint8_t> program);
// Takes the next program's entry off the front of rest; none when rest cannot hold a size field.
std::optional<TBankEntry> TakeBankEntry(std::span<const uint8_t>& rest) noexcept;

} // namespace krelto::vst
