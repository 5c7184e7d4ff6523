#include "model/QvlMidi.h"

#include "Units/QvlCommon.h"

namespace krelto {

std::atomic<int8_t> MidiLowestOctave{0};

int8_t GetMidiLowestOctave() noexcept {
  return MidiLowestOctave.load(std::memory_order_relaxed);
}

void SetMidiLowestOctave(int8_t Value) noexcept {
  MidiLowestOctave.store(Value, std::memory_order_relaxed);
}

std::string_view NoteName(int32_t Note) noexcept {
  const int32_t pitchClass = (NoteInOctave(Note) + kNotesPerOctave) % kNotesPerOctave;
  return kNoteNames[static_cast<size_t>(pitchClass)];
}

int32_t NoteOctave(int32_t Note, bool Raw) noexcept {
  const int32_t octave = Note / kNotesPerOctave;
  return Raw ? octave : octave + GetMidiLowestOctave();
}

std::string NoteText(int32_t Note) {
  std::string text(NoteName(Note));
  text += IntToSignText(NoteOctave(Note, false), false);
  return text;
}

} // namespace krelto
