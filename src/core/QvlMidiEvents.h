#pragma once
// The queue of scheduled chord notes. Capacity is reserved up front so that scheduling does not
// allocate on the audio thread in normal use; it only grows when more notes are queued at once
// than ever before.
//
// Thread rules: audio thread only (the editor's previews reach it through the core's hand-over
// queue, see KreltoCore.h).
#include "Units/QvlCommon.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace krelto {

enum TMidiEventState : uint8_t {
  mesNoteOffPending = 0,
  mesNoteOnPending = 1,
  mesSounding = 2,
  mesDone = 3,
};

struct TMidiEvent {
  int32_t TriggerNote = 0;
  int32_t Channel = 0;
  double CreatedAt = 0;
  TMidiEventState State = mesNoteOnPending;
  int32_t Note = 0;
  // Changed only through SetDueTime, which keeps DueSample with it.
  double DueTime = 0;
  // The sample DueTime falls on. Rounded on the timeline itself, not as a distance from a block
  // start: halves go to the even sample, and which one is even must not depend on where the
  // block began. Kept beside the time, as the engine looks at it in every block until it is due.
  double DueSample = 0;
  int32_t NotePosition = 0;
  int32_t Velocity = 0;

  void SetDueTime(double time) noexcept {
    DueTime = time;
    DueSample = RoundHalfEven(time);
  }
  void Assign(const TMidiEvent& source) { *this = source; }
};

class TMidiEvents {
 public:
  static constexpr size_t kReservedEvents = 4096;

  TMidiEvents() { FItems.reserve(kReservedEvents); }

  void AddEvent(double createdAt, TMidiEventState state, int32_t triggerNote, int32_t channel,
                int32_t note, int32_t velocity, double dueTime, int32_t notePosition);
  void RemoveByTrigger(int32_t triggerNote, TMidiEventState state);
  void RemoveDone();
  int32_t IndexOfNote(int32_t note, TMidiEventState state) const;
  void Clear() { FItems.clear(); }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TMidiEvent& operator[](int32_t index) { return FItems[static_cast<size_t>(index)]; }
  const TMidiEvent& operator[](int32_t index) const { return FItems[static_cast<size_t>(index)]; }
  auto begin() { return FItems.begin(); }
  auto end() { return FItems.end(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<TMidiEvent> FItems;
};

} // namespace krelto
