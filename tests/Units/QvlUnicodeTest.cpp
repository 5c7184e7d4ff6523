#include "Units/QvlUnicode.h"

#include <gtest/gtest.h>

#include <string>

namespace krelto {
namespace {

const std::string kMinus = "\xE2\x88\x92";     // U+2212
const std::string kEmoji = "\xF0\x9F\x98\x80"; // U+1F600, a surrogate pair in UTF-16
const std::string kEAcute = "\xC3\xA9";        // U+00E9

TEST(Utf16, LengthCountsCodeUnits) {
  struct Case {
    std::string Text;
    int Units;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {kMinus, 1},
      {kEAcute + "t" + kEAcute, 3},
      {kEmoji, 2},
      {"a" + kEmoji + "b", 4},
      {"\xFF", 1},        // stray byte
      {"\xE2\x88", 2},    // cut sequence: each byte reads as one replacement character
      {"\xC0\xAF", 2},    // overlong "/"
      {"\xED\xA0\x80", 3} // an encoded surrogate is malformed in UTF-8
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf16Length(c.Text), c.Units) << c.Text;
}

TEST(Utf8, ValidOnlyWhenEveryByteBelongsToAWellFormedSequence) {
  for (const std::string& good : {std::string(), std::string("abc"), kMinus, kEmoji,
                                  std::string("\xEF\xBF\xBD") /* U+FFFD itself */})
    EXPECT_TRUE(IsValidUtf8(good)) << good;
  for (const std::string& bad :
       {std::string("\xFF"), std::string("a\xE2\x88"), std::string("\xC0\xAF"),
        std::string("\xED\xA0\x80"), std::string("Dur \xE4")})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

TEST(Utf16, LeftCutsOnCodePointBoundaries) {
  const std::string s = "a" + kEmoji + "b" + kMinus;
  EXPECT_EQ(Utf16Left(s, 0), "");
  EXPECT_EQ(Utf16Left(s, -3), "");
  EXPECT_EQ(Utf16Left(s, 1), "a");
  EXPECT_EQ(Utf16Left(s, 2), "a"); // would split the pair
  EXPECT_EQ(Utf16Left(s, 3), "a" + kEmoji);
  EXPECT_EQ(Utf16Left(s, 5), s);
  EXPECT_EQ(Utf16Left(s, 50), s);
  EXPECT_EQ(Utf16UnitsToBytes(s, 2, true), 5u); // past the pair
}

TEST(Utf16, ConversionsRoundTrip) {
  const std::string s = "Ab" + kEAcute + kMinus + kEmoji + "z";
  const std::u16string wide = Utf8ToUtf16(s);
  EXPECT_EQ(wide, u"Ab\u00E9\u2212\U0001F600z");
  EXPECT_EQ(static_cast<int>(wide.size()), Utf16Length(s));
  EXPECT_EQ(Utf16ToUtf8(wide), s);
  // Unpaired surrogates cannot be written as UTF-8.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', char16_t(0xD83D), u'y'}), "x\xEF\xBF\xBDy");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDE00)}), "\xEF\xBF\xBD");
}

TEST(CodePage1252, DecodesTheHighTable) {
  EXPECT_EQ(AnsiToUtf8("A\x80"), "A\xE2\x82\xAC"); // euro sign
  EXPECT_EQ(AnsiToUtf8("\x81"), "\xC2\x81");       // undefined: same code point
  EXPECT_EQ(AnsiToUtf8("\x8D\x8F\x90\x9D"), "\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
  EXPECT_EQ(AnsiToUtf8("\x96"), "\xE2\x80\x93"); // en dash
  EXPECT_EQ(AnsiToUtf8("\x9F"), "\xC5\xB8");     // Y with diaeresis
  EXPECT_EQ(AnsiToUtf8("\xE9"), kEAcute);
  EXPECT_EQ(AnsiToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(CodePage1252, EveryByteRoundTripsAndTheRestBecomesQuestionMarks) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  EXPECT_EQ(Utf8ToAnsi(kMinus + "5"), "?5");
  EXPECT_EQ(Utf8ToAnsi(kEmoji), "?");
  EXPECT_EQ(Utf8ToAnsi("\xFF"), "?");
}

} // namespace
} // namespace krelto
