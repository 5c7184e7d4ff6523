#include "controls/QvlNumericEdit.h"

#include "controls/QvlControlCommon.h"
#include "ui/Form.h"
#include "ui/Styles.h"
#include "ui/TextMetrics.h"
#include "ui/Utf.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace krelto {

namespace {

constexpr char16_t kMinus = u'-';
constexpr int kSystemBorderHeight = 1;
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
  TBackgroundCanvas(TCanvas& inner, TRect client, TColor background)
      : FInner(inner), FClient(client), FBackground(background) {}
  void Save() override { FInner.Save(); }
  void Restore() override { FInner.Restore(); }
  void Translate(int dx, int dy) override { FInner.Translate(dx, dy); }
  void ClipRect(const TRect& r) override { FInner.ClipRect(r); }
  void FillRect(const TRect& r, TColor c) override {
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

TQvlNumericEdit::TQvlNumericEdit() : FColor(StyleColor(TStyleColor::EditBackground)) {
  Alignment = THorzAlign::Right;
  TEdit::OnChange = [this](TControl&) { TextChanged(); };
  SetBounds(0, 0, kDefaultWidth, 0);
  ++FChangeSuppressed;
  SetText(Utf16ToUtf8(FormatValue(0)));
  --FChangeSuppressed;
}

char16_t TQvlNumericEdit::Separator() const {
  return char16_t(LocaleDecimalSeparator());
}

std::u16string TQvlNumericEdit::FormatValue(double value) const {
  char buf[kFormatBuffer];
  std::snprintf(buf, sizeof buf, "%.*f", int(FDecimals), value);
  std::u16string text;
  bool nonZero = false;
  for (const char* p = buf; *p; ++p) {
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
  if (*first == '+')
    ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last;
}

double TQvlNumericEdit::Value() const {
  if (Text16().empty())
    return 0;
  double value = 0;
  return StrictValue(value) ? value : 0;
}

void TQvlNumericEdit::SetValue(double value) {
  const std::u16string text = FormatValue(value);
  if (text != Text16())
    SetText(Utf16ToUtf8(text));
}

void TQvlNumericEdit::ClampIntoRange() {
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
  const bool grey = TEdit::ReadOnly || !IsEnabledInTree();
  TBackgroundCanvas painter(canvas, ClientRect(),
                            grey ? StyleColor(TStyleColor::ButtonFace) : FColor);
  TEdit::Paint(painter);
}

void TQvlNumericEdit::Resized() {
  const int systemH = GetTextHeight(MakeFont("Tahoma", TFont{}.PixelSize), "");
  const int fontH = GetTextHeight(Font(), "");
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
  if (OnValidChange && StrictValue(v) && MinValue <= v && v <= MaxValue)
    OnValidChange(*this);
}

void TQvlNumericEdit::ReplaceText(const std::u16string& text, int caret) {
  SetText(Utf16ToUtf8(text));
  SetCaretPos(caret);
}

void TQvlNumericEdit::DeleteAt(int p, bool backspace) {
  std::u16string text = Text16();
  const int len = int(text.size());
  if (p <= 0 || p > len)
    return;
  // s: 1-based position of the separator; 0 when the text has no well-placed one.
  const int s =
      FDecimals > 0 && len - FDecimals >= 1 && text[size_t(len - FDecimals - 1)] == Separator()
          ? len - FDecimals
          : 0;
  if (s > 0 && p > s) {
    text.erase(size_t(p - 1), 1);
    text.push_back(u'0');
    ReplaceText(text, p - 1);
    return;
  }
  if (s > 0 && p == s) {
    SetCaretPos(backspace ? s - 1 : s);
    return;
  }
  const int intLen = s > 0 ? s - 1 : len;
  if (intLen == 2 && text[0] == kMinus && p == 2) {
    text.replace(0, 2, u"-0");
    ReplaceText(text, 1);
  } else if (intLen == 1 && text[0] != kMinus && p == 1) {
    text[0] = u'0';
    ReplaceText(text, 1);
  } else {
    text.erase(size_t(p - 1), 1);
    ReplaceText(text, p - 1);
  }
}

void TQvlNumericEdit::DeleteSelectedText() {
  const int count = SelLength();
  if (count == 0)
    return;
  ++FChangeSuppressed;
  SetCaretPos(SelStart() + count);
  for (int i = 0; i < count; ++i)
    DeleteAt(CaretPos(), true);
  --FChangeSuppressed;
  TextChanged();
}

void TQvlNumericEdit::KeyPress(char16_t& Key) {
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
  if (TEdit::ReadOnly || Key == 0 || Key == kCopyChar || Key == kPasteChar || Key == kCutChar)
    return;
  const char16_t sep = Separator();
  if (Key == sep) {
    SetCaretPos(SelStart());
  } else if (SelLength() > 0) {
    DeleteSelectedText();
    if (Key == kBackspace)
      return;
  }
  const bool hasSign = Text16().find(kMinus) != std::u16string::npos;
  if (!(Key == kBackspace || Key == kMinus || IsDigit(Key) || Key == sep))
    Key = 0;
  int caret = CaretPos();
  if (Key == u'0' && caret == 0)
    Key = 0;
  if (Key == sep && FDecimals == 0)
    Key = 0;
  if (Key == kMinus) {
    if (MinValue < 0) {
      std::u16string text = Text16();
      if (!hasSign)
        ReplaceText(kMinus + text, caret + 1);
      else
        ReplaceText(text.substr(1), std::max(0, caret - 1));
    }
    Key = 0;
  }
  const int len = int(Text16().size());
  if (FDecimals > 0 && caret == len && Key != kBackspace && Key != sep)
    Key = 0;
  if (Key == sep) {
    SetCaretPos(len - FDecimals);
    Key = 0;
  }
  if (hasSign && CaretPos() == 0)
    SetCaretPos(1);
  if (Key == 0)
    return;

  caret = CaretPos();
  std::u16string text = Text16();
  const bool zeroAfterSign = caret < 3 && text.size() >= 2 && text[1] == u'0' && hasSign;
  const bool leadingZero = caret < 2 && !text.empty() && text[0] == u'0';
  if (Key == kBackspace) {
    DeleteAt(caret, true);
  } else if (FDecimals == 0) {
    if (zeroAfterSign)
      ReplaceText(std::u16string{kMinus, Key}, 2);
    else if (leadingZero)
      ReplaceText(std::u16string(1, Key), 1);
    else
      InsertText(Utf16ToUtf8(std::u16string(1, Key)));
  } else {
    const int sepIndex = len - FDecimals - 1;
    if (zeroAfterSign) {
      text[1] = Key;
      ReplaceText(text, 2);
    } else if (leadingZero) {
      text[0] = Key;
      ReplaceText(text, 1);
    } else if (caret <= sepIndex) {
      InsertText(Utf16ToUtf8(std::u16string(1, Key)));
    } else {
      // The decimals are typed over, so their count stays.
      text[size_t(caret)] = Key;
      ReplaceText(text, caret + 1);
    }
  }
  SetCaretPos(CaretPos());
  Key = 0;
}

bool TQvlNumericEdit::KeyDown(const TKeyEvent& e) {
  const bool ctrl = e.Shift.Ctrl() && !e.Shift.Alt();
  const bool shift = e.Shift.Shift();
  if (e.Key == TKey::Enter || e.Key == TKey::Escape)
    return false; // the dialog's default or cancel button answers them
  if (e.Key == TKey::Backspace) {
    char16_t key = kBackspace;
    KeyPress(key);
    return true;
  }
  if (e.Key == TKey::Delete) {
    if (TEdit::ReadOnly)
      return true;
    if (shift) {
      CopyToClipboard();
      DeleteSelectedText();
    } else if (SelLength() > 0) {
      DeleteSelectedText();
      TextChanged();
    } else {
      DeleteAt(CaretPos() + 1, false);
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
  for (char16_t c : Utf8ToUtf16(text)) {
    char16_t key = c;
    KeyPress(key);
  }
  return true;
}

void TQvlNumericEdit::PasteText(const std::string& text) {
  if (TEdit::ReadOnly)
    return;
  DeleteSelectedText();
  KeyChar(text);
}

void TQvlNumericEdit::FocusChanged(bool focused) {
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
