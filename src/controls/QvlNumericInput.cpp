/*
 * Keeps one float value inside an integer range and lets a mouse drag, the wheel and a value menu
 * change it, each path ending in SetValue, which clamps, repaints and fires OnChange only on a
 * real change. A left press starts a drag. MouseMove turns the pixels travelled into value
 * changes, and MouseUp ends the drag. The wheel steps whole numbers from the rounded value.
 * OnGetText can rewrite both the painted text and the menu captions. The constructor attaches the
 * owned menu, and Loaded() either fills it and hooks its check marks or detaches it.
 */
#include "controls/QvlNumericInput.h"

#include "ui/Form.h"
#include "ui/InputState.h"
#include "ui/Styles.h"

namespace krelto {

namespace {

constexpr int kDefaultFontPx = 11;

// Characters a text has for padding purposes: UTF-16 code units, as the menu pads by them.
int CharCount(const std::string& s) {
  // Counts each UTF-8 lead byte once and a four-byte lead (0xF0 and up) twice, as a surrogate
  // pair; continuation bytes add nothing, so "100" gives 3.
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80)
      n += c >= 0xF0 ? 2 : 1;
  return n;
}

} // namespace

TQvlNumericInput::TQvlNumericInput()
    : FColor(kSysWindow), FBorderColor(kSysWindowFrame), FPopup(std::make_unique<TQvlPopupMenu>()) {
  TabStop = true;
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
  SetFont(MakeFont("Tahoma", kDefaultFontPx, true, kSysWindowText));
  PopupMenu = FPopup.get();
}

TQvlNumericInput::~TQvlNumericInput() {
  // Cleared because FPopup is destroyed before the base class, which would otherwise still hold
  // the freed menu.
  PopupMenu = nullptr;
}

void TQvlNumericInput::SetValue(float value) {
  // With range 0 to 100, SetValue(150) stores 100; a clamped value equal to the stored one fires
  // no OnChange.
  if (value < float(FMinValue))
    value = float(FMinValue);
  if (value > float(FMaxValue))
    value = float(FMaxValue);
  if (value == FValue)
    return;
  FValue = value;
  Invalidate();
  if (OnChange)
    OnChange(*this);
}

void TQvlNumericInput::SetMinValue(int value) {
  SetLowerBound(*this, FMinValue, FValue, value);
}

void TQvlNumericInput::SetMaxValue(int value) {
  SetUpperBound(*this, FMaxValue, FValue, value);
}

void TQvlNumericInput::SetColor(TColor v) {
  SetAndInvalidate(*this, FColor, v);
}
void TQvlNumericInput::SetBorderColor(TColor v) {
  SetAndInvalidate(*this, FBorderColor, v);
}
void TQvlNumericInput::SetBorderWidth(int v) {
  SetAndInvalidate(*this, FBorderWidth, v);
}
void TQvlNumericInput::SetHighlight(bool v) {
  SetAndInvalidate(*this, FHighlight, v);
}

std::string TQvlNumericInput::Text() {
  std::string text = SingleToSignText(FValue, false);
  if (OnGetText)
    OnGetText(*this, FValue, text);
  return text;
}

void TQvlNumericInput::Paint(TCanvas& canvas) {
  canvas.FillRect(ClientRect(), FHighlight ? HighlightColor : FColor);
  if (FBorderWidth > 0)
    canvas.StrokeRect(ClientRect(), FBorderColor, FBorderWidth);
  const std::string text = Text();
  if (text.empty())
    return;
  if (Center)
    canvas.DrawText(text, ClientRect(), Font(), {THorzAlign::Center, TVertAlign::Center});
  else
    canvas.DrawText(text, {kTextMargin, 0, Width() - 2 * kTextMargin, Height()}, Font(),
                    {THorzAlign::Left, TVertAlign::Center});
}

void TQvlNumericInput::MouseDown(const TMouseEvent& e) {
  if (!Focused())
    SetFocus();
  // A rejected press starts no drag, skips the base handler and keeps MouseMove from stepping
  // until an accepted press.
  FLastPressAccepted = CallBeforeMouseDown(OnBeforeMouseDown, *this, e);
  if (!FLastPressAccepted)
    return;
  if (e.Shift.Has(TShiftKey::Left)) {
    FDragging = true;
    FLastY = e.Pos.Y;
    if (Form())
      Form()->SetScreenCursor(TCursor::VerticalResize); // the drag goes up and down
  }
  TControl::MouseDown(e);
}

