/*
 * Value handling, frame selection and mouse input of the frame-strip knob. Min, Max and SetValue
 * keep the value clamped, Position maps it to 0..1 for painting, dragging and the wheel, and every
 * real change repaints and fires OnChange.
 */
#include "controls/QvlGuiStitchedDial.h"

#include "ui/InputState.h"

#include <algorithm>

namespace krelto {

TQvlGuiStitchedDial::TQvlGuiStitchedDial() {
  TabStop = true;
  SetBounds(0, 0, kDialFrameSize, kDialFrameSize);
}

void TQvlGuiStitchedDial::SetMin(float value) {
  FMin = value;
  // SetValue does the clamping and fires OnChange only when the value really moves.
  if (FValue < FMin)
    SetValue(FMin);
  Invalidate();
}

void TQvlGuiStitchedDial::SetMax(float value) {
  FMax = value;
  if (FValue > FMax)
    SetValue(FMax);
  Invalidate();
}

void TQvlGuiStitchedDial::SetValue(float value) {
  // Clamping to the smaller and larger bound keeps std::clamp valid when Min is above Max.
  value = std::clamp(value, std::min(FMin, FMax), std::max(FMin, FMax));
  if (value == FValue)
    return;
  FValue = value;
  Invalidate();
  if (OnChange)
    OnChange(*this);
}

double TQvlGuiStitchedDial::Position() const {
  // A zero range returns 0 instead of dividing by zero.
  if (FMax == FMin)
    return 0;
  // Example: Min -100, Max 100, Value 50 gives 150 / 200 = 0.75.
  return (double(FValue) - FMin) / (double(FMax) - FMin);
}

void TQvlGuiStitchedDial::SetPosition(double position) {
  position = std::clamp(position, 0.0, 1.0);
  SetValue(float(FMin + position * (double(FMax) - FMin)));
}

void TQvlGuiStitchedDial::MovePosition(double delta) {
  double p = Position();
  p = std::clamp(p + delta, 0.0, 1.0);
  p = std::clamp(p + delta, 0.0, 1.0);
  SetPosition(p);
}

int TQvlGuiStitchedDial::FrameIndex() const {
  const TQvlImageStrip* strip = ImageList ? ImageList->Get(ImageIndex) : nullptr;
  if (!strip || strip->FrameCount() == 0)
    return -1;
  // Example: 64 frames at position 0.75 gives 47.25, frame 47; at 0.5 it gives 31.5, which rounds
  // to the even frame 32.
  return int(RoundHalfEven(Position() * (strip->FrameCount() - 1)));
}

void TQvlGuiStitchedDial::Paint(TCanvas& canvas) {
  if (Color && !Transparent)
    canvas.FillRect(ClientRect(), *Color);
  const int frame = FrameIndex();
  if (frame < 0)
    return;
  const TQvlImageStrip& strip = *ImageList->Get(ImageIndex);
  canvas.DrawImagePart(*strip.Image, strip.Frame(frame), (Width() - strip.FrameWidth) / 2,
                       (Height() - strip.FrameHeight) / 2);
}

void TQvlGuiStitchedDial::MouseDown(const TMouseEvent& e) {
  if (!Focused())
    SetFocus();
  if (!CallBeforeMouseDown(OnBeforeMouseDown, *this, e)) {
    // FDragging is left as it was; MouseUp clears both flags.
    FPressCancelled = true; // no drag until the button comes up
    return;
  }
  // Ctrl with the right button resets the value and still passes the press on to the base handler.
  if (e.Button == TMouseButton::Right && e.Shift.Ctrl())
    SetValue(DefaultValue);
  if (e.Button == TMouseButton::Left) {
    SetFocus();
    FLastPos = e.Pos;
    FDragging = true;
  }
  TControl::MouseDown(e);
}

void TQvlGuiStitchedDial::MouseMove(const TMouseEvent& e) {
  // The left button must still be held; a zero ScrollRange disables dragging instead of dividing
  // by zero.
  if (FDragging && !FPressCancelled && e.Shift.Has(TShiftKey::Left) && ScrollRange != 0) {
    // Example: 60 pixels up with ScrollRange 600 passes 0.1 to MovePosition, 0.01 with Shift.
    double delta = FLastPos.Y - e.Pos.Y; // up turns the dial up
    if (e.Shift.Shift())
      delta /= kShiftDivisor;
    MovePosition(delta / ScrollRange);
  }
  // Updated on every move, so each step measures only the distance since the last event.
  FLastPos = e.Pos;
  TControl::MouseMove(e);
}

void TQvlGuiStitchedDial::MouseUp(const TMouseEvent& e) {
  FPressCancelled = false;
  FDragging = false;
  TControl::MouseUp(e);
}

bool TQvlGuiStitchedDial::MouseWheel(const TMouseEvent& e) {
  if (!IsMouseOverControl(*this))
    return false;
  // Example: WheelStep 0.01 turns a full notch by a hundredth of Min..Max, a thousandth with
  // Shift.
  SetPosition(Position() + WheelTurn(e, WheelStep));
  TControl::MouseWheel(e);
  return true;
}

} // namespace krelto
