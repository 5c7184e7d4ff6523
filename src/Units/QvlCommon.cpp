/*
 * Text, number and colour helpers over UTF-8 strings. Character counts and positions are turned
 * into byte offsets by the UTF-16 helpers, while searches, splits and replacements work on bytes,
 * on lower-cased copies when case is ignored. GetField and GetFields share ScanFields, which hands
 * each field's byte range to a callback, so both split a line the same way. Numbers are formatted
 * with std::to_chars into stack buffers, and the cached locale decimal separator is the only state
 * kept between calls.
 */
#include "Units/QvlCommon.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>

namespace krelto {

namespace {

constexpr char kQuote = '"';
constexpr int kDecimalBase = 10;
constexpr int kHexBase = 16;
constexpr int kGeneralPrecision = 15;
// Room for the longest 64-bit decimal or a 15-digit general-format float with exponent.
constexpr size_t kNumberBufferSize = 32;

bool EndsWith(std::string_view S, std::string_view Tail) noexcept {
  return S.size() >= Tail.size() && S.substr(S.size() - Tail.size()) == Tail;
}

// Maps a hex digit of either case to 0..15. Any other byte gives 16, which is not below either
// base, so TextToInt rejects it with one comparison: 'g' gives 16, while '9' gives 9 and is valid
// in both bases.
int DigitValue(char C) noexcept {
  if (C >= '0' && C <= '9')
    return C - '0';
  if (C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  if (C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  return kHexBase; // never a valid digit
}

// Zero gives a bare "0", so no sign ever stands in front of it.
std::string UnsignedWithSign(uint64_t Magnitude, bool Negative, bool ShowPlus) {
  if (Magnitude == 0)
    return "0";
  std::array<char, kNumberBufferSize> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), Magnitude).ptr;
  std::string result;
  if (Negative)
    result = MinusSign;
  else if (ShowPlus)
    result = "+";
  result.append(buf.data(), end);
  return result;
}

} // namespace

std::string LeftText(std::string_view S, int Count) {
  return Utf16Left(S, Count);
}

std::string RightText(std::string_view S, int Count) {
  const int length = Utf16Length(S);
  if (Count >= length)
    return std::string(S);
  if (Count <= 0)
    return {};
  return std::string(S.substr(Utf16UnitsToBytes(S, length - Count, true)));
}

std::string CopyFromPos(std::string_view S, int Index) {
  return std::string(S.substr(Utf16UnitsToBytes(S, std::max(Index, 1) - 1, true)));
}

std::string TextBefore(std::string_view Delimiter, std::string_view S) {
  const size_t pos = Delimiter.empty() ? std::string_view::npos : S.find(Delimiter);
  return std::string(pos == std::string_view::npos ? S : S.substr(0, pos));
}

std::string TextAfter(std::string_view Delimiter, std::string_view S) {
  if (Delimiter.empty())
    return {};
  const size_t pos = S.find(Delimiter);
  if (pos == std::string_view::npos)
    return {};
  return std::string(S.substr(pos + DecodeUtf8(Delimiter, 0).Size));
}

std::string TextBetween(std::string_view S, std::string_view StartMark, std::string_view EndMark,
                        bool CaseSensitive) {
  if (StartMark.empty() || EndMark.empty())
    return {};
  // ASCII lower-casing keeps byte positions, so positions found in the copies apply to S.
  const std::string hay = CaseSensitive ? std::string(S) : LowerCaseAscii(S);
  const std::string start = CaseSensitive ? std::string(StartMark) : LowerCaseAscii(StartMark);
  const std::string end = CaseSensitive ? std::string(EndMark) : LowerCaseAscii(EndMark);
  const size_t startPos = hay.find(start);
  if (startPos == std::string::npos)
    return {};
  // The end mark is searched only after the whole start mark. With equal marks,
  // TextBetween("x|a|y", "|", "|", true) finds the start at 1 and the end at 3, giving "a" rather
  // than an empty text.
  const size_t from = startPos + start.size();
  const size_t endPos = hay.find(end, from);
  if (endPos == std::string::npos)
    return {};
  return std::string(S.substr(from, endPos - from));
}

namespace {

// One pass over S split at Delimiter as GetField counts its fields. The line gets a closing
// Delimiter unless it ends with one; a field is what stands before an unquoted Delimiter, so text
// after an unclosed quote forms no field. Visit(line, start, end) returns false to stop.
template <class TVisit>
void ScanFields(std::string_view S, std::string_view Delimiter, bool QuotesPlain, TVisit&& Visit) {
  // The scan works on a copy so that a closing delimiter can be appended, and the views handed to
  // Visit point into this copy. With ",", "a,b" becomes "a,b," and gives fields a and b, while
  // "a,b," is kept as it is and gives the same two fields. An empty S gives one empty field.
  std::string line(S);
  if (!EndsWith(line, Delimiter))
    line += Delimiter;
  bool inQuotes = false;
  size_t fieldStart = 0;
  for (size_t i = 0; i < line.size();) {
    // A quote toggles the state before the delimiter test at the same byte, and the quote stays in
    // the field. Delimiters inside quotes are stepped over byte by byte, so a,"b,c",d splits into
    // a, "b,c" and d.
    if (!QuotesPlain && line[i] == kQuote)
      inQuotes = !inQuotes;
    if (!inQuotes && line.compare(i, Delimiter.size(), Delimiter) == 0) {
      if (!Visit(std::string_view(line), fieldStart, i))
        return;
      i += Delimiter.size();
      fieldStart = i;
      continue;
    }
    ++i;
  }
}

} // namespace

std::string GetField(std::string_view S, int Index, std::string_view Delimiter, bool QuotesPlain,
                     bool ToEnd) {
  if (Index < 1 || Delimiter.empty())
    return {};
  int field = 0;
  std::string result;
  bool found = false;
  ScanFields(S, Delimiter, QuotesPlain, [&](std::string_view line, size_t start, size_t end) {
    if (++field < Index)
      return true;
    // ToEnd cuts at the line's final delimiter instead of the field's own end, so "a,b,c" with
    // Index 2 gives "b,c".
    const size_t fieldEnd = ToEnd ? line.size() - Delimiter.size() : end;
    result = line.substr(start, fieldEnd - start);
    found = true;
    return false;
  });
  if (!found)
    return {};
  return QuotesPlain ? result : StripQuotes(result);
}

std::vector<std::string> GetFields(std::string_view S, std::string_view Delimiter,
                                   bool QuotesPlain) {
  std::vector<std::string> fields;
  if (Delimiter.empty())
    return fields;
  ScanFields(S, Delimiter, QuotesPlain, [&](std::string_view line, size_t start, size_t end) {
    const std::string_view field = line.substr(start, end - start);
    fields.push_back(QuotesPlain ? std::string(field) : StripQuotes(field));
    return true;
  });
  return fields;
}

int CountText(std::string_view Sub, std::string_view S) {
  if (Sub.empty())
    return 0;
  int count = 0;
  // After a match the search resumes past its end, so "aa" is found twice in "aaaa". An empty Sub
  // would never advance, which is why it is turned away above.
  for (size_t pos = S.find(Sub); pos != std::string_view::npos; pos = S.find(Sub, pos + Sub.size()))
    ++count;
  return count;
}

std::string ReplaceAtPos(std::string_view S, int Position, int Count, std::string_view NewText) {
  const int length = Utf16Length(S);
  // Positions run from 1 to length + 1, the last meaning "append", and Count is limited to the
  // units left from there. On "abcd", Position 9 becomes 5 and Count 2 becomes 0, so NewText is
  // appended.
  const int position = ClampInt(Position, 1, length + 1);
  const int count = ClampInt(Count, 0, length - position + 1);
  std::string result(S.substr(0, Utf16UnitsToBytes(S, position - 1, false)));
  result += NewText;
  result += S.substr(Utf16UnitsToBytes(S, position - 1 + count, true));
  return result;
}

std::string ReplaceAllText(std::string_view S, std::string_view OldPattern,
                           std::string_view NewPattern, bool IgnoreCase) {
  if (OldPattern.empty())
    return std::string(S);
  const std::string hay = IgnoreCase ? LowerCaseAscii(S) : std::string(S);
  const std::string needle = IgnoreCase ? LowerCaseAscii(OldPattern) : std::string(OldPattern);
  std::string result;
  size_t from = 0;
  // Matches are found in hay, but the copied text comes from S. ASCII lower-casing keeps byte
  // positions, so the offsets agree and unmatched text keeps its case.
  for (size_t pos = hay.find(needle); pos != std::string::npos; pos = hay.find(needle, from)) {
    result += S.substr(from, pos - from);
    result += NewPattern;
    from = pos + needle.size();
  }
  result += S.substr(from);
  return result;
}

std::string StripQuotes(std::string_view S) {
  if (!S.empty() && S.front() == kQuote)
    S.remove_prefix(1);
  if (!S.empty() && S.back() == kQuote)
    S.remove_suffix(1);
  return std::string(S);
}

std::string RepeatText(int Count, std::string_view S) {
  std::string result;
  if (Count <= 0)
    return result;
  result.reserve(S.size() * static_cast<size_t>(Count));
  for (int i = 0; i < Count; ++i)
    result += S;
  return result;
}

std::string PadLeftText(std::string_view S, std::string_view Pad, int Width) {
  return RepeatText(Width - Utf16Length(S), Pad) + std::string(S);
}

std::string LowerCaseAscii(std::string_view S) {
  std::string result(S);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return result;
}

bool SameTextAscii(std::string_view A, std::string_view B) {
  return A.size() == B.size() && LowerCaseAscii(A) == LowerCaseAscii(B);
}

std::string TrimText(std::string_view S) {
  // Each byte is read as unsigned, so UTF-8 lead and continuation bytes (0x80 and up) are never
  // taken for blanks.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!S.empty() && isBlank(S.front()))
    S.remove_prefix(1);
  while (!S.empty() && isBlank(S.back()))
    S.remove_suffix(1);
  return std::string(S);
}

std::optional<int32_t> TextToInt(std::string_view S) noexcept {
  size_t i = 0;
  while (i < S.size() && (S[i] == ' ' || S[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-'))
    negative = S[i++] == '-';
  int base = kDecimalBase;
  if (i < S.size() && S[i] == '$') {
    base = kHexBase;
    ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    base = kHexBase;
    i += 2;
  }
  if (i == S.size())
    return std::nullopt;
  // Decimal texts must fit the signed range; hex texts may use all 32 bits.
  const uint64_t limit = base == kHexBase
                             ? std::numeric_limits<uint32_t>::max()
                             : uint64_t(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0);
  uint64_t value = 0;
  for (; i < S.size(); ++i) {
    const int digit = DigitValue(S[i]);
    if (digit >= base)
      return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // The limit is checked after each digit, so an overlong text stops before the 64-bit value can
    // overflow. "-2147483648" reaches exactly the negative limit of 2147483648 and is accepted,
    // while "2147483648" exceeds 2147483647 and is rejected.
    if (value > limit)
      return std::nullopt;
  }
  const auto bits = static_cast<uint32_t>(value);
  // The sign is applied in unsigned arithmetic, where wrapping is defined. Negating 2147483648
  // gives the bit pattern of INT32_MIN. "-$10" gives -16, and "$FFFFFFFF" keeps all 32 bits set,
  // which reads as -1.
  return static_cast<int32_t>(negative ? 0u - bits : bits);
}

std::string IntToSignText(int32_t Value, bool ShowPlus) {
  return IntToSignText(static_cast<int64_t>(Value), ShowPlus);
}

std::string IntToSignText(int64_t Value, bool ShowPlus) {
  // Negating in uint64_t gives the magnitude even for INT64_MIN, whose positive value has no
  // int64_t form.
  const uint64_t magnitude = Value < 0 ? 0 - static_cast<uint64_t>(Value) : uint64_t(Value);
  return UnsignedWithSign(magnitude, Value < 0, ShowPlus);
}

char LocaleDecimalSeparator() {
  // The locale is read once, on the first call, and the function-local static is initialised
  // thread-safely. Later changes to the environment's locale are not seen.
  static const char separator = [] {
    try {
      return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (...) {
      return '.'; // the environment names a locale the system does not have
    }
  }();
  return separator;
}

std::string SingleToSignText(float Value, bool ShowPlus) {
  return SingleToSignText(Value, ShowPlus, LocaleDecimalSeparator());
}

std::string SingleToSignText(float Value, bool ShowPlus, char DecimalSeparator) {
  double value = Value;
  // Negative zero compares equal to zero, so this assignment turns -0.0 into +0.0.
  if (value == 0)
    value = 0; // no "-0"
  std::array<char, kNumberBufferSize> buf{};
  // The float is widened before formatting, so its binary value shows: 0.1f gives
  // "0.100000001490116". 2.5f gives "2.5", because the general format drops trailing zeros.
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                 std::chars_format::general, kGeneralPrecision)
                       .ptr;
  std::string result(buf.data(), end);
  std::replace(result.begin(), result.end(), '.', DecimalSeparator);
  if (ShowPlus && value > 0)
    result.insert(0, 1, '+');
  return result;
}

TColorRef DarkenColor(TColorRef Color, uint8_t Percent) noexcept {
  const unsigned percent = std::min<unsigned>(Percent, kMaxPercent);
  const auto darken = [percent](uint8_t c) {
    // Integer form of round-half-away-from-zero for the non-negative product.
    const unsigned removed = (c * percent + kMaxPercent / 2) / kMaxPercent;
    return static_cast<uint8_t>(c - removed);
  };
  return MakeColor(darken(ColorRed(Color)), darken(ColorGreen(Color)), darken(ColorBlue(Color)));
}

} // namespace krelto
