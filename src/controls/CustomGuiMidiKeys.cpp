/*
 * Draws a piano keyboard control and turns mouse input on it into per-key events. Layout gives
 * each key in the shown range an area and the LaidOut flag. KeyAtPos, Paint and SetHover rely on
 * those areas, so every setter that changes the range or its look calls Layout again. The mouse
 * handlers find the key under the pointer, raise the key callbacks and track the hovered key. They
 * also keep a drag running from its first press until no mouse button is held.
 */
#include "controls/CustomGuiMidiKeys.h"

#include "controls/QvlControlCommon.h"

#include <algorithm>
#include <cmath>

namespace krelto {

namespace {
constexpr int kKeysTop = 1; // the zone bar above the keys is off
constexpr int kEdge = 1;    // presses this close to the control's edge hit no key
// Black key offsets from the right edge of the white key below, in black key widths.
constexpr double kOffsetCF = 1 / 1.5; // C sharp and F sharp
constexpr double kOffsetDA = 1 / 3.0; // D sharp and A sharp
constexpr double kOffsetG = 1 / 2.0;  // G sharp

// Keeps only the Left, Right and Middle bits, so no other flag in the state keeps a drag alive.
TShiftState HeldButtons(TShiftState s) {
  return TShiftState::FromBits(s.Bits() & (unsigned(TShiftKey::Left) | unsigned(TShiftKey::Right) |
                                           unsigned(TShiftKey::Middle)));
}
} // namespace

// Each key's number is its index, and its Black flag comes from its place in the octave.
TCustomGuiMidiKeys::TCustomGuiMidiKeys() {
  for (int k = 0; k < kKeyCount; ++k) {
    FKeys[size_t(k)].KeyNr = uint8_t(k);
    if (IsBlackKey(k))
      FKeys[size_t(k)].Set(TGuiKeyFlag::Black);
  }
  Layout();
}

bool TCustomGuiMidiKeys::IsBlackKey(int keyNr) {
  switch (keyNr % kKeysPerOctave) {
  case 1:
  case 3:
  case 6:
  case 8:
  case 10:
    return true;
  default:
    return false;
  }
}

// Clamped to octave 0 or higher, and SetNumOctaves to at least one octave, before laying out
// again.
void TCustomGuiMidiKeys::SetBaseOctave(int octave) {
  FBaseOctave = std::max(0, octave);
  Layout();
}
void TCustomGuiMidiKeys::SetNumOctaves(int octaves) {
  FNumOctaves = std::max(1, octaves);
  Layout();
}
void TCustomGuiMidiKeys::SetIncludeLastOctave(bool value) {
  FIncludeLastOctave = value;
  Layout();
}
void TCustomGuiMidiKeys::SetBlackKeyHeight(float fraction) {
  FBlackKeyHeight = fraction;
  Layout();
}

// Every key is cleared first, so keys outside the new range lose their area and are neither drawn
// nor hit.
void TCustomGuiMidiKeys::Layout() {
  for (TGuiSingleKey& key : FKeys) {
    key.Clear(TGuiKeyFlag::LaidOut);
    key.Area = {};
  }
  const int first = FBaseOctave * kKeysPerOctave;
  // last spans FNumOctaves octaves from first, plus one key with FIncludeLastOctave, and is capped
  // at the highest key.
  const int last = std::min(kKeyCount - 1, (FBaseOctave + FNumOctaves) * kKeysPerOctave - 1 +
                                               (FIncludeLastOctave ? 1 : 0));
  const int w = Width(), h = Height();
  const double whiteWidth =
      double(w - 1) / (kWhiteKeysPerOctave * FNumOctaves + (FIncludeLastOctave ? 1 : 0));
  const double blackWidth = double(w - 2) / (kKeysPerOctave * FNumOctaves) + 3;
  // At 61 pixels high and a fraction of 0.6, black keys end at round(60 * 0.6 + 1) = 37.
  const int blackBottom =
      int(RoundHalfEven((h - kKeysTop) * double(FBlackKeyHeight) + kKeysTop));
  int n = 0;
  int previousRight = -1;
  for (int k = first; k <= last; ++k) {
    TGuiSingleKey& key = FKeys[size_t(k)];
    key.Set(TGuiKeyFlag::LaidOut);
    if (!key.IsBlack()) {
      ++n;
      // White keys leave one blank column between them. With whiteWidth 10, key 1 spans 1..9 and
      // key 2 spans 11..19.
      const int left = n == 1 ? 1 : previousRight + 2;
      const int right = int(RoundHalfEven(n * whiteWidth)) - 1;
      key.Area = {left, kKeysTop, right, h - 1};
      previousRight = right;
      continue;
    }
    // A black key starts from the right edge of the key just before it, which this loop has
    // already placed. It is then moved left by its offset, counted in black-key widths.
    const double r = k > first ? FKeys[size_t(k - 1)].Area.Right : 0;
    double offset = kOffsetG;
    switch (k % kKeysPerOctave) {
    case 1:
    case 6:
      offset = kOffsetCF;
      break;
    case 3:
    case 10:
      offset = kOffsetDA;
      break;
    default:
      break;
    }
    const int left = int(std::trunc(r - blackWidth * offset));
    key.Area = {left, kKeysTop, int(RoundHalfEven(left + blackWidth)), blackBottom};
  }
  Invalidate();
}

int TCustomGuiMidiKeys::KeyAtPos(TPoint p) const {
  if (p.X < kEdge || p.Y < kEdge || p.X >= Width() - kEdge || p.Y >= Height() - kEdge)
    return -1;
  // Black keys are tried first because they lie over the white keys' areas.
  for (const bool black : {true, false})
    for (const TGuiSingleKey& key : FKeys)
      if (key.Has(TGuiKeyFlag::LaidOut) && key.IsBlack() == black && key.Area.Contains(p))
        return key.KeyNr;
  return -1;
}

void TCustomGuiMidiKeys::DrawKey(TCanvas& canvas, const TGuiSingleKey& key) {
  const bool black = key.IsBlack();
  TColor state;
  if (key.Has(TGuiKeyFlag::Down))
    state = key.DownColor.value_or(black ? BlackKeyDownColor : WhiteKeyDownColor);
  else if (key.Has(TGuiKeyFlag::Hovered))
    state = key.HoverColor.value_or(black ? BlackKeyHoverColor : WhiteKeyHoverColor);
  else
    state = key.NormalColor.value_or(black ? BlackKeyColor : WhiteKeyColor);
  TColor fill = state;
  if (OnGetKeyColor)
    OnGetKeyColor(*this, key.KeyNr, fill, black);
  const TRect r = key.Area.ToRect();
  canvas.FillRect(r, fill);
  canvas.StrokeRect(r, state); // the rim keeps the state colour, also under a recoloured fill
  DrawKeyExtras(canvas, key);
}

void TCustomGuiMidiKeys::DrawKeyExtras(TCanvas&, const TGuiSingleKey&) {}

void TCustomGuiMidiKeys::Paint(TCanvas& canvas) {
  canvas.FillRect(ClientRect(), kBlack);
  // White keys are drawn first so the black keys cover them, and the black background shows
  // through the gaps.
  for (const bool black : {false, true})
    for (const TGuiSingleKey& key : FKeys)
      if (key.Has(TGuiKeyFlag::LaidOut) && key.IsBlack() == black)
        DrawKey(canvas, key);
  canvas.StrokeRect(ClientRect(), BorderColor);
}

void TCustomGuiMidiKeys::MouseDownOnKey(int keyNr, const TMouseEvent& e) {
  if (OnMouseDownOnMidiKey)
    OnMouseDownOnMidiKey(*this, keyNr, e.Button, e.Shift, e.Pos.X, e.Pos.Y);
}

void TCustomGuiMidiKeys::MouseUpOnKey(int keyNr, const TMouseEvent& e) {
  if (OnMouseUpOnMidiKey)
    OnMouseUpOnMidiKey(*this, keyNr, e.Button, e.Shift, e.Pos.X, e.Pos.Y);
}

void TCustomGuiMidiKeys::DragMove(int, const TMouseEvent&) {}
void TCustomGuiMidiKeys::DragEnd() {}

void TCustomGuiMidiKeys::MouseDown(const TMouseEvent& e) {
  // The reference is taken before the handler runs and checked after it, so nothing of the control
  // is used if the handler has removed it.
  const TControlRef self = Ref();
  const int k = KeyAtPos(e.Pos);
  if (k >= 0)
    MouseDownOnKey(k, e);
  if (!self.Get())
    return;
  TControl::MouseDown(e);
  // A drag starts only at its first press, and the button recorded then stays.
  if (AllowKeyDragging && !FDragging) {
    FDragging = true;
    FDragButton = e.Button;
  }
}

void TCustomGuiMidiKeys::MouseMove(const TMouseEvent& e) {
  SetHover(KeyAtPos(e.Pos), &e);
  // Unless DragStartedWithRight holds, the drag follows the key under the pointer, which is -1
  // when the pointer is off every key.
  if (FDragging && !DragStartedWithRight())
    DragMove(KeyAtPos(e.Pos), e);
  TControl::MouseMove(e);
}

void TCustomGuiMidiKeys::MouseUp(const TMouseEvent& e) {
  const int k = KeyAtPos(e.Pos);
  if (k >= 0)
    MouseUpOnKey(k, e);
  TControl::MouseUp(e);
  // The drag ends only when the event shows no mouse button still held, so releasing one of two
  // pressed buttons keeps it going.
  if (FDragging && HeldButtons(e.Shift).Bits() == 0) {
    FDragging = false;
    FDragButton = TMouseButton::None;
    DragEnd();
  }
}

void TCustomGuiMidiKeys::MouseLeave() {
  SetHover(-1, nullptr);
  TControl::MouseLeave();
}

void TCustomGuiMidiKeys::SetHover(int keyNr, const TMouseEvent* e) {
  // Repeating the current key does nothing, so the callbacks fire once per change, with the old
  // key's leave before the new key's enter.
  if (keyNr == FHoverKey)
    return;
  const int old = FHoverKey;
  FHoverKey = keyNr;
  if (old >= 0) {
    FKeys[size_t(old)].Clear(TGuiKeyFlag::Hovered);
    InvalidateRect(FKeys[size_t(old)].Area.ToRect());
    if (OnKeyMouseLeave)
      OnKeyMouseLeave(*this, old);
  }
  if (keyNr >= 0) {
    FKeys[size_t(keyNr)].Set(TGuiKeyFlag::Hovered);
    InvalidateRect(FKeys[size_t(keyNr)].Area.ToRect());
    if (OnKeyMouseEnter)
      OnKeyMouseEnter(*this, keyNr, e ? e->Shift : TShiftState{}, e ? e->Pos.X : 0,
                      e ? e->Pos.Y : 0);
  }
}

} // namespace krelto
