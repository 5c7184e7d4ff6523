/*
 * Implements the single-line edit over a UTF-16 buffer, FText, with two indices, FCaret and
 * FAnchor, whose ordered span is the selection. Typing, paste, deletion keys and SetText all end
 * in InsertText, DeleteSelection or a direct replacement, followed by Changed, which repaints and
 * fires OnChange. Caret steps go through NextPos and PrevPos, so a surrogate pair is crossed as
 * one unit. Painting turns positions into pixels with XOf, which measures the whole prefix each
 * time, and shifts FScroll so the caret stays visible; PosAt inverts XOf by trying every position.
 * Paste answers later through a callback that finds the edit again by its Ref().
 */
#include "ui/Edit.h"

#include "ui/Form.h"
#include "ui/Styles.h"
#include "ui/TextMetrics.h"
#include "ui/Utf.h"

#include <algorithm>

namespace krelto {

namespace {
// Typed units below this value are control codes; KeyChar drops them, together with kDelete.
constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kDelete = 0x7F;
// Pixels kept free between the caret and the right inner edge when Paint scrolls the text.
constexpr int kCaretMargin = 2;
} // namespace

TEdit::TEdit() {
  TabStop = true;
  Cursor = TCursor::IBeam;
}

std::string TEdit::Text() const {
  return Utf16ToUtf8(FText);
}

void TEdit::SetText(const std::string& text) {
  std::u16string t = Utf8ToUtf16(text);
  // The cut counts UTF-16 units, and a high surrogate left at the end is dropped too. With
  // MaxLength 3, "ab" followed by one astral character (4 units) is cut to 3 units and then to
  // "ab".
  if (FMaxLength > 0 && int(t.size()) > FMaxLength) {
    t.resize(size_t(FMaxLength));
    if (!t.empty() && IsHighSurrogate(t.back()))
      t.pop_back();
  }
  // Equal text leaves the caret where it is and fires no OnChange.
  if (t == FText)
    return;
  FText = std::move(t);
  FCaret = FAnchor = int(FText.size());
  Changed();
}

void TEdit::SetMaxLength(int maxLength) {
  FMaxLength = std::max(0, maxLength);
}

void TEdit::Changed() {
  Invalidate();
  if (OnChange)
    OnChange(*this);
}

int TEdit::NextPos(int pos) const {
  if (pos >= int(FText.size()))
    return int(FText.size());
  // A high surrogate that has a unit after it is stepped over as a pair; a lone high surrogate at
  // the very end counts as one unit.
  return pos + (IsHighSurrogate(FText[size_t(pos)]) && pos + 1 < int(FText.size()) ? 2 : 1);
}

int TEdit::PrevPos(int pos) const {
  if (pos <= 0)
    return 0;
  // Steps back two when the unit before pos is a low surrogate and at least two units lie before
  // pos; otherwise it steps back one.
  return pos - (pos >= 2 && IsLowSurrogate(FText[size_t(pos - 1)]) ? 2 : 1);
}

void TEdit::MoveCaret(int pos, bool extend) {
  // Clamping lets callers pass any int. With extend false the anchor follows the caret and the
  // selection collapses.
  FCaret = std::clamp(pos, 0, int(FText.size()));
  if (!extend)
    FAnchor = FCaret;
  Invalidate();
}

void TEdit::SetCaretPos(int pos) {
  MoveCaret(pos, false);
}

void TEdit::SetSelection(int start, int length) {
  FAnchor = std::clamp(start, 0, int(FText.size()));
  // A negative length puts the caret before the anchor; SelStart and SelLength order the two
  // again.
  FCaret = std::clamp(start + length, 0, int(FText.size()));
  Invalidate();
}

std::string TEdit::SelText() const {
  return Utf16ToUtf8(FText.substr(size_t(SelStart()), size_t(SelLength())));
}

void TEdit::SelectAll() {
  SetSelection(0, int(FText.size()));
}

void TEdit::InsertText(const std::string& text) {
  std::u16string add = Utf8ToUtf16(text);
  if (FMaxLength > 0) {
    // The selected units count as free because they are about to be replaced. MaxLength 10, text
    // of 8 units with 3 selected gives room 5.
    const int room = FMaxLength - (int(FText.size()) - SelLength());
    if (room <= 0)
      add.clear();
    else if (int(add.size()) > room) {
      add.resize(size_t(room));
      if (IsHighSurrogate(add.back()))
        add.pop_back();
    }
  }
  // With nothing to insert and nothing to replace, the text stays as it is and no change event
  // fires.
  if (add.empty() && SelLength() == 0)
    return;
  const int start = SelStart();
  FText.replace(size_t(start), size_t(SelLength()), add);
  // The caret collapses just after the inserted text.
  FCaret = FAnchor = start + int(add.size());
  Changed();
}

void TEdit::DeleteSelection() {
  if (SelLength() == 0)
    return;
  const int start = SelStart();
  FText.erase(size_t(start), size_t(SelLength()));
  FCaret = FAnchor = start;
  Changed();
}

void TEdit::CopyToClipboard() {
  if (SelLength() > 0 && Form())
    Form()->Clipboard().SetText(SelText());
}

void TEdit::CutToClipboard() {
  if (ReadOnly)
    return;
  CopyToClipboard();
  DeleteSelection();
}

void TEdit::PasteFromClipboard() {
  if (ReadOnly || !Form())
    return;
  // The lambda holds a Ref() rather than this. When the text arrives, dynamic_cast on ref.Get()
  // gives null if no edit is behind it, and the text is then dropped.
  Form()->Clipboard().RequestText([ref = Ref()](const std::string& text) {
    if (auto* edit = dynamic_cast<TEdit*>(ref.Get()))
      edit->PasteText(text);
  });
}

void TEdit::PasteText(const std::string& text) {
  // Only the part before the first CR or LF is kept; with neither, find returns npos and substr
  // takes the whole string.
  const size_t lineEnd = text.find_first_of("\r\n");
  InsertText(text.substr(0, lineEnd));
}

int TEdit::XOf(int pos) const {
  // The prefix is converted to UTF-8 and measured on every call, so the cost grows with pos; Paint
  // and PosAt call this many times.
  const int w = GetTextWidth(Font(), Utf16ToUtf8(FText.substr(0, size_t(pos))));
  int origin = kTextIndent;
  if (Alignment != THorzAlign::Left) {
    const int total = GetTextWidth(Font(), Utf16ToUtf8(FText));
    // For Center or Right, the origin moves only when the text fits. Width 100 and text 60 give
    // free = 100 - 8 - 60 = 32, so Center adds 16; text that is too wide stays left-aligned.
    const int free = Width() - 2 * kTextIndent - total;
    if (free > 0)
      origin += Alignment == THorzAlign::Center ? free / 2 : free;
  }
  return origin + w - FScroll;
}

int TEdit::PosAt(int x) const {
  int best = 0, bestDist = std::abs(XOf(0) - x);
  // Every boundary up to and including the text end is tried. The test is a strict <, so on a tie
  // the earlier position wins.
  for (int p = NextPos(0); p <= int(FText.size());) {
    const int d = std::abs(XOf(p) - x);
    if (d < bestDist) {
      best = p;
      bestDist = d;
    }
    if (p == int(FText.size()))
      break;
    p = NextPos(p);
  }
  return best;
}

void TEdit::Paint(TCanvas& canvas) {
  const bool enabled = IsEnabledInTree();
  const TRect r = ClientRect();
  canvas.FillRect(r, enabled ? StyleColor(TStyleColor::EditBackground)
                             : StyleColor(TStyleColor::ButtonFaceDisabled));
  canvas.StrokeRect(r, Focused() ? StyleColor(TStyleColor::FocusFrame)
                                 : StyleColor(TStyleColor::EditBorder));
  // Keep the caret inside the visible part of the text.
  const int caretX = XOf(FCaret);
  // Adjusting the scroll is a side effect of Paint and must come before any drawing, because each
  // later XOf call reads the new FScroll.
  const int inner = Width() - kTextIndent;
  if (caretX > inner - kCaretMargin)
    FScroll += caretX - (inner - kCaretMargin);
  else if (caretX < kTextIndent)
    FScroll = std::max(0, FScroll - (kTextIndent - caretX));
  TCanvasState state(canvas);
  canvas.ClipRect(r.Inflate(-1));
  TFont font = Font();
  font.Color =
      enabled ? StyleColor(TStyleColor::EditText) : StyleColor(TStyleColor::ButtonTextDisabled);
  // The line height comes from measuring an empty string, and the line is centred vertically in
  // the control.
  const int lineH = GetTextHeight(font, "");
  const int top = (Height() - lineH) / 2;
  if (SelLength() > 0 && Focused()) {
    const int x1 = XOf(SelStart()), x2 = XOf(SelStart() + SelLength());
    canvas.FillRect({x1, top, x2 - x1, lineH}, StyleColor(TStyleColor::Selection));
  }
  const std::string text = Utf16ToUtf8(FText);
  canvas.DrawText(text, {XOf(0), top, GetTextWidth(font, text) + 1, lineH}, font);
  // The whole text is drawn a second time, clipped to the selection rectangle, so only the
  // selected glyphs take the SelectionText colour.
  if (SelLength() > 0 && Focused()) {
    // Redraw the selected part in the selection text colour.
    const int x1 = XOf(SelStart()), x2 = XOf(SelStart() + SelLength());
    TCanvasState sel(canvas);
    canvas.ClipRect({x1, top, x2 - x1, lineH});
    TFont selFont = font;
    selFont.Color = StyleColor(TStyleColor::SelectionText);
    canvas.DrawText(text, {XOf(0), top, GetTextWidth(font, text) + 1, lineH}, selFont);
  }
  // The caret is one pixel wide, in the text colour, and is not drawn when the edit is read-only.
  if (Focused() && !ReadOnly) {
    const int x = XOf(FCaret);
    canvas.FillRect({x, top, 1, lineH}, font.Color);
  }
}

void TEdit::MouseDown(const TMouseEvent& e) {
  if (e.Button == TMouseButton::Left) {
    // Shift+click keeps the old anchor, so the click extends the selection.
    MoveCaret(PosAt(e.Pos.X), e.Shift.Shift());
    FSelecting = true;
  }
  TControl::MouseDown(e);
}

void TEdit::MouseMove(const TMouseEvent& e) {
  // A drag extends the selection only while the left button is down, as recorded in the event.
  if (FSelecting && e.Shift.Has(TShiftKey::Left))
    MoveCaret(PosAt(e.Pos.X), true);
  TControl::MouseMove(e);
}

void TEdit::MouseUp(const TMouseEvent& e) {
  if (e.Button == TMouseButton::Left)
    FSelecting = false;
  TControl::MouseUp(e);
}

void TEdit::DblClick() {
  SelectAll();
  TControl::DblClick();
}

bool TEdit::KeyDown(const TKeyEvent& e) {
  const bool shift = e.Shift.Shift(), ctrl = e.Shift.Ctrl();
  switch (e.Key) {
  case TKey::Left:
    // Without Shift, Left on a selection collapses to the selection's start instead of moving one
    // step.
    MoveCaret(!shift && SelLength() > 0 ? SelStart() : PrevPos(FCaret), shift);
    return true;
  case TKey::Right:
    MoveCaret(!shift && SelLength() > 0 ? SelStart() + SelLength() : NextPos(FCaret), shift);
    return true;
  case TKey::Home:
    MoveCaret(0, shift);
    return true;
  case TKey::End:
    MoveCaret(int(FText.size()), shift);
    return true;
  case TKey::Backspace:
    if (!ReadOnly) {
      // With no selection, the anchor is set one position back so DeleteSelection removes the
      // previous character. At position 0 PrevPos returns 0, so nothing is deleted.
      if (SelLength() == 0)
        FAnchor = PrevPos(FCaret);
      DeleteSelection();
    }
    return true;
  case TKey::Delete:
    if (ReadOnly)
      return true;
    // Shift+Delete cuts to the clipboard.
    if (shift)
      CutToClipboard();
    else {
      if (SelLength() == 0)
        FAnchor = NextPos(FCaret);
      DeleteSelection();
    }
    return true;
  case TKey::Insert:
    if (ctrl)
      CopyToClipboard();
    else if (shift)
      PasteFromClipboard();
    // Insert with neither Ctrl nor Shift is left unhandled.
    return ctrl || shift;
  default:
    break;
  }
  // Ctrl shortcuts are ignored while Alt is also held.
  if (ctrl && !e.Shift.Alt()) {
    switch (int(e.Key)) {
    case int(TKey::A):
      SelectAll();
      return true;
    case int(TKey::C):
      CopyToClipboard();
      return true;
    case int(TKey::X):
      CutToClipboard();
      return true;
    case int(TKey::V):
      PasteFromClipboard();
      return true;
    default:
      break;
    }
  }
  return false;
}

bool TEdit::KeyChar(const std::string& text) {
  // A read-only edit still consumes the characters, so they go no further.
  if (ReadOnly)
    return true;
  std::u16string typed = Utf8ToUtf16(text);
  std::erase_if(typed, [](char16_t c) { return c < kFirstPrintable || c == kDelete; });
  // Input that held only control codes returns false, so the caller sees it as unhandled.
  if (typed.empty())
    return false;
  InsertText(Utf16ToUtf8(typed));
  return true;
}

void TEdit::FocusChanged(bool focused) {
  // When the focus comes from a press on this edit, the click places the caret instead of
  // selecting everything.
  if (focused && AutoSelect && !(Form() && Form()->IsFocusedByItsPress(*this)))
    SelectAll();
  FSelecting = false;
  TControl::FocusChanged(focused);
}

} // namespace krelto
