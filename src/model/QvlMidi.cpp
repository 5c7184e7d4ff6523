/*
 * Holds the process-wide lowest-octave setting and turns note numbers into name and octave text.
 */
#include "model/QvlMidi.h"

#include "Units/QvlCommon.h"

namespace krelto {

std::atomic<int8_t> MidiLowestOctave{0};

int8_t GetMidiLowestOctave() noexcept {
  // Relaxed order is enough: only this value is shared, and no other data is published with it.
  return MidiLowestOctave.load(std::memory_order_relaxed);
}

void SetMidiLowestOctave(int8_t value) noexcept {
  MidiLowestOctave.store(value, std::memory_order_relaxed);
}

std::string_view NoteName(int32_t note) noexcept {
  // Adding 12 before the second modulo folds negative remainders into 0..11: note -1 gives -1,
  // then 11, "B".
  const int32_t pitchClass = (NoteInOctave(note) + kNotesPerOctave) % kNotesPerOctave;
  return kNoteNames[static_cast<size_t>(pitchClass)];
}

int32_t NoteOctave(int32_t note, bool raw) noexcept {
  const int32_t octave = note / kNotesPerOctave;
  return raw ? octave : octave + GetMidiLowestOctave();
}

std::string NoteText(int32_t note) {
  std::string text(NoteName(note));
  text += IntToSignText(NoteOctave(note, false), false);
  return text;
}

} // namespace krelto
