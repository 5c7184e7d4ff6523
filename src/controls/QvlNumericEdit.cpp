/*
 * Implements a right-aligned numeric edit. Its typing rules live in free functions over a
 * TNumericEditState (text, caret, selection) and a TNumericEditRules, so they work on copies, not
 * on the widget. KeyDown and KeyChar route keys into KeyPress, which asks NumericEditKey for the
 * outcome, shows the returned state and inserts any key left for plain insertion.
 * FChangeSuppressed counts internal text updates, so TextChanged raises OnChange and OnValidChange
 * only for edits it does not hide. Values are formatted with fixed decimals and the locale
 * separator, parsed strictly, and clamped into MinValue..MaxValue when focus leaves.
 */
#include "controls/QvlNumericEdit.h"

#include "controls/QvlControlCommon.h"
#include "ui/Form.h"
#include "ui/Styles.h"
#include "ui/TextMetrics.h"
#include "ui/Utf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace krelto {

namespace {

constexpr char16_t kMinus = u'-';
constexpr int kSystemBorderHeight = 1;
// Resized counts four system borders of one pixel, plus two pixels extra.
constexpr int kBorderHeights = 4;
constexpr int kHeightExtra = 2;
constexpr int kLeadingShare = 4; // a quarter of the smaller font's height as leading
constexpr int kFormatBuffer = 64;

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Paints through to another canvas, laying the edit's own background colour where the edit
// fills its client rectangle: the edit draws its background from the style, and this control's
// colour rule (button face while read-only or disabled) must win.
class TBackgroundCanvas : public TCanvas {
 public:
  // Forwards every call to the wrapped canvas unchanged, except full-client fills.
  TBackgroundCanvas(TCanvas& inner, TRect client, TColor background)
      : FInner(inner), FClient(client), FBackground(background) {}
  void Save() override { FInner.Save(); }
  void Restore() override { FInner.Restore(); }
  void Translate(int dx, int dy) override { FInner.Translate(dx, dy); }
  void ClipRect(const TRect& r) override { FInner.ClipRect(r); }
  void FillRect(const TRect& r, TColor c) override {
    // Only a fill of exactly the client rectangle is recoloured; any other fill keeps its own
    // colour.
    FInner.FillRect(r, r == FClient ? FBackground : c);
  }
  void StrokeRect(const TRect& r, TColor c, int w) override { FInner.StrokeRect(r, c, w); }
  void FillRoundRect(const TRect& r, double rad, TColor c) override {
    FInner.FillRoundRect(r, rad, c);
  }
  void StrokeRoundRect(const TRect& r, double rad, TColor c, int w) override {
    FInner.StrokeRoundRect(r, rad, c, w);
  }
  void FillEllipse(const TRect& r, TColor c) override { FInner.FillEllipse(r, c); }
  void Line(int x1, int y1, int x2, int y2, TColor c, double w) override {
    FInner.Line(x1, y1, x2, y2, c, w);
  }
  void Polyline(const std::vector<TPoint>& p, TColor c, double w) override {
    FInner.Polyline(p, c, w);
  }
  void FillPolygon(const std::vector<TPoint>& p, TColor c) override { FInner.FillPolygon(p, c); }
  void DrawImage(const TImage& i, int x, int y, uint8_t a) override {
    FInner.DrawImage(i, x, y, a);
  }
  void DrawImagePart(const TImage& i, const TRect& s, int x, int y, uint8_t a) override {
    FInner.DrawImagePart(i, s, x, y, a);
  }
  void TileImage(const TImage& i, const TRect& r) override { FInner.TileImage(i, r); }
  void DrawText(const std::string& t, const TRect& r, const TFont& f,
                const TTextFormat& fmt) override {
    FInner.DrawText(t, r, f, fmt);
  }
  TSize TextExtent(const std::string& t, const TFont& f) override {
    return FInner.TextExtent(t, f);
  }

 private:
  TCanvas& FInner;
  TRect FClient;
  TColor FBackground;
};

} // namespace

