// Bank chunks: what a host hands back must split into the programs that went in, and a bank cut
// short must never be read past its end.
#include "vst/VSTBankChunk.h"

#include <gtest/gtest.h>

#include <vector>

namespace krelto::vst {
namespace {

using TBytes = std::vector<uint8_t>;

// Copies the span an entry points into, so it compares with, and prints like, the expected TBytes.
TBytes Of(std::span<const uint8_t> bytes) {
  return TBytes(bytes.begin(), bytes.end());
}

TEST(BankChunk, ProgramsComeBackInOrder) {
  const TBytes first = {'m', 'm', 's', 't', 1, 2, 3};
  const TBytes empty;
  const TBytes longer(300, 0xAB);
  TBytes bank;
  for (const TBytes* program : {&first, &empty, &longer})
    AppendBankEntry(bank, *program);
  // Each entry is a four-byte little-endian size followed by its bytes. The first program's 7
  // bytes fill offsets 4 to 10. The empty program's zero size sits at 11 to 14, and the size 300
  // (0x012C) of the long program at 15 to 18.
  EXPECT_EQ(TBytes(bank.begin(), bank.begin() + 4), (TBytes{7, 0, 0, 0}));
  EXPECT_EQ(TBytes(bank.begin() + 11, bank.begin() + 15), (TBytes{0, 0, 0, 0}));
  EXPECT_EQ(TBytes(bank.begin() + 15, bank.begin() + 19), (TBytes{0x2C, 0x01, 0, 0}));

  // TakeBankEntry moves rest past each entry it returns, so the loop reads the programs in the
  // order they were appended.
  std::span<const uint8_t> rest = bank;
  for (const TBytes* program : {&first, &empty, &longer}) {
    const auto entry = TakeBankEntry(rest);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->Complete);
    EXPECT_EQ(Of(entry->Bytes), *program);
  }
  EXPECT_TRUE(rest.empty());
  EXPECT_FALSE(TakeBankEntry(rest));
}

TEST(BankChunk, ShortBanksStopAtTheirEnd) {
  struct Case {
    const char* What;
    TBytes Bank;
    bool HasEntry;
    TBytes Program;
    bool Complete;
  };
  // A bank shorter than four bytes yields no entry. One whose declared size runs past the end
  // yields the bytes present, marked incomplete, and leaves rest empty, even at the largest size
  // four bytes can declare.
  const Case cases[] = {
      {"no size field", {}, false, {}, false},
      {"size field cut short", {5, 0, 0}, false, {}, false},
      {"declared size beyond the end", {5, 0, 0, 0, 'a', 'b'}, true, {'a', 'b'}, false},
      {"largest declared size", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, true, {'a'}, false},
      {"exact", {2, 0, 0, 0, 'a', 'b'}, true, {'a', 'b'}, true},
  };
  for (const Case& c : cases) {
    std::span<const uint8_t> rest = c.Bank;
    const auto entry = TakeBankEntry(rest);
    ASSERT_EQ(entry.has_value(), c.HasEntry) << c.What;
    if (!entry)
      continue;
    EXPECT_EQ(Of(entry->Bytes), c.Program) << c.What;
    EXPECT_EQ(entry->Complete, c.Complete) << c.What;
    EXPECT_TRUE(rest.empty()) << c.What;
  }
}

} // namespace
} // namespace krelto::vst