void TQvlNumericInput::MouseMove(const TMouseEvent& e) {
  if (FDragging && FLastPressAccepted && e.Shift.Has(TShiftKey::Left) && e.Pos.Y != FLastY) {
    // By distance: the mouse's event rate must not change the feel. Each move adds its own
    // pixels, so a drag past an end turns back at once, and Shift can come and go mid-drag.
    float perPixel = 1.0f / float(kDragPixelsPerStep);
    // Worked: 1/8 per pixel, so 16 pixels up add 2.0; with Shift the same 16 pixels add 0.4. The
    // value stays fractional until shown rounded.
    if (e.Shift.Shift())
      perPixel /= kFineDivisor;
    SetValue(FValue + float(FLastY - e.Pos.Y) * perPixel); // up raises the value
    FLastY = e.Pos.Y;
  }
  TControl::MouseMove(e);
}

void TQvlNumericInput::MouseUp(const TMouseEvent& e) {
  FDragging = false;
  if (Form())
    Form()->SetScreenCursor(TCursor::Default);
  TControl::MouseUp(e);
}

bool TQvlNumericInput::MouseWheel(const TMouseEvent& e) {
  bool handled = false;
  if (IsMouseOverControl(*this) && e.WheelDelta != 0) {
    // Whole steps from the number shown, with or without Shift: a finer step would not show.
    if ((FWheelRest < 0) != (e.WheelDelta < 0))
      FWheelRest = 0;
    FWheelRest += e.WheelDelta;
    // Division truncates toward zero, so the rest keeps the turn's sign; two half-notch deltas
    // give one step on the second.
    const int steps = FWheelRest / kWheelDelta;
    FWheelRest -= steps * kWheelDelta;
    // Steps count from the rounded value, so a fraction left by a drag is dropped here.
    if (steps != 0)
      SetValue(float(ValueAsInteger() + steps));
    handled = true;
  }
  return TControl::MouseWheel(e) || handled;
}

void TQvlNumericInput::BuildPopupMenu() {
  TMenuItem& root = FPopup->Items();
  root.Clear();
  // Captions are padded with figure spaces to the width of the highest value, e.g. width 3 for
  // 100, so 7 gets two.
  const int width = CharCount(std::to_string(FMaxValue));
  std::string previous;
  TMenuItem* group = nullptr;
  for (int i = FMaxValue; i >= FMinValue; --i) {
    if (OnGetPopupGroup) {
      std::string caption;
      OnGetPopupGroup(*this, i, caption);
      // An empty caption puts entries at the top level; a caption unlike the previous one opens a
      // new submenu tagged kGroupTag, so a caption that returns after another opens a second
      // submenu.
      if (caption.empty())
        group = nullptr;
      else if (caption != previous) {
        group = &root.Add(caption, kGroupTag);
        group->IsSubmenu = true;
      }
      previous = caption;
    }
    std::string caption = IntToSignText(i, false);
    if (OnGetText)
      OnGetText(*this, float(i), caption);
    caption = PadLeftText(caption, FigureSpace, width);
    (group ? *group : root).Add(caption, i, [this](TMenuItem& item) { SetValue(float(item.Tag)); });
  }
  if (OnPopulatePopupMenu)
    OnPopulatePopupMenu(*this, *FPopup);
}

void TQvlNumericInput::Loaded() {
  if (ShowPopup) {
    FPopup->OnPopup = [this](TPopupMenu&) {
      // Checks the rounded value's entry and every submenu above it each time the menu opens.
      FPopup->CheckItemByTag(ValueAsInteger(), nullptr, true);
      if (OnPopupPopupMenu)
        OnPopupPopupMenu(*this, *FPopup);
    };
    BuildPopupMenu();
  } else {
    PopupMenu = nullptr;
  }
  const TSkinControls* skin = ApplyFieldSkin(*this, FBorderWidth, FBorderColor, FColor);
  if (!skin)
    return;
  HighlightColor = skin->Selected;
  Invalidate();
}

} // namespace krelto