namespace {

// Text replaced (the caret clamped into it, as the edit clamps it), no selection.
void Place(TNumericEditState& s, std::u16string text, int caret) {
  s.Text = std::move(text);
  s.SelStart = std::clamp(caret, 0, int(s.Text.size()));
  s.SelLength = 0;
}

void MoveCaret(TNumericEditState& s, int caret) {
  // Keeps the text and only moves the caret, clamped, dropping any selection.
  Place(s, std::move(s.Text), caret);
}

// Deletes at 1-based position p (Backspace: the caret; Delete: the caret + 1).
void DeleteAt(TNumericEditState& s, int p, bool backspace, const TNumericEditRules& rules) {
  // Works on a copy, so an early return leaves s unchanged.
  std::u16string text = s.Text;
  const int len = int(text.size());
  // Nothing to delete: Backspace at caret 0 gives p = 0, and Delete at the end gives p = len + 1.
  if (p <= 0 || p > len)
    return;
  // sep: 1-based position of the separator; 0 when the text has no well-placed one.
  const int sep = rules.Decimals > 0 && len - rules.Decimals >= 1 &&
                          text[size_t(len - rules.Decimals - 1)] == rules.Separator
                      ? len - rules.Decimals
                      : 0;
  // Deleting a decimal shifts the rest left and pads a 0, so the decimal count stays: Delete on
  // the 3 of "12.34" (p = 4) gives "12.40" with the caret at 3.
  if (sep > 0 && p > sep) {
    text.erase(size_t(p - 1), 1);
    text.push_back(u'0');
    Place(s, std::move(text), p - 1);
    return;
  }
  // The separator itself is never removed; Backspace leaves the caret before it and Delete leaves
  // it just after.
  if (sep > 0 && p == sep) {
    MoveCaret(s, backspace ? sep - 1 : sep);
    return;
  }
  const int intLen = sep > 0 ? sep - 1 : len;
  // Deleting the only digit of a negative number leaves "-0", keeping the sign with a digit; the
  // caret goes after the sign.
  if (intLen == 2 && text[0] == kMinus && p == 2) {
    text.replace(0, 2, u"-0");
    Place(s, std::move(text), 1);
  } else if (intLen == 1 && text[0] != kMinus && p == 1) {
    text[0] = u'0';
    Place(s, std::move(text), 1);
  } else {
    text.erase(size_t(p - 1), 1);
    Place(s, std::move(text), p - 1);
  }
}

} // namespace

TNumericEditState NumericEditDelete(const TNumericEditState& state, bool backspace,
                                    const TNumericEditRules& rules) {
  TNumericEditState s = state;
  // Backspace removes the character at 1-based position SelStart, before the caret; Delete removes
  // the one at SelStart + 1, after it.
  DeleteAt(s, backspace ? s.SelStart : s.SelStart + 1, backspace, rules);
  return s;
}

TNumericEditState NumericEditDeleteSelection(const TNumericEditState& state,
                                             const TNumericEditRules& rules) {
  TNumericEditState s = state;
  // The selection is removed by Backspaces from its end, one per character, so the padding rules
  // hold: selecting "34" in "12.34" gives "12.30", then "12.00".
  MoveCaret(s, state.SelStart + state.SelLength);
  for (int i = 0; i < state.SelLength; ++i)
    DeleteAt(s, s.SelStart, true, rules);
  return s;
}

