#pragma once
// Remembers how each held input note was routed, so that its note-off takes the same way even
// when the trigger range, the roots or the transpositions change while the key is down. Without
// it a release would go to another output note (or to the engine instead of the output) and the
// first note would hang.
//
// Thread rules: audio thread only. Fixed size, never allocates.
#include "Units/QvlMidiStatus.h"
#include "model/QvlMidi.h"

#include <array>
#include <cstdint>
#include <optional>

namespace krelto {

enum class THeldRoute : uint8_t { Trigger, PassThrough, Silent };

// Two bytes: the memory holds presses for every key of every channel, in every instance.
struct THeldNote {
  THeldRoute Route;
  int8_t OutputNote; // pass-through only: 0..127, else -1
};

class THeldNotes {
 public:
  static constexpr int kChannels = kMidiChannelCount;
  static constexpr int kNotes = kMidiNoteCount;
  // Presses of one key on one channel that can wait for their releases at once; a sequencer may
  // overlap a few, a keyboard never does.
  static constexpr int kMaxPresses = 8;

  // Records a press; false when the key already waits for kMaxPresses releases (the press is
  // then routed but not remembered, and its release follows the current routing).
  bool Press(int channel, int note, THeldNote route) noexcept;
  // The oldest unreleased press of the key, removed; none when no press is remembered.
  std::optional<THeldNote> Release(int channel, int note) noexcept;
  // Every remembered pass-through press: `end` (channel, output note) ends its note now, and its
  // release will send nothing.
  template <class TEnd> void SilencePassThrough(TEnd&& end);

 private:
  using TPresses = std::array<THeldNote, kMaxPresses>;
  static size_t KeyIndex(int channel, int note) noexcept {
    return static_cast<size_t>((channel & kMidiChannelMask) * kNotes + (note & kMidiDataMask));
  }
  // A key's presses are written before they are read (its count says how many hold one), so only
  // the counts start cleared: creating an instance writes 2 KB, and the presses of keys never
  // played are never touched.
  std::array<uint8_t, kChannels * kNotes> FCounts{};
  std::array<TPresses, kChannels * kNotes> FPresses;
};

inline bool THeldNotes::Press(int channel, int note, THeldNote route) noexcept {
  const size_t key = KeyIndex(channel, note);
  uint8_t& count = FCounts[key];
  if (count == kMaxPresses)
    return false;
  FPresses[key][count++] = route;
  return true;
}

inline std::optional<THeldNote> THeldNotes::Release(int channel, int note) noexcept {
  const size_t key = KeyIndex(channel, note);
  uint8_t& count = FCounts[key];
  if (count == 0)
    return std::nullopt;
  TPresses& presses = FPresses[key];
  const THeldNote first = presses[0];
  for (int i = 1; i < count; ++i)
    presses[static_cast<size_t>(i - 1)] = presses[static_cast<size_t>(i)];
  --count;
  return first;
}

template <class TEnd> void THeldNotes::SilencePassThrough(TEnd&& end) {
  for (size_t key = 0; key < FCounts.size(); ++key) {
    for (uint8_t i = 0; i < FCounts[key]; ++i) {
      THeldNote& press = FPresses[key][i];
      if (press.Route != THeldRoute::PassThrough)
        continue;
      end(static_cast<int>(key / kNotes), static_cast<int>(press.OutputNote));
      press = {THeldRoute::Silent, -1};
    }
  }
}

} // namespace krelto
