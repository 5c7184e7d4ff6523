/*
 * Holds a value and a random amount above it, both kept inside MinValue to MaxValue by SetValue
 * and SetRandom, which fire OnChange and OnChangeRandom only on real changes. A left press sets
 * one of the two from the pointer's position and starts the drag state in FMouseDownInfo.
 * MouseMove keeps setting it through PositionToValue, which reads that state for fine mode, and
 * MouseUp clears it. Paint maps both numbers to pixel widths of the inner area. The context menu
 * exists only after Loaded() with ShowPopup set.
 */
#include "controls/QvlSlider.h"

#include "ui/InputState.h"
#include "ui/Styles.h"

#include <cmath>

namespace krelto {

namespace {

constexpr int kDefaultFontPx = 11;

} // namespace

TQvlSlider::TQvlSlider()
    : FColor(kSysWindow), FValueColor(kSysActiveCaption), FRandomColor(kMoneyGreen),
      FBorderColor(kSysWindowFrame) {
  TabStop = true;
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
  SetFont(MakeFont("Tahoma", kDefaultFontPx, true, kSysWindowText));
}

TQvlSlider::~TQvlSlider() {
  // Cleared because FPopup is destroyed before the base class, which would otherwise still hold
  // the freed menu.
  PopupMenu = nullptr;
}

void TQvlSlider::SetValue(float value) {
  if (value < float(FMinValue))
    value = float(FMinValue);
  if (value > float(FMaxValue))
    value = float(FMaxValue);
  if (value == FValue)
    return;
  FValue = value;
  // Less headroom trims the random amount first: max 100, random 30, value set to 80 leaves random
  // 20, and OnChangeRandom fires before OnChange.
  if (FValue + FRandom > float(FMaxValue))
    SetRandom(float(FMaxValue) - FValue);
  Invalidate();
  if (OnChange)
    OnChange(*this);
}

void TQvlSlider::SetRandom(float random) {
  if (random < 0)
    random = 0;
  // Worked: with value 90 and max 100, any random amount is capped at 10; negatives become 0.
  if (FValue + random > float(FMaxValue))
    random = float(FMaxValue) - FValue;
  if (random == FRandom)
    return;
  FRandom = random;
  Invalidate();
  if (OnChangeRandom)
    OnChangeRandom(*this);
}

void TQvlSlider::SetMinValue(int value) {
  SetLowerBound(*this, FMinValue, FValue, value);
}

void TQvlSlider::SetMaxValue(int value) {
  SetUpperBound(*this, FMaxValue, FValue, value);
}

void TQvlSlider::SetUseRandom(bool v) {
  SetAndInvalidate(*this, FUseRandom, v);
}
void TQvlSlider::SetColor(TColor v) {
  SetAndInvalidate(*this, FColor, v);
}
void TQvlSlider::SetValueColor(TColor v) {
  SetAndInvalidate(*this, FValueColor, v);
}
void TQvlSlider::SetRandomColor(TColor v) {
  SetAndInvalidate(*this, FRandomColor, v);
}
void TQvlSlider::SetBorderColor(TColor v) {
  SetAndInvalidate(*this, FBorderColor, v);
}
void TQvlSlider::SetBorderWidth(int v) {
  SetAndInvalidate(*this, FBorderWidth, v);
}

double TQvlSlider::PositionToValue(int x) const {
  const double bw = FBorderWidth;
  const double inner = double(Width()) - 2 * bw;
  if (inner <= 0)
    return 0;
  double pos = x;
  if (FMouseDownInfo.FineMode && FMouseDownInfo.Moved) {
    const double x0 = FMouseDownInfo.ReferenceX;
    // Fine mode scales movement from the reference point: range 0 to 1000 gives divisor 40, so 40
    // pixels of travel count as one.
    const double divisor = double(FMaxValue - FMinValue) / kFineRangeDivisor;
    if (divisor > 0)
      pos = x0 + (x - x0) / divisor;
  }
  // The inner left edge maps to 0 and the inner right edge to MaxValue, rounded half to even:
  // width 100, border 1, max 100 and x 50 give 49/98*100 = 50. Outside positions give outside
  // values, which the setters clamp.
  return RoundHalfEven((pos - bw) / inner * FMaxValue);
}

void TQvlSlider::MouseDown(const TMouseEvent& e) {
  if (!Focused())
    SetFocus();
  FLastPressAccepted = CallBeforeMouseDown(OnBeforeMouseDown, *this, e);
  if (!FLastPressAccepted || !e.Shift.Has(TShiftKey::Left))
    return;
  FMouseDownInfo.ReferenceX = e.Pos.X;
  // With border 1 this rejects x below 0 or past Width() - 2; such a press sets nothing, but the
  // drag that follows still does.
  if (e.Pos.X < FBorderWidth - 1 || e.Pos.X > Width() - FBorderWidth - 1)
    return; // on the border
  if (e.Shift.Alt()) {
    // Alt aims the random amount at the pointer, as its offset above the current value; SetRandom
    // turns a pointer left of the value into 0.
    SetRandom(float(PositionToValue(e.Pos.X)) - FValue);
    FMouseDownInfo.RandomDrag = true;
  } else {
    SetValue(float(PositionToValue(e.Pos.X)));
  }
}

void TQvlSlider::MouseMove(const TMouseEvent& e) {
  if (!FLastPressAccepted)
    return;
  // Fine mode starts where Shift is first seen, so the value does not jump. It then lasts for the
  // rest of the drag even after Shift is released; only MouseUp resets it.
  if (e.Shift.Shift() && !FMouseDownInfo.FineMode) {
    FMouseDownInfo.FineMode = true;
    FMouseDownInfo.ReferenceX = e.Pos.X;
  }
  FMouseDownInfo.Moved = true;
  // Moves with the button up still mark the drag as moved but change nothing.
  if (!e.Shift.Has(TShiftKey::Left))
    return;
  if (FMouseDownInfo.RandomDrag)
    SetRandom(float(PositionToValue(e.Pos.X)) - FValue);
  else
    SetValue(float(PositionToValue(e.Pos.X)));
}

void TQvlSlider::MouseUp(const TMouseEvent& e) {
  FMouseDownInfo = {};
  TControl::MouseUp(e);
}

bool TQvlSlider::MouseWheel(const TMouseEvent& e) {
  bool handled = false;
  if (IsMouseOverControl(*this) && e.WheelDelta != 0) {
    const auto step = float(WheelTurn(e, kWheelRangeShare * (FMaxValue - FMinValue)));
    // Alt applies the same wheel step to the random amount instead of the value.
    if (e.Shift.Alt())
      SetRandom(FRandom + step);
    else
      SetValue(FValue + step);
    handled = true;
  }
  return TControl::MouseWheel(e) || handled;
}

std::string TQvlSlider::Text() {
  std::string text = SingleToSignText(FValue, false);
  if (OnGetText)
    OnGetText(*this, FValue, FRandom, text);
  return text;
}

void TQvlSlider::Paint(TCanvas& canvas) {
  // A paint entered while another runs returns at once.
  if (FPainting)
    return;
  FPainting = true;
  const int w = Width(), h = Height(), bw = FBorderWidth;
  canvas.FillRect(ClientRect(), FColor);
  // A windows pen of width BW centred on the outline from (BW div 2, BW div 2) to
  // (W - (BW - 1) div 2, H - (BW - 1) div 2) covers exactly the outermost BW pixels.
  if (bw > 0)
    canvas.StrokeRect(ClientRect(), FBorderColor, bw);
  const double inner = double(w - 2 * bw);
  // Bar width in pixels: inner 98, value 50 and max 100 give 49; a max of 0 draws no bar.
  const int v = FMaxValue != 0 ? int(RoundHalfEven(inner * FValue / FMaxValue)) : 0;
  canvas.FillRect({bw, bw, v, h - 2 * bw}, FValueColor);
  if (FUseRandom && FRandom > 0) {
    double r = FRandom;
    const double span = double(FMaxValue - FMinValue);
    // Worked: inner 98, border 1, value 50, random 20 and max 100 give right = round(68.6) + 1 =
    // 70, a band 20 pixels wide starting at x 50.
    if (FValue + FRandom > span)
      r = span - FValue;
    if (r > 0 && FMaxValue != 0) {
      const int right = int(RoundHalfEven(inner * (FValue + r) / FMaxValue)) + bw;
      canvas.FillRect({bw + v, bw, right - (bw + v), h - 2 * bw}, FRandomColor);
    }
  }
  if (ShowText) {
    const std::string text = Text();
    if (!text.empty())
      canvas.DrawText(text, ClientRect(), Font(), {THorzAlign::Center, TVertAlign::Center});
  }
  FPainting = false;
}

void TQvlSlider::FillDefaultMenu() {
  TQvlPopupMenu& menu = *FPopup;
  menu.OnPopup = [this](TPopupMenu&) {
    // Rechecks the rounded value's entry and the submenus above it each time the menu opens.
    FPopup->CheckItemByTag(RoundSingle(FValue), nullptr, true);
  };
  TMenuItem* group = nullptr;
  std::string previous;
  // Entries run lowest value first; group submenus are tagged -1, and each click sets the value to
  // the entry's tag.
  for (int i = FMinValue; i <= FMaxValue; ++i) {
    if (OnGetPopupGroup) {
      std::string caption;
      OnGetPopupGroup(*this, i, caption);
      if (caption.empty())
        group = nullptr;
      else if (caption != previous) {
        group = &menu.Items().Add(caption, -1);
        group->IsSubmenu = true;
      }
      previous = caption;
    }
    std::string caption = IntToSignText(i, false);
    if (OnGetText)
      OnGetText(*this, float(i), 0, caption);
    (group ? *group : menu.Items()).Add(caption, i, [this](TMenuItem& item) {
      SetValue(float(item.Tag));
    });
  }
}

void TQvlSlider::Loaded() {
  if (ShowPopup) {
    // A new menu is made on each call. An OnPopulatePopupMenu handler replaces the default entries
    // rather than adding to them, and its menu gets no check-mark handler.
    FPopup = std::make_unique<TQvlPopupMenu>();
    PopupMenu = FPopup.get();
    if (OnPopulatePopupMenu)
      OnPopulatePopupMenu(*this, *FPopup);
    else
      FillDefaultMenu();
  }
  const TSkinControls* skin = ApplyFieldSkin(*this, FBorderWidth, FBorderColor, FColor);
  if (!skin)
    return;
  // The skin overrides the random and value colours set before Loaded.
  FRandomColor = skin->Pressed;
  FValueColor = skin->Selected;
  Invalidate();
}

} // namespace krelto
