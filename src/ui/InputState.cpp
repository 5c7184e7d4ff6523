/*
 * Keeps per-thread state: the key and button state of the event being handled, set through
 * detail::SetEventShift, and this thread's registered forms, which the free query and flush
 * functions read.
 */
#include "ui/InputState.h"

#include "ui/Form.h"

#include <algorithm>
#include <vector>

namespace krelto {

namespace {
thread_local TShiftState tEventShift;
thread_local std::vector<TForm*> tForms;
} // namespace

bool IsCtrlDown() {
  return tEventShift.Has(TShiftKey::Ctrl);
}
bool IsLeftButtonDown() {
  return tEventShift.Has(TShiftKey::Left);
}
bool IsRightButtonDown() {
  return tEventShift.Has(TShiftKey::Right);
}

bool IsMouseOverControl(const TControl& control) {
  TForm* form = control.Form();
  // False when the control has no form or the pointer is outside the form's window.
  return form && form->MouseInside() && form->ControlAt(form->MousePos()) == &control;
}

void FlushMouseMessages() {
  const std::vector<TForm*> forms = tForms; // a flush handler must not change the set, but be safe
  for (TForm* form : forms)
    form->FlushMouseMessages();
}

namespace detail {
void SetEventShift(TShiftState shift) {
  tEventShift = shift;
}
void RegisterForm(TForm& form) {
  tForms.push_back(&form);
}
void UnregisterForm(TForm& form) {
  std::erase(tForms, &form);
}
} // namespace detail

} // namespace krelto
