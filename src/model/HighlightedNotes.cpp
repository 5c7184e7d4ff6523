/*
 * Keeps the trigger keys to light as pitch-class entries, each with a state. PressKey and
 * ReleaseKey fold a trigger note into its pitch class and only change states; the header's
 * UpdateKeys later acts on those states. Lookups are linear scans and give -1 when nothing
 * matches.
 */
#include "model/HighlightedNotes.h"

#include <algorithm>
#include <stdexcept>

namespace krelto {

namespace {
constexpr int32_t kNotFound = -1;
}

THighlightedNote& THighlightedNotes::AddNote(int32_t Note) {
  const int32_t index = IndexOfNote(Note);
  if (index != kNotFound)
    return FItems[static_cast<size_t>(index)];
  // A new entry starts as hsPressed, so it is lit only when the next UpdateKeys runs.
  return FItems.emplace_back(THighlightedNote{Note, hsPressed});
}

int32_t THighlightedNotes::IndexOfNote(int32_t Note) const noexcept {
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [Note](const THighlightedNote& n) { return n.Note == Note; });
  return it == FItems.end() ? kNotFound : static_cast<int32_t>(it - FItems.begin());
}

int32_t THighlightedNotes::IndexOfPitchClass(int32_t PitchClass) const noexcept {
  const auto it =
      std::find_if(FItems.begin(), FItems.end(), [PitchClass](const THighlightedNote& n) {
        return NoteInOctave(n.Note) == PitchClass;
      });
  return it == FItems.end() ? kNotFound : static_cast<int32_t>(it - FItems.begin());
}

void THighlightedNotes::Delete(int32_t Index) {
  // Out-of-range indexes throw rather than erase past the end.
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("highlighted note index out of range");
  FItems.erase(FItems.begin() + Index);
}

void THighlightedNotes::PressKey(int32_t TriggerNote) {
  const int32_t pitchClass = NoteInOctave(TriggerNote);
  const int32_t index = IndexOfPitchClass(pitchClass);
  // The entry stores the pitch class, not the played note, so a later lookup by pitch class for
  // any octave of that key finds this one entry.
  if (index == kNotFound)
    AddNote(pitchClass);
  else if (FItems[static_cast<size_t>(index)].State == hsReleased)
    FItems[static_cast<size_t>(index)].State = hsPressed;
}

void THighlightedNotes::ReleaseKey(int32_t TriggerNote) {
  const int32_t index = IndexOfPitchClass(NoteInOctave(TriggerNote));
  // A note-off with no matching entry is ignored.
  if (index != kNotFound)
    FItems[static_cast<size_t>(index)].State = hsReleased;
}

} // namespace krelto
