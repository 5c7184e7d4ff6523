#pragma once
// A horizontal bar that shows and edits two numbers: a value, drawn as a bar from the left, and a
// random amount, drawn as a band continuing it. A plain drag sets the value, a drag with Alt the
// random amount; Shift makes the drag finer (forty times on a 0-1000 range).
//
// Properties take effect at once; Loaded() is called by the owner once the slider is set up: it
// builds the context menu (when ShowPopup is set) and takes the active skin's colours. A skin
// change therefore shows in sliders created afterwards.
//
// Built ahead of the chord editor, whose timing and velocity page will hold a start and an end
// delay slider, each with its random amount, per note position.
//
// Thread rules: editor thread only.
#include "controls/QvlControlCommon.h"
#include "controls/QvlParameterControl.h"
#include "controls/QvlPopupMenu.h"
#include "ui/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace krelto {

// As a parameter control it stands for its value; its random amount has a parameter of its own,
// which the chord editor's timing panel syncs itself.
class TQvlSlider : public TControl, public IQvlParameterControl {
 public:
  TQvlSlider();
  ~TQvlSlider() override;

  float Value() const { return FValue; }
  void SetValue(float value);
  float Random() const { return FRandom; }
  void SetRandom(float random);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int value);
  bool UseRandom() const { return FUseRandom; }
  void SetUseRandom(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TColor ValueColor() const { return FValueColor; }
  void SetValueColor(TColor color);
  TColor RandomColor() const { return FRandomColor; }
  void SetRandomColor(TColor color);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor color);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int width);
  bool ShowText = true;
  bool ShowPopup = false;

  std::function<void(TQvlSlider&)> OnChange;
  std::function<void(TQvlSlider&)> OnChangeRandom;
  std::function<void(TQvlSlider&, float Value, float Random, std::string& Text)> OnGetText;
  std::function<void(TQvlSlider&, int Value, std::string& GroupCaption)> OnGetPopupGroup;
  std::function<void(TQvlSlider&, TQvlPopupMenu& Popup)> OnPopulatePopupMenu;
  TQvlBeforeMouseDownEvent OnBeforeMouseDown;

  float ParameterValue() const override { return Value(); }
  void SetParameterValue(float value) override { SetValue(value); }

  // Builds the context menu when ShowPopup is set and applies the active skin's colours.
  void Loaded();
  // The context menu built by Loaded, or nullptr.
  TQvlPopupMenu* Popup() const { return FPopup.get(); }
  // The value a horizontal mouse position stands for, under the current drag state.
  double PositionToValue(int x) const;
  // The text the bar shows for the current value.
  std::string Text();

  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;
  void MouseMove(const TMouseEvent& e) override;
  void MouseUp(const TMouseEvent& e) override;
  bool MouseWheel(const TMouseEvent& e) override;

  static constexpr int kDefaultWidth = 100;
  static constexpr int kDefaultHeight = 24;
  static constexpr int kDefaultMaxValue = 100;
  // Fine mode divides the mouse movement by (MaxValue - MinValue) / this.
  static constexpr double kFineRangeDivisor = 25.0;

 private:
  struct TMouseDownInfo {
    bool RandomDrag = false;
    bool Moved = false;
    int ReferenceX = -1;
    bool FineMode = false;
  };
  void FillDefaultMenu();

  float FValue = 0;
  float FRandom = 0;
  int FMinValue = 0;
  int FMaxValue = kDefaultMaxValue;
  bool FUseRandom = false;
  TColor FColor;
  TColor FValueColor;
  TColor FRandomColor;
  TColor FBorderColor;
  int FBorderWidth = 1;
  std::unique_ptr<TQvlPopupMenu> FPopup;
  bool FLastPressAccepted = true;
  bool FPainting = false;
  TMouseDownInfo FMouseDownInfo;
};

} // namespace krelto
