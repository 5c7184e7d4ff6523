/*
 * Checks the number, text and color helpers through tables of inputs and expected results,
 * streaming each input into the failure message. Integers take MinusSign for their sign, while
 * singles keep the hyphen-minus. Character positions count UTF-16 units over UTF-8 text. Every
 * GetField case also runs through GetFields, so the two splitters are held to the same answers.
 */
#include "Units/QvlCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace krelto {
namespace {

const std::string kMinus(MinusSign);
const std::string kFigure(FigureSpace);
const std::string kEmoji = "\xF0\x9F\x98\x80"; // U+1F600: two UTF-16 units

TEST(IntToSignText, SignRules) {
  struct Case {
    int64_t Value;
    bool ShowPlus;
    std::string Expected;
  };
  // Zero never gets a plus. The int64 minimum's magnitude, 9223372036854775808, is one above the
  // maximum, so its digits cannot come from negating the value inside int64.
  const Case cases[] = {
      {0, false, "0"},
      {0, true, "0"},
      {5, true, "+5"},
      {5, false, "5"},
      {-5, false, kMinus + "5"},
      {-5, true, kMinus + "5"},
      {-12, false, kMinus + "12"},
      {1234567, false, "1234567"}, // no digit grouping
      {std::numeric_limits<int64_t>::min(), false, kMinus + "9223372036854775808"},
      {std::numeric_limits<int64_t>::max(), true, "+9223372036854775807"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IntToSignText(c.Value, c.ShowPlus), c.Expected) << c.Value;
  // The int32 overload, with ShowPlus left at its default of false.
  EXPECT_EQ(IntToSignText(std::numeric_limits<int32_t>::min()), kMinus + "2147483648");
  EXPECT_EQ(IntToSignText(int32_t{7}, true), "+7");
  // Pins MinusSign to these three bytes, so it is a multibyte character and not the ASCII hyphen.
  EXPECT_EQ(kMinus, "\xE2\x88\x92");
}

TEST(SingleToSignText, ShortestGeneralFormat) {
  EXPECT_EQ(SingleToSignText(1.5f, false, '.'), "1.5");
  EXPECT_EQ(SingleToSignText(1.5f, false, ','), "1,5");
  EXPECT_EQ(SingleToSignText(100.0f, false, '.'), "100");
  // The widened single keeps its binary error, shown to 15 significant digits.
  EXPECT_EQ(SingleToSignText(0.1f, false, '.'), "0.100000001490116");
  EXPECT_EQ(SingleToSignText(-2.25f, true, '.'), "-2.25"); // hyphen-minus, no plus
  EXPECT_EQ(SingleToSignText(3.0f, true, '.'), "+3");
  // Zero takes no plus, and negative zero prints with no sign at all.
  EXPECT_EQ(SingleToSignText(0.0f, true, '.'), "0");
  EXPECT_EQ(SingleToSignText(-0.0f, false, '.'), "0");
}

TEST(RoundSingle, HalvesGoToEven) {
  struct Case {
    float Value;
    int32_t Expected;
  };
  // 2.5 goes to 2 and 3.5 goes to 4, the even neighbour in each case. 1e10f lies beyond int32, so
  // it clamps to 2147483647.
  const Case cases[] = {{2.5f, 2},   {3.5f, 4},   {-2.5f, -2}, {-3.5f, -4},        {0.5f, 0},
                        {1.5f, 2},   {-0.5f, 0},  {2.49f, 2},  {2.51f, 3},         {-2.51f, -3},
                        {13.5f, 14}, {12.5f, 12}, {7.0f, 7},   {1e10f, 2147483647}};
  for (const Case& c : cases)
    EXPECT_EQ(RoundSingle(c.Value), c.Expected) << c.Value;
  // Whole values, and the edge (2^23) where floats stop holding fractions.
  for (const Case& c :
       {Case{-7.0f, -7}, Case{-0.0f, 0}, Case{8388607.0f, 8388607}, Case{8388607.5f, 8388608},
        Case{-8388607.5f, -8388608}, Case{8388609.0f, 8388609}})
    EXPECT_EQ(RoundSingle(c.Value), c.Expected) << c.Value;
  // NaN has no nearest integer and gives 0, while -1e10f clamps to the int32 minimum.
  EXPECT_EQ(RoundSingle(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(RoundSingle(-1e10f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(RoundHalfEven(113.5), 114.0);
  EXPECT_EQ(RoundHalfEven(-4.5), -4.0);
  // 4503599627370497 lies above 2^52 (4503599627370496), where doubles hold no fraction, so it
  // comes back unchanged.
  EXPECT_EQ(RoundHalfEven(4503599627370497.0), 4503599627370497.0); // already integral
  EXPECT_TRUE(std::isinf(RoundHalfEven(std::numeric_limits<double>::infinity())));
}

// Index counts from 1. Delimiter may be longer than one character. QuotesPlain treats quotes as
// ordinary characters, and ToEnd returns everything from the field on.
struct FieldCase {
  std::string Line;
  int Index;
  std::string Delimiter;
  bool QuotesPlain;
  bool ToEnd;
  std::string Expected;
};

// Lets gtest show a failing parameter as readable text instead of raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << "field " << c.Index << " of '" << c.Line << "' by '" << c.Delimiter << "'"
      << (c.QuotesPlain ? " QuotesPlain" : "") << (c.ToEnd ? " ToEnd" : "");
}

class GetFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GetFieldTest, Splits) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(GetField(c.Line, c.Index, c.Delimiter, c.QuotesPlain, c.ToEnd), c.Expected);
  // ToEnd results and indexes below 1 have no matching GetFields entry to compare.
  if (c.ToEnd || c.Index < 1)
    return;
  // The one-pass split gives the same field, or none where GetField gives an empty one.
  const std::vector<std::string> fields = GetFields(c.Line, c.Delimiter, c.QuotesPlain);
  const size_t i = static_cast<size_t>(c.Index - 1);
  // An index past the last field compares as an empty string.
  EXPECT_EQ(i < fields.size() ? fields[i] : std::string(), c.Expected);
}

// With ToEnd a trailing delimiter is dropped ("a,b,c," from field 2 gives "b,c"). Quotes hide
// delimiters and are removed, unless QuotesPlain splits inside them and keeps them. An unclosed
// quote leaves field 2 empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetFieldTest,
    ::testing::Values(
        FieldCase{"a,b,c", 1, ",", false, false, "a"},
        FieldCase{"a,b,c", 2, ",", false, false, "b"},
        FieldCase{"a,b,c", 3, ",", false, false, "c"}, FieldCase{"a,b,c", 4, ",", false, false, ""},
        FieldCase{"a,b,c", 0, ",", false, false, ""},
        FieldCase{"a,b,c", 2, ",", false, true, "b,c"},
        FieldCase{"a,b,c,", 2, ",", false, true, "b,c"},
        FieldCase{"a,b,c,", 4, ",", false, false, ""}, FieldCase{"a,,c", 2, ",", false, false, ""},
        FieldCase{"a,,c", 3, ",", false, false, "c"}, FieldCase{"", 1, ",", false, false, ""},
        FieldCase{"\"x;y\";z", 1, ";", false, false, "x;y"},
        FieldCase{"\"x;y\";z", 2, ";", false, false, "z"},
        FieldCase{"\"x;y\";z", 1, ";", true, false, "\"x"},
        FieldCase{"\"x;y\";z", 2, ";", true, false, "y\""},
        FieldCase{"a;\"b;c\";d", 3, ";", false, false, "d"},
        FieldCase{"Maj::0 4 7::x", 2, "::", false, false, "0 4 7"},
        FieldCase{"Maj::0 4 7::x", 2, "::", false, true, "0 4 7::x"},
        FieldCase{"a;\"b;c", 1, ";", false, false, "a"},
        FieldCase{"a;\"b;c", 2, ";", false, false, ""}, // the quote never closes
        FieldCase{"a;\"b;c", 2, ";", true, false, "\"b"}));

// A trailing delimiter adds no empty field, an unclosed quote drops the rest, an empty line yields
// one empty field, and an empty delimiter yields none.
TEST(TextHelpers, GetFieldsListsWhatGetFieldFinds) {
  EXPECT_EQ(GetFields("Major;Maj,0,4,7", ";"), (std::vector<std::string>{"Major", "Maj,0,4,7"}));
  EXPECT_EQ(GetFields("a,\"b,c\",d,", ","), (std::vector<std::string>{"a", "b,c", "d"}));
  EXPECT_EQ(GetFields("a,\"b,c", ","), (std::vector<std::string>{"a"}));
  EXPECT_EQ(GetFields("", ","), (std::vector<std::string>{""}));
  EXPECT_TRUE(GetFields("a,b", "").empty());
}

// The delimiter comes first. With no delimiter present, TextBefore returns the whole text and
// TextAfter returns nothing.
TEST(TextHelpers, BeforeAfterBetween) {
  EXPECT_EQ(TextBefore(",", "a,b,c"), "a");
  EXPECT_EQ(TextBefore(",", "abc"), "abc");
  EXPECT_EQ(TextAfter(",", "a,b,c"), "b,c");
  EXPECT_EQ(TextAfter(",", "abc"), "");
  EXPECT_EQ(TextAfter(kMinus, "1" + kMinus + "2"), "2"); // one character, three bytes

  EXPECT_EQ(TextBetween("x[ab]y", "[", "]", true), "ab");
  EXPECT_EQ(TextBetween("x[]y", "[", "]", true), "");
  EXPECT_EQ(TextBetween("x[ab", "[", "]", true), "");
  // The only "]" comes before "[", and no close follows the open, so the result is empty. The last
  // argument makes the match case-sensitive.
  EXPECT_EQ(TextBetween("x]a[b", "[", "]", true), "");
  EXPECT_EQ(TextBetween("<Name>Pad</NAME>", "<name>", "</name>", false), "Pad");
  EXPECT_EQ(TextBetween("<Name>Pad</NAME>", "<name>", "</name>", true), "");
}

// Scanning resumes after each insertion, so "a" to "aa" ends at six letters. "aaaa" holds two
// separate "aa" matches, which gives "aa". The last argument ignores case.
TEST(TextHelpers, ReplaceAllNeverSearchesInsertedText) {
  EXPECT_EQ(ReplaceAllText("aaa", "a", "aa", false), "aaaaaa");
  EXPECT_EQ(ReplaceAllText("aaaa", "aa", "a", false), "aa");
  EXPECT_EQ(ReplaceAllText("AbcAB", "ab", "x", true), "xcx");
  EXPECT_EQ(ReplaceAllText("AbcAB", "ab", "x", false), "AbcAB");
  EXPECT_EQ(ReplaceAllText("abc", "", "x", false), "abc");
  EXPECT_EQ(ReplaceAllText("1" + kMinus + "2", kMinus, "-", false), "1-2");
}

// Matches never overlap: "aaa" holds "aa" once, and ";;" counts as two.
TEST(TextHelpers, CountTextIsNonOverlapping) {
  EXPECT_EQ(CountText("aa", "aaaa"), 2);
  EXPECT_EQ(CountText("aa", "aaa"), 1);
  EXPECT_EQ(CountText("aa", ""), 0);
  EXPECT_EQ(CountText("", "abc"), 0);
  EXPECT_EQ(CountText(";", "a;b;;c"), 3);
}

// The minus is one UTF-16 unit, so s holds three positions. CopyFromPos counts from 1, treats 0 as
// the whole text, and gives empty past the end. A negative count in LeftText gives empty.
TEST(TextHelpers, CharacterPositionsCountUtf16Units) {
  const std::string s = "a" + kMinus + "b"; // three characters, five bytes
  EXPECT_EQ(LeftText(s, 2), "a" + kMinus);
  EXPECT_EQ(LeftText(s, 0), "");
  EXPECT_EQ(LeftText(s, -1), "");
  EXPECT_EQ(LeftText(s, 9), s);
  EXPECT_EQ(RightText(s, 2), kMinus + "b");
  EXPECT_EQ(RightText(s, 0), "");
  EXPECT_EQ(RightText(s, 9), s);
  EXPECT_EQ(CopyFromPos(s, 2), kMinus + "b");
  EXPECT_EQ(CopyFromPos(s, 0), s);
  EXPECT_EQ(CopyFromPos(s, 4), "");
  // A surrogate pair is never split: the cut falls before or after the whole pair.
  EXPECT_EQ(LeftText(kEmoji + "x", 1), "");
  EXPECT_EQ(RightText("x" + kEmoji, 1), "");
  EXPECT_EQ(RightText("x" + kEmoji, 2), kEmoji);
  EXPECT_EQ(CopyFromPos(kEmoji + "x", 2), "x");
}

// Positions count from 1: at 2 with count 3, "bcd" becomes "X". A count of 0 inserts. A count past
// the end stops at the end, a position past the end appends, and a position below 1 acts as 1.
TEST(TextHelpers, ReplaceAtPosClampsInsteadOfFailing) {
  EXPECT_EQ(ReplaceAtPos("abcdef", 2, 3, "X"), "aXef");
  EXPECT_EQ(ReplaceAtPos("abc", 1, 0, "X"), "Xabc");
  EXPECT_EQ(ReplaceAtPos("abc", 3, 5, "X"), "abX");
  EXPECT_EQ(ReplaceAtPos("abc", 10, 1, "X"), "abcX");
  EXPECT_EQ(ReplaceAtPos("abc", -4, 1, "X"), "Xbc");
  EXPECT_EQ(ReplaceAtPos("a" + kMinus + "b", 2, 1, "-"), "a-b");
}

// Removes at most one quote from each end, so three quotes leave one. A negative repeat count
// gives an empty result.
TEST(TextHelpers, QuotesRepeatPad) {
  EXPECT_EQ(StripQuotes("\"a\""), "a");
  EXPECT_EQ(StripQuotes("\"a"), "a");
  EXPECT_EQ(StripQuotes("a\""), "a");
  EXPECT_EQ(StripQuotes("\""), "");
  EXPECT_EQ(StripQuotes("\"\"\""), "\"");
  EXPECT_EQ(RepeatText(3, "ab"), "ababab");
  EXPECT_EQ(RepeatText(-1, "ab"), "");
  // The width counts characters: "−12" is three, so one figure space pads it to four.
  EXPECT_EQ(PadLeftText(kMinus + "12", kFigure, 4), kFigure + kMinus + "12");
  EXPECT_EQ(PadLeftText("5", kFigure, 4), kFigure + kFigure + kFigure + "5");
  EXPECT_EQ(PadLeftText("12345", kFigure, 4), "12345");
  // Spaces, tabs, CR and LF go from both ends, but inner spaces stay.
  EXPECT_EQ(TrimText(" \t x y \r\n"), "x y");
}

// Leading blanks are allowed but trailing ones are not. "$" and "0x" mark hex, with the sign in
// front. Hex fills 32 bits, so $FFFFFFFF wraps to -1, while $100000000 needs 33 bits and is
// refused. Decimal 2147483648 overflows. IsIntegerText is true exactly when TextToInt gives a
// value.
TEST(IsIntegerText, WholeTextMustConvert) {
  struct Case {
    const char* Text;
    std::optional<int32_t> Value;
  };
  const Case cases[] = {
      {"12", 12},
      {"  -12", -12},
      {"+7", 7},
      {"007", 7},
      {"$FF", 255},
      {"0x1f", 31},
      {"0X10", 16},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"12 ", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"x1", std::nullopt},
      {"Cmaj7", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToInt(c.Text), c.Value) << c.Text;
    EXPECT_EQ(IsIntegerText(c.Text), c.Value.has_value()) << c.Text;
  }
}

// 10% of 255 is 25.5, which rounds to 26 and leaves 229. For (1,2,3) at 50%, the cuts are 0.5, 1
// and 1.5, which round to 1, 1 and 2 and leave (0,1,1). A percentage of 255 still gives black.
TEST(DarkenColor, RoundsHalvesAwayFromZero) {
  const TColorRef white = MakeColor(255, 255, 255);
  EXPECT_EQ(DarkenColor(white, 10), MakeColor(229, 229, 229)); // 25.5 rounds to 26
  EXPECT_EQ(DarkenColor(white, 0), white);
  EXPECT_EQ(DarkenColor(white, 100), MakeColor(0, 0, 0));
  EXPECT_EQ(DarkenColor(MakeColor(200, 100, 50), 25), MakeColor(150, 75, 37));
  EXPECT_EQ(DarkenColor(MakeColor(1, 2, 3), 50), MakeColor(0, 1, 1));
  // The top byte carries no meaning and never comes back.
  EXPECT_EQ(DarkenColor(0xFF000000u | white, 0), white);
  EXPECT_EQ(DarkenColor(white, 255), MakeColor(0, 0, 0));
  // Red goes in the low byte and blue in the third.
  EXPECT_EQ(MakeColor(0x11, 0x22, 0x33), 0x00332211u);
}

} // namespace
} // namespace krelto
