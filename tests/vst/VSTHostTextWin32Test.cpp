// Windows hosts read and write 8-bit texts in the system's ANSI code page.
#include "vst/VSTHostText.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace krelto::vst {
namespace {

constexpr unsigned kWesternCodePage = 1252;

TEST(HostText, WesternCodePageTakesBestFitsAndCutsWholeCharacters) {
  if (GetACP() != kWesternCodePage)
    GTEST_SKIP() << "the system's code page is " << GetACP();
  struct Case {
    const char* Utf8;
    size_t MaxBytes;
    std::string Host;
  };
  const Case cases[] = {
      {"250 ms", 16, "250 ms"},
      {"\xE2\x88\x92"
       "50%",
       16, "-50%"}, // the minus sign's best fit
      {"Caf\xC3\xA9", 16, "Caf\xE9"},
      {"Caf\xC3\xA9", 3, "Caf"},
      {"\xE2\x82\xAC"
       "5",
       1, "\x80"}, // the euro sign is one byte here, though three in UTF-8
      {"", 16, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToHostText(c.Utf8, c.MaxBytes), c.Host) << c.Utf8;
  EXPECT_EQ(FromHostText("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
}

} // namespace
} // namespace krelto::vst