TNumericKeyResult NumericEditKey(const TNumericEditState& state, char16_t key,
                                 const TNumericEditRules& rules) {
  constexpr char16_t kBackspace = TQvlNumericEdit::kBackspace;
  const char16_t sep = rules.Separator;
  TNumericKeyResult result;
  TNumericEditState& s = result.After;
  s = state;
  // The separator keeps a selection's text: it only moves into the decimals.
  if (key == sep) {
    MoveCaret(s, s.SelStart);
  } else if (s.SelLength > 0) {
    // The deleted-selection state is returned too, so the caller can show it and announce the
    // change before the key's own effect; Backspace ends here.
    s = NumericEditDeleteSelection(s, rules);
    result.SelectionDeleted = s;
    if (key == kBackspace)
      return result;
  }
  const bool hasSign = s.Text.find(kMinus) != std::u16string::npos;
  // Any other key becomes 0, which means there is nothing more to apply.
  if (!(key == kBackspace || key == kMinus || IsDigit(key) || key == sep))
    key = 0;
  int caret = s.SelStart;
  // A zero typed at the very start is dropped.
  if (key == u'0' && caret == 0)
    key = 0;
  if (key == sep && rules.Decimals == 0)
    key = 0;
  // Minus toggles the sign at the front, moving the caret with the text; it is never inserted as a
  // character.
  if (key == kMinus) {
    if (rules.Signed) {
      if (!hasSign)
        Place(s, kMinus + s.Text, caret + 1);
      else
        Place(s, s.Text.substr(1), std::max(0, caret - 1));
    }
    key = 0;
  }
  const int len = int(s.Text.size());
  // With the caret after the last decimal the number is complete.
  if (rules.Decimals > 0 && caret == len && key != kBackspace && key != sep)
    key = 0;
  // The separator only jumps the caret to just after the separator: in "12.34" with 2 decimals,
  // the caret goes to 3.
  if (key == sep) {
    MoveCaret(s, len - rules.Decimals);
    key = 0;
  }
  // The caret is never left in front of the sign.
  if (hasSign && s.SelStart == 0)
    MoveCaret(s, 1);
  if (key == 0)
    return result;

  caret = s.SelStart;
  std::u16string text = s.Text;
  // A digit typed near a lone zero after the sign replaces that zero: "-0" plus 5 gives "-5".
  const bool zeroAfterSign = caret < 3 && text.size() >= 2 && text[1] == u'0' && hasSign;
  const bool leadingZero = caret < 2 && !text.empty() && text[0] == u'0';
  if (key == kBackspace) {
    DeleteAt(s, caret, true, rules);
  } else if (rules.Decimals == 0) {
    if (zeroAfterSign)
      Place(s, std::u16string{kMinus, key}, 2);
    else if (leadingZero)
      Place(s, std::u16string(1, key), 1);
    else
      result.Insert = key;
  } else {
    // This is the 0-based index of the separator, 2 in "12.34"; a caret at or before it is in the
    // integer part, where the digit is inserted.
    const int sepIndex = len - rules.Decimals - 1;
    if (zeroAfterSign) {
      text[1] = key;
      Place(s, std::move(text), 2);
    } else if (leadingZero) {
      text[0] = key;
      Place(s, std::move(text), 1);
    } else if (caret <= sepIndex) {
      result.Insert = key;
    } else {
      // The decimals are typed over, so their count stays.
      text[size_t(caret)] = key;
      // In "12.34" with the caret at 3, typing 9 gives "12.94" with the caret at 4.
      Place(s, std::move(text), caret + 1);
    }
  }
  return result;
}

TQvlNumericEdit::TQvlNumericEdit() : FColor(StyleColor(TStyleColor::EditBackground)) {
  Alignment = THorzAlign::Right;
  // Edits of the base class reach TextChanged, which filters them through FChangeSuppressed.
  TEdit::OnChange = [this](TControl&) { TextChanged(); };
  SetBounds(0, 0, kDefaultWidth, 0);
  // The initial zero text is set with changes suppressed, so constructing raises no OnChange.
  ++FChangeSuppressed;
  SetText(Utf16ToUtf8(FormatValue(0)));
  --FChangeSuppressed;
}

char16_t TQvlNumericEdit::Separator() const {
  // Read from the locale on each call, not stored.
  return char16_t(LocaleDecimalSeparator());
}

std::u16string TQvlNumericEdit::FormatValue(double value) const {
  char buf[kFormatBuffer];
  std::snprintf(buf, sizeof buf, "%.*f", int(FDecimals), value);
  std::u16string text;
  bool nonZero = false;
  for (const char* p = buf; *p; ++p) {
    // This tracks whether any digit is 1-9: -0.001 with 2 decimals prints "-0.00", which is shown
    // as "0.00".
    nonZero = nonZero || (*p >= '1' && *p <= '9');
    text.push_back(*p == '.' ? Separator() : char16_t(*p));
  }
  if (!nonZero && !text.empty() && text[0] == kMinus)
    text.erase(0, 1); // a value that rounds to zero shows no sign
  return text;
}

