#pragma once
// A form timer: a deadline checked each time the form idles. It fires at most once per idle and
// never catches up missed intervals; starting it, or changing the interval, restarts the count.
//
// Thread rules: editor thread only (the form's thread).
#include <functional>

namespace krelto {

class TForm;

class TTimer {
 public:
  explicit TTimer(TForm& form, int intervalMs = kDefaultIntervalMs);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  void Start() { SetEnabled(true); }
  void Stop() { SetEnabled(false); }
  void SetInterval(int intervalMs);

  std::function<void(TTimer&)> OnTimer;

  static constexpr int kDefaultIntervalMs = 1000;

 private:
  friend class TForm;
  void Restart();
  TForm* FForm;
  bool FEnabled = false;
  int FIntervalMs;
  long long FDeadlineNs = 0; // in the form clock's epoch
};

} // namespace krelto
