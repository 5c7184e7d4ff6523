#pragma once
// Queries about the input being processed. The key and button state is the state as of the event
// the calling thread is handling (or handled last), never the live state of the hardware.
//
// Thread rules: editor thread only; each thread sees the events of its own forms.
#include "ui/Events.h"

namespace krelto {

class TControl;
class TForm;

// IsCtrlDown is there ahead of the chord editor, whose trigger keyboard's double click tells
// Ctrl apart; IsRightButtonDown completes the maker's set.
bool IsCtrlDown();
bool IsLeftButtonDown();
bool IsRightButtonDown();
// True when the innermost control under the pointer (overlays included) is this control.
bool IsMouseOverControl(const TControl& control);
// Discards pointer input queued for every form of the calling thread.
void FlushMouseMessages();

namespace detail {
void SetEventShift(TShiftState shift);
void RegisterForm(TForm& form);
void UnregisterForm(TForm& form);
} // namespace detail

} // namespace krelto
