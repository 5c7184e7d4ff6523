#pragma once
// The host's time:Position as the core's transport. Ardour, Qtractor and jalv send a position
// only when it changes (a start, a stop, a jump, a tempo change), so the last speed and frame
// received are kept and the frame moves on with every sample played while the speed is
// positive. Until a first position arrives the transport is stopped, as in a VST 2.x host that
// reports "stopped": the engine keeps its own clock and live playing keeps its timing.
//
// Thread rules: one instance's run() only (the audio thread).
#include "core/CoreHost.h"
#include "formats/lv2/Lv2Urids.h"

#include <lv2/atom/atom.h>

#include <cstdint>

namespace krelto::lv2 {

class TLv2Transport {
 public:
  // Takes the speed and the frame a time:Position carries, each as Int, Long, Float or Double;
  // a key that is absent or of another type leaves its value as it was.
  void ReadPosition(const LV2_Atom_Object& position, const TLv2Urids& urids) noexcept;
  // The transport at the current frame.
  TTransport Current() const noexcept;
  // `frames` samples were played from the current frame.
  void Advance(int32_t frames) noexcept;

 private:
  double FSpeed = 0;
  double FFrame = 0;
};

} // namespace krelto::lv2
