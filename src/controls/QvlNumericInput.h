#pragma once
// A painted box showing one number, changed by dragging the mouse up and down (a step per
// kDragPixelsPerStep pixels travelled, however many move events carry them), by the wheel, or
// from its value menu (highest value first, captions padded with figure spaces so they align).
//
// Loaded() is called by the owner once the input is set up: it builds the value menu (when
// ShowPopup is set) and takes the active skin's colours.
//
// Built ahead of the chord editor, whose chord setup page will use it for the trigger octave range
// and the three octave transpositions.
//
// Thread rules: editor thread only.
#include "controls/QvlControlCommon.h"
#include "controls/QvlPopupMenu.h"
#include "ui/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace krelto {

class TQvlNumericInput : public TControl {
 public:
  TQvlNumericInput();
  ~TQvlNumericInput() override;

  float Value() const { return FValue; }
  void SetValue(float value);
  int ValueAsInteger() const { return RoundSingle(FValue); }
  int MinValue() const { return FMinValue; }
  void SetMinValue(int value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int value);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor color);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int width);
  bool Highlight() const { return FHighlight; }
  void SetHighlight(bool value);
  TColor HighlightColor = kBlack;
  bool Center = true;
  bool ShowPopup = true;

  std::function<void(TQvlNumericInput&)> OnChange;
  std::function<void(TQvlNumericInput&, float Value, std::string& Text)> OnGetText;
  std::function<void(TQvlNumericInput&, int Value, std::string& GroupCaption)> OnGetPopupGroup;
  std::function<void(TQvlNumericInput&, TQvlPopupMenu& QvlPopup)> OnPopulatePopupMenu;
  std::function<void(TQvlNumericInput&, TQvlPopupMenu& QvlPopup)> OnPopupPopupMenu;
  TQvlBeforeMouseDownEvent OnBeforeMouseDown;

  void Loaded();
  // Rebuilds the value menu from the current range.
  void BuildPopupMenu();
  TQvlPopupMenu& Popup() { return *FPopup; }
  std::string Text();

  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;
  void MouseMove(const TMouseEvent& e) override;
  void MouseUp(const TMouseEvent& e) override;
  bool MouseWheel(const TMouseEvent& e) override;

  static constexpr int kDefaultWidth = 42;
  static constexpr int kDefaultHeight = 21;
  static constexpr int kDefaultMaxValue = 100;
  static constexpr int kDragPixelsPerStep = 8;
  static constexpr float kFineDivisor = 5.0f; // Shift drags a fifth as fast
  static constexpr int kTextMargin = 5;
  static constexpr int kGroupTag = -999;

 private:
  float FValue = 0;
  int FMinValue = 0;
  int FMaxValue = kDefaultMaxValue;
  TColor FColor;
  TColor FBorderColor;
  int FBorderWidth = 1;
  bool FHighlight = false;
  std::unique_ptr<TQvlPopupMenu> FPopup;
  bool FLastPressAccepted = true;
  bool FDragging = false;
  int FLastY = 0;
  int FWheelRest = 0; // a fine wheel's delta short of a notch, in the direction it turns
};

} // namespace krelto
