#pragma once
// A knob drawn from a vertical strip of frames: the frame shown follows the value's position in
// Min..Max. A vertical drag turns it (Shift for a tenth of the speed), the wheel turns it while
// the mouse is over it (WheelStep of the range a notch, a tenth with Shift), and Ctrl with the
// right button returns it to DefaultValue.
//
// Built ahead of the chord editor, whose timing and velocity page will hold a velocity-scale dial
// (-100..100) and a velocity-random dial (0..200) per note position.
//
// Thread rules: editor thread only.
#include "controls/QvlControlCommon.h"
#include "controls/QvlImages.h"
#include "controls/QvlParameterControl.h"
#include "ui/Control.h"

#include <functional>
#include <optional>

namespace krelto {

class TQvlGuiStitchedDial : public TControl, public IQvlParameterControl {
 public:
  TQvlGuiStitchedDial();

  float Min() const { return FMin; }
  void SetMin(float value);
  float Max() const { return FMax; }
  void SetMax(float value);
  float Value() const { return FValue; }
  void SetValue(float value);
  float DefaultValue = 0;
  float ScrollRange = kDefaultScrollRange;
  double WheelStep = kWheelRangeShare;      // share of Min..Max a notch turns
  const TQvlImageList* ImageList = nullptr; // not owned
  int ImageIndex = 0;
  bool Transparent = true;
  std::optional<TColor> Color; // background behind the frame; none when unset

  std::function<void(TQvlGuiStitchedDial&)> OnChange;
  TQvlBeforeMouseDownEvent OnBeforeMouseDown;

  float ParameterValue() const override { return Value(); }
  void SetParameterValue(float value) override { SetValue(value); }

  // 0..1 within Min..Max.
  double Position() const;
  void SetPosition(double position);
  // The frame of the strip the current value shows; -1 without a strip.
  int FrameIndex() const;

  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;
  void MouseMove(const TMouseEvent& e) override;
  void MouseUp(const TMouseEvent& e) override;
  bool MouseWheel(const TMouseEvent& e) override;

  static constexpr float kDefaultScrollRange = 600;
  static constexpr double kShiftDivisor = 10;

 private:
  // Moves the position twice by delta, clamping after each step.
  void MovePosition(double delta);

  float FMin = 0;
  float FMax = 100;
  float FValue = 0;
  bool FPressCancelled = false;
  bool FDragging = false;
  TPoint FLastPos{-1, -1};
};

} // namespace krelto
