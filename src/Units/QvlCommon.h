#pragma once
// Shared helpers for texts, numbers, choices and colours.
//
// Text representation: the whole program keeps text as UTF-8 in std::string. Counts and 1-based
// positions that users see as characters (LeftText, RightText, CopyFromPos, ReplaceAtPos,
// PadLeftText) are UTF-16 code units, as our file formats count them, and never split a code
// point (see QvlUnicode.h). The search-and-split helpers work on bytes: UTF-8 is
// self-synchronising, so finding a whole delimiter or pattern gives the same result as on code
// points. Lower-casing for the case-insensitive searches is ASCII-only; the texts they search
// (template lines, file masks) are ASCII in practice.
//
// Thread rules: any thread. The helpers keep no state; those that build strings allocate and
// are therefore not for the audio thread. The file helpers live in QvlFiles.h.
#include "Units/QvlFiles.h"
#include "Units/QvlUnicode.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

// U+2212, the sign every negative number shown to users carries.
inline constexpr std::string_view MinusSign = "\xE2\x88\x92";
// U+2007, a blank as wide as a digit; pads numbers so that they align in menus.
inline constexpr std::string_view FigureSpace = "\xE2\x80\x87";

// ---- Text ------------------------------------------------------------------------------------

std::string LeftText(std::string_view S, int Count);
std::string RightText(std::string_view S, int Count);
// Index is 1-based; below 1 counts as 1.
std::string CopyFromPos(std::string_view S, int Index);
// All of S when Delimiter does not occur.
std::string TextBefore(std::string_view Delimiter, std::string_view S);
// Skips the first character of Delimiter only: callers pass one-character delimiters.
std::string TextAfter(std::string_view Delimiter, std::string_view S);
// Empty when StartMark is missing, no EndMark follows it, or nothing stands between them.
std::string TextBetween(std::string_view S, std::string_view StartMark, std::string_view EndMark,
                        bool CaseSensitive);
// The Index-th (1-based) field of a delimited line. Unless QuotesPlain, delimiters inside double
// quotes do not split and one quote is stripped from each end of the field. ToEnd returns the
// rest of the line from the field's start, without the final delimiter.
std::string GetField(std::string_view S, int Index, std::string_view Delimiter,
                     bool QuotesPlain = false, bool ToEnd = false);
// Every field GetField finds, in one pass: element i is GetField(S, i + 1, ...), and indexes past
// the end stand for the empty fields GetField gives there. For lines with many fields, where
// asking GetField for each would read the line once per field.
std::vector<std::string> GetFields(std::string_view S, std::string_view Delimiter,
                                   bool QuotesPlain = false);
// Non-overlapping occurrences; 0 for an empty Sub.
int CountText(std::string_view Sub, std::string_view S);
// Replaces Count characters at the 1-based Position. Position is clamped to 1..length + 1 and
// Count to what remains, so the call never fails.
std::string ReplaceAtPos(std::string_view S, int Position, int Count, std::string_view NewText);
// Inserted text is never searched again, so replacing "a" by "aa" terminates. An empty
// OldPattern matches nothing.
std::string ReplaceAllText(std::string_view S, std::string_view OldPattern,
                           std::string_view NewPattern, bool IgnoreCase);
std::string StripQuotes(std::string_view S);
std::string RepeatText(int Count, std::string_view S);
// Pad is repeated (Width - characters of S) times in front of S.
std::string PadLeftText(std::string_view S, std::string_view Pad, int Width);
std::string LowerCaseAscii(std::string_view S);
// Equal when ASCII letters are compared without case.
bool SameTextAscii(std::string_view A, std::string_view B);
// Removes leading and trailing blanks and control characters (bytes up to 0x20).
std::string TrimText(std::string_view S);

// Leading blanks, one sign, then decimal digits or hex digits after "$" or "0x"; nothing may
// follow. Hex texts give the 32-bit pattern, so "$FFFFFFFF" is -1 as in the old file formats.
std::optional<int32_t> TextToInt(std::string_view S) noexcept;
inline bool IsIntegerText(std::string_view S) noexcept {
  return TextToInt(S).has_value();
}

// ---- Numbers and choices ------------------------------------------------------------------

// "0" for zero; MinusSign before negatives; "+" before positives only with ShowPlus.
std::string IntToSignText(int32_t Value, bool ShowPlus = false);
std::string IntToSignText(int64_t Value, bool ShowPlus = false);

// The decimal separator of the user's locale ("." when the locale cannot be read).
char LocaleDecimalSeparator();
// Shortest general-format text of up to 15 significant digits of the widened value; "+" in
// front of positives with ShowPlus. Negatives keep the hyphen-minus of the general format.
std::string SingleToSignText(float Value, bool ShowPlus = false);
std::string SingleToSignText(float Value, bool ShowPlus, char DecimalSeparator);

// Nearest integer, halves to the even neighbour. NaN and infinities are returned unchanged.
// Inline, as RoundSingle: the engine rounds every timing value and due time it reads, several
// times per note.
inline double RoundHalfEven(double Value) noexcept {
  if (!std::isfinite(Value))
    return Value;
  const double floor = std::floor(Value);
  const double fraction = Value - floor;
  if (fraction > 0.5)
    return floor + 1;
  if (fraction < 0.5)
    return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}
// RoundHalfEven clamped to the 32-bit range; NaN gives 0.
inline int32_t RoundSingle(float Value) noexcept {
  // Below 2^23 a float can hold fractions; a whole one (what parameters nearly always hold)
  // is its own rounding.
  constexpr float kFirstWithoutFractions = 8388608.0f;
  if (std::fabs(Value) < kFirstWithoutFractions) {
    const auto whole = static_cast<int32_t>(Value);
    if (static_cast<float>(whole) == Value)
      return whole;
  }
  if (std::isnan(Value))
    return 0;
  const double rounded = RoundHalfEven(Value);
  if (rounded <= std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  if (rounded >= std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

constexpr int32_t ClampInt(int32_t Value, int32_t Min, int32_t Max) noexcept {
  return Value < Min ? Min : (Value > Max ? Max : Value);
}
constexpr bool IsInRange(int32_t Value, int32_t Min, int32_t Max) noexcept {
  return Min <= Value && Value <= Max;
}
constexpr int32_t IfThenInt(bool Condition, int32_t A, int32_t B) noexcept {
  return Condition ? A : B;
}
inline std::string IfThenText(bool Condition, std::string_view A, std::string_view B) {
  return std::string(Condition ? A : B);
}

// ---- Colours ----------------------------------------------------------------------------------

// A plain RGB colour laid out as 0x00BBGGRR, like the Windows COLORREF. There are no system
// colour constants: the top byte is ignored on input and clear on output.
using TColorRef = uint32_t;
inline constexpr uint8_t kMaxPercent = 100;

constexpr TColorRef MakeColor(uint8_t Red, uint8_t Green, uint8_t Blue) noexcept {
  return TColorRef(Red) | (TColorRef(Green) << 8) | (TColorRef(Blue) << 16);
}
constexpr uint8_t ColorRed(TColorRef C) noexcept {
  return uint8_t(C & 0xFF);
}
constexpr uint8_t ColorGreen(TColorRef C) noexcept {
  return uint8_t((C >> 8) & 0xFF);
}
constexpr uint8_t ColorBlue(TColorRef C) noexcept {
  return uint8_t((C >> 16) & 0xFF);
}

// Each channel c becomes c - round(c * Percent / 100), halves away from zero. Percent above
// 100 acts as 100 (black) instead of wrapping the channels.
TColorRef DarkenColor(TColorRef Color, uint8_t Percent) noexcept;

} // namespace krelto
