#pragma once
// Orders a block's MIDI events by their sample offset, keeping the order of equal offsets (a
// retrigger's note-off before its note-on). Insertion sort: one pass over the usual, already
// sorted list, stable, and it never allocates.
//
// Thread rules: any thread, the audio thread included.
#include <algorithm>
#include <span>

namespace krelto {

// `delta` reads an event's offset.
template <class TEvent, class TDelta>
void SortByDelta(std::span<TEvent> events, TDelta delta) noexcept {
  const auto byDelta = [&delta](const TEvent& a, const TEvent& b) { return delta(a) < delta(b); };
  if (std::is_sorted(events.begin(), events.end(), byDelta))
    return;
  for (auto it = events.begin() + 1; it != events.end(); ++it)
    std::rotate(std::upper_bound(events.begin(), it, *it, byDelta), it, it + 1);
}

} // namespace krelto