bool TQvlNumericEdit::StrictValue(double& value) const {
  std::string plain;
  for (char16_t c : Text16()) {
    // The separator is mapped to '.', and any non-ASCII character fails the parse.
    if (c == Separator())
      plain.push_back('.');
    else if (c < 0x80)
      plain.push_back(char(c));
    else
      return false;
  }
  if (plain.empty())
    return false;
  const char* first = plain.data();
  const char* last = first + plain.size();
  // One leading '+' is skipped before parsing, because from_chars does not take it.
  if (*first == '+')
    ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // The whole text must parse: for "12a", ptr stops at 'a' and the result is false.
  return ec == std::errc() && ptr == last;
}

double TQvlNumericEdit::Value() const {
  if (Text16().empty())
    return 0;
  double value = 0;
  // Empty or unparseable text reads as 0.
  return StrictValue(value) ? value : 0;
}

void TQvlNumericEdit::SetValue(double value) {
  const std::u16string text = FormatValue(value);
  // Unchanged text is not set again.
  if (text != Text16())
    SetText(Utf16ToUtf8(text));
}

void TQvlNumericEdit::ClampIntoRange() {
  // Equal bounds mean there is no range to enforce.
  if (MinValue == MaxValue)
    return;
  const double v = Value();
  if (v < MinValue)
    SetValue(MinValue);
  else if (v > MaxValue)
    SetValue(MaxValue);
}

void TQvlNumericEdit::SetDecimals(int value) {
  FDecimals = int8_t(std::clamp(value, 0, kMaxDecimals));
  ++FChangeSuppressed;
  // The value is read from the old text and then reformatted: "1.50" at 1 decimal becomes "1.5";
  // the clamp also runs while changes are suppressed.
  const double v = Value();
  SetText(Utf16ToUtf8(FormatValue(v)));
  ClampIntoRange();
  --FChangeSuppressed;
}

void TQvlNumericEdit::SetReadOnly(bool value) {
  TEdit::ReadOnly = value;
  Invalidate();
}

void TQvlNumericEdit::SetColor(TColor color) {
  FColor = color;
  Invalidate();
}

void TQvlNumericEdit::StateChanged() {
  Invalidate();
}

void TQvlNumericEdit::Paint(TCanvas& canvas) {
  // Read-only or disabled edits take the button-face colour instead of FColor.
  const bool grey = TEdit::ReadOnly || !IsEnabledInTree();
  TBackgroundCanvas painter(canvas, ClientRect(),
                            grey ? StyleColor(TStyleColor::ButtonFace) : FColor);
  TEdit::Paint(painter);
}

void TQvlNumericEdit::Resized() {
  const int systemH = GetTextHeight(MakeFont("Tahoma", TFont{}.PixelSize), "");
  const int fontH = GetTextHeight(Font(), "");
  // With text heights of 13 for the system font and 16 for this font, needed = 13 / 4 + 16 + 4 x 1
  // + 2 = 25. The height only grows.
  const int needed = std::min(systemH, fontH) / kLeadingShare + fontH +
                     kBorderHeights * kSystemBorderHeight + kHeightExtra;
  if (Height() < needed)
    SetSize(Width(), needed);
}

void TQvlNumericEdit::TextChanged() {
  if (FChangeSuppressed > 0)
    return;
  if (OnChange)
    OnChange(*this);
  double v = 0;
  // OnChange fires for any visible change, while OnValidChange needs a strictly parsed value
  // within MinValue..MaxValue.
  if (OnValidChange && StrictValue(v) && MinValue <= v && v <= MaxValue)
    OnValidChange(*this);
}

TNumericEditRules TQvlNumericEdit::Rules() const {
  // Minus is accepted only when MinValue is negative.
  return {FDecimals, MinValue < 0, Separator()};
}

TNumericEditState TQvlNumericEdit::State() const {
  return {Text16(), SelStart(), SelLength()};
}

void TQvlNumericEdit::Show(const TNumericEditState& state) {
  SetText(Utf16ToUtf8(state.Text));
  SetSelection(state.SelStart, state.SelLength);
}

void TQvlNumericEdit::DeleteSelectedText() {
  if (SelLength() == 0)
    return;
  // One TextChanged follows the suppressed update instead of several during it.
  ++FChangeSuppressed;
  Show(NumericEditDeleteSelection(State(), Rules()));
  --FChangeSuppressed;
  TextChanged();
}

