#pragma once
// Splitting MIDI note numbers into pitch class and octave, and naming them.
//
// The engine compares raw octaves (note / 12, 0..10); only texts shown to users are shifted by
// MidiLowestOctave, the octave number of note 0 chosen in the settings.
//
// Thread rules: any thread. MidiLowestOctave is one atomic shared by every plugin instance in
// the process; the settings code sets it, note naming reads it. NoteText builds a string, so it
// is not for the audio thread.
#include "Units/QvlMidiStatus.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace krelto {

inline constexpr int32_t kNotesPerOctave = 12;
inline constexpr int32_t kMidiNoteCount = 128;
inline constexpr int32_t kMinMidiNote = 0;
inline constexpr int32_t kMaxMidiNote = kMidiNoteCount - 1;
inline constexpr int32_t kMaxMidiVelocity = kMaxMidiData;
// The octave numbers the settings allow for note 0, and the one used until a user picks another.
inline constexpr int32_t kMinLowestOctave = -2;
inline constexpr int32_t kMaxLowestOctave = 0;
inline constexpr int32_t kDefaultLowestOctave = -2;

inline constexpr std::array<std::string_view, kNotesPerOctave> kNoteNames = {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// 0 until the settings are loaded, so that displayed octaves equal raw octaves until then.
extern std::atomic<int8_t> MidiLowestOctave;
int8_t GetMidiLowestOctave() noexcept;
void SetMidiLowestOctave(int8_t value) noexcept;

// The note mod 12, keeping its sign (truncating): 0..11 for MIDI notes.
constexpr int32_t NoteInOctave(int32_t note) noexcept {
  return note % kNotesPerOctave;
}

// Negative notes are named by their musical pitch class (-1 is "B"), never outside the table.
std::string_view NoteName(int32_t note) noexcept;

// With raw, note / 12 (truncating); otherwise shifted by MidiLowestOctave.
int32_t NoteOctave(int32_t note, bool raw) noexcept;

// NoteName followed by the displayed octave, negatives with U+2212: "C3", "C\u22122".
std::string NoteText(int32_t note);

} // namespace krelto
