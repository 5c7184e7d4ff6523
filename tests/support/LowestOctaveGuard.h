#pragma once
#include "model/QvlMidi.h"

namespace krelto::test {

// Sets the process-wide display octave for one test and puts the previous value back.
class TLowestOctaveGuard {
 public:
  explicit TLowestOctaveGuard(int8_t Value) noexcept : FPrevious(GetMidiLowestOctave()) {
    SetMidiLowestOctave(Value);
  }
  ~TLowestOctaveGuard() { SetMidiLowestOctave(FPrevious); }
  TLowestOctaveGuard(const TLowestOctaveGuard&) = delete;
  TLowestOctaveGuard& operator=(const TLowestOctaveGuard&) = delete;

 private:
  int8_t FPrevious;
};

} // namespace krelto::test
