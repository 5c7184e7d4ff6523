/*
 * Lets widget tests run without a real window. A clock is moved by hand and read by a form through
 * a callback. Helpers feed a TForm the move, press, release, key and character calls that real
 * input would produce.
 */
#pragma once
// Helpers for widget tests: a clock the test moves by hand, and synthetic input on a form.
#include "ui/Form.h"
#include "ui/Overlay.h"

#include <chrono>

namespace krelto::test {

struct TFakeClock {
  TClockTime Now{};
  void Advance(int ms) { Now += std::chrono::milliseconds(ms); }
  TClock Get() {
    // The lambda captures this, so the TFakeClock must outlive any form holding the returned
    // TClock, and each Advance is seen at once.
    return [this] { return Now; };
  }
};

inline TPoint CentreOf(const TControl& c) {
  return c.ClientToForm({c.Width() / 2, c.Height() / 2});
}

inline void ClickAt(TForm& form, TPoint p, TMouseButton button = TMouseButton::Left,
                    TShiftState shift = {}) {
  // The move comes first so the form sees the pointer over the target before the press, as real
  // input would arrive.
  form.HandleMouseMove(p, shift);
  form.HandleMouseDown(p, button, shift);
  form.HandleMouseUp(p, button, shift);
}

inline void Click(TForm& form, const TControl& c, TMouseButton button = TMouseButton::Left,
                  TShiftState shift = {}) {
  ClickAt(form, CentreOf(c), button, shift);
}

inline void DoubleClickAt(TForm& form, TPoint p) {
  ClickAt(form, p);
  // A double click is a whole single click, then a second press with the trailing true flag and a
  // release.
  form.HandleMouseDown(p, TMouseButton::Left, {}, true);
  form.HandleMouseUp(p, TMouseButton::Left);
}

inline void Type(TForm& form, const std::string& text) {
  // Each byte becomes its own HandleChar call, so multibyte UTF-8 has to go through
  // form.HandleChar directly.
  for (char c : text)
    form.HandleChar(std::string(1, c));
}

inline void Key(TForm& form, TKey key, TShiftState shift = {}) {
  form.HandleKeyDown(key, shift);
  form.HandleKeyUp(key, shift);
}

template <class T> T* TopOverlayAs(TForm& form) {
  return dynamic_cast<T*>(form.TopOverlay());
}

} // namespace krelto::test
