/*
 * Keeps the audio thread's scheduled chord notes in one vector: AddEvent appends an entry and
 * fills it in place, RemoveByTrigger and RemoveDone erase every match while the rest keep their
 * order, and IndexOfNote finds the first match. Erasing never gives back the reserved capacity, so
 * later adds do not allocate until the old peak is passed.
 */
#include "core/QvlMidiEvents.h"

#include <algorithm>

namespace krelto {

void TMidiEvents::AddEvent(double createdAt, TMidiEventState state, int32_t triggerNote,
                           int32_t channel, int32_t note, int32_t velocity, double dueTime,
                           int32_t notePosition) {
  // Filled where it lies: a copy made on the stack first stalls on reading back its own stores.
  TMidiEvent& e = FItems.emplace_back();
  e.CreatedAt = createdAt;
  e.State = state;
  e.TriggerNote = triggerNote;
  e.Channel = channel;
  e.Note = note;
  e.Velocity = velocity;
  // Set through SetDueTime and not by assigning DueTime, so that DueSample is rounded from the
  // same time.
  e.SetDueTime(dueTime);
  e.NotePosition = notePosition;
}

void TMidiEvents::RemoveByTrigger(int32_t triggerNote, TMidiEventState state) {
  std::erase_if(FItems, [&](const TMidiEvent& e) {
    return e.TriggerNote == triggerNote && e.State == state;
  });
}

void TMidiEvents::RemoveDone() {
  std::erase_if(FItems, [](const TMidiEvent& e) { return e.State == mesDone; });
}

int32_t TMidiEvents::IndexOfNote(int32_t note, TMidiEventState state) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Note == note && FItems[i].State == state)
      return static_cast<int32_t>(i);
  // No entry has both this note and this state; with several matches the oldest one, which has the
  // lowest index, was returned above.
  return -1;
}

} // namespace krelto
