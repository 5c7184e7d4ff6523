/*
 * Writes and reads the entries of a bank chunk: each program's bytes preceded by a little-endian
 * 32-bit size. AppendBankEntry grows a caller-owned vector; TakeBankEntry consumes entries from
 * the front of a span, stays within it, and reports entries whose declared size is too long.
 */
#include "vst/VSTBankChunk.h"

#include "Units/QvlBytes.h"

#include <algorithm>

namespace krelto::vst {

void AppendBankEntry(std::vector<uint8_t>& bank, std::span<const uint8_t> program) {
  const size_t at = bank.size();
  bank.resize(at + kLE32Size);
  // The size field is written into the bytes that the resize just added, so the payload that
  // follows it is appended directly after.
  StoreLE32(std::span(bank).subspan(at), static_cast<uint32_t>(program.size()));
  bank.insert(bank.end(), program.begin(), program.end());
}

std::optional<TBankEntry> TakeBankEntry(std::span<const uint8_t>& rest) noexcept {
  if (rest.size() < kLE32Size)
    return std::nullopt;
  const uint32_t declared = LoadLE32(rest);
  // The size field is consumed even if the payload turns out to be short, so a later call never
  // reads it again.
  rest = rest.subspan(kLE32Size);
  const size_t length = std::min<size_t>(declared, rest.size());
  // Example: declared 10 with 6 bytes left gives Bytes of 6, Complete false, and an empty rest.
  TBankEntry entry{rest.first(length), length == declared};
  rest = rest.subspan(length);
  return entry;
}

} // namespace krelto::vst