void TQvlNumericEdit::KeyPress(char16_t& Key) {
  // Completes the Ctrl+A path from KeyDown, which sets the flag and sends kSelectAllChar; the
  // character is consumed.
  if (FSelectAllPending) {
    SelectAll();
    Key = 0;
    FSelectAllPending = false;
    return;
  }
  if (Key == kEnterChar) {
    Key = 0; // the form's default button has it
    return;
  }
  if (OnKeyPress)
    OnKeyPress(*this, Key);
  // Read-only, handled and clipboard control keys get no typing rules.
  if (TEdit::ReadOnly || Key == 0 || Key == kCopyChar || Key == kPasteChar || Key == kCutChar)
    return;
  const TNumericKeyResult result = NumericEditKey(State(), Key, Rules());
  // A deleted selection is shown and announced on its own before the key's result is applied.
  if (result.SelectionDeleted) {
    ++FChangeSuppressed;
    Show(*result.SelectionDeleted);
    --FChangeSuppressed;
    TextChanged();
  }
  Show(result.After);
  // A key left for plain insertion goes in at the caret.
  if (result.Insert != 0)
    InsertText(Utf16ToUtf8(std::u16string(1, result.Insert)));
  // Key 0 marks the key as handled.
  Key = 0;
}

bool TQvlNumericEdit::KeyDown(const TKeyEvent& e) {
  // Ctrl combined with Alt is not taken as a Ctrl shortcut.
  const bool ctrl = e.Shift.Ctrl() && !e.Shift.Alt();
  const bool shift = e.Shift.Shift();
  if (e.Key == TKey::Enter || e.Key == TKey::Escape)
    return false; // the dialog's default or cancel button answers them
  if (e.Key == TKey::Backspace) {
    // Backspace goes through KeyPress, so it follows the same rules as typed characters.
    char16_t key = kBackspace;
    KeyPress(key);
    return true;
  }
  if (e.Key == TKey::Delete) {
    if (TEdit::ReadOnly)
      return true;
    // Shift+Delete cuts: copy, then delete the selection.
    if (shift) {
      CopyToClipboard();
      DeleteSelectedText();
    } else if (SelLength() > 0) {
      DeleteSelectedText();
      TextChanged();
    } else {
      // A plain Delete removes the character after the caret under the deletion rules.
      Show(NumericEditDelete(State(), false, Rules()));
    }
    return true;
  }
  if (ctrl && e.Key == TKey::A) {
    FSelectAllPending = true;
    char16_t key = kSelectAllChar;
    KeyPress(key);
    return true;
  }
  if (ctrl && e.Key == TKey::X) {
    if (!TEdit::ReadOnly) {
      CopyToClipboard();
      DeleteSelectedText();
    }
    return true;
  }
  return TEdit::KeyDown(e); // caret keys, copy and paste (which comes back through PasteText)
}

bool TQvlNumericEdit::KeyChar(const std::string& text) {
  // Each UTF-16 unit is pressed as its own key.
  for (char16_t c : Utf8ToUtf16(text)) {
    char16_t key = c;
    KeyPress(key);
  }
  return true;
}

void TQvlNumericEdit::PasteText(const std::string& text) {
  if (TEdit::ReadOnly)
    return;
  // A paste replaces the selection and then types its text character by character, so the typing
  // rules drop anything not allowed.
  DeleteSelectedText();
  KeyChar(text);
}

void TQvlNumericEdit::FocusChanged(bool focused) {
  // On losing focus with a range set, the value is clamped, and any text still unparseable or out
  // of range is reported through OnInvalidEntry.
  if (!focused && MinValue != MaxValue) {
    ClampIntoRange();
    double v = 0;
    // A text that is no number (only possible when set from outside the typing rules) counts as
    // an invalid entry instead of failing inside the focus change.
    if ((!StrictValue(v) || v < MinValue || v > MaxValue) && OnInvalidEntry)
      OnInvalidEntry(*this);
  }
  TEdit::FocusChanged(focused);
}

} // namespace krelto
