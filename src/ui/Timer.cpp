/*
 * Keeps a timer registered with its form for the timer's whole life. Enable and interval changes
 * become a fresh absolute deadline, in nanoseconds of the form's clock, which the form reads as a
 * friend.
 */
#include "ui/Timer.h"

#include "ui/Form.h"

namespace krelto {

TTimer::TTimer(TForm& form, int intervalMs) : FForm(&form), FIntervalMs(intervalMs) {
  form.RegisterTimer(*this);
}

TTimer::~TTimer() {
  if (FForm)
    FForm->ForgetTimer(*this);
}

void TTimer::Restart() {
  if (!FForm)
    return;
  // An interval of 1000 ms puts the deadline 1,000,000,000 ns after now.
  const auto now = FForm->Now().time_since_epoch();
  FDeadlineNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    now + std::chrono::milliseconds(FIntervalMs))
                    .count();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled)
    return;
  FEnabled = enabled;
  if (enabled)
    Restart();
}

void TTimer::SetInterval(int intervalMs) {
  if (intervalMs == FIntervalMs)
    return;
  // While disabled, the new interval is only stored; it takes effect at the next Start.
  FIntervalMs = intervalMs;
  if (FEnabled)
    Restart();
}

} // namespace krelto
