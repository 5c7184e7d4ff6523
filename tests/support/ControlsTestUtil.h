#pragma once
// A form to hold one control under test, and input helpers in the control's own coordinates.
#include "support/SkinGuard.h"
#include "support/Snapshot.h"
#include "support/UiTestUtil.h"
#include "ui/Form.h"
#include "ui/Styles.h"

#include <memory>

namespace krelto::test {

inline constexpr int kTestFormWidth = 1000;
inline constexpr int kTestFormHeight = 400;
inline constexpr TPoint kControlOrigin{20, 30};

template <class T> struct THarness {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(kTestFormWidth, kTestFormHeight);
  T& Control;
  // A focusable neighbour, for taking the focus away from the control.
  TControl& Other;

  template <class... Args>
  explicit THarness(Args&&... args)
      : Control(Form->Add<T>(std::forward<Args>(args)...)), Other(Form->Add<TControl>()) {
    Control.SetPos(kControlOrigin.X, kControlOrigin.Y);
    Other.SetBounds(900, 350, 20, 20);
    Other.TabStop = true;
  }
  TPoint At(int x, int y) const { return Control.ClientToForm({x, y}); }
  void Down(int x, int y, TMouseButton b = TMouseButton::Left, TShiftState s = {}) {
    Form->HandleMouseDown(At(x, y), b, s);
  }
  void Move(int x, int y, TShiftState s = {}) { Form->HandleMouseMove(At(x, y), s); }
  void Up(int x, int y, TMouseButton b = TMouseButton::Left, TShiftState s = {}) {
    Form->HandleMouseUp(At(x, y), b, s);
  }
  void ClickAt(int x, int y, TMouseButton b = TMouseButton::Left, TShiftState s = {}) {
    Move(x, y, s);
    Down(x, y, b, s);
    Up(x, y, b, s);
  }
  void Wheel(int x, int y, int delta, TShiftState s = {}) {
    Form->HandleMouseWheel(At(x, y), delta, s);
  }
  // The pixel at a point of the control after a full repaint.
  TColor PixelAt(int x, int y) {
    const TImage image = RenderForm(*Form);
    const TPoint p = At(x, y);
    return image.Pixel(p.X, p.Y);
  }
};

} // namespace krelto::test
