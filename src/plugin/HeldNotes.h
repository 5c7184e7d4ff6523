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

// Two bytes: the memory holds a press for every key of every channel, in every instance.
struct THeldNote {
  THeldRoute Route = THeldRoute::Silent;
  int8_t OutputNote = -1; // pass-through only: 0..127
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
  struct TKey {
    std::array<THeldNote, kMaxPresses> Presses{};
    uint8_t Count = 0;
  };
  static size_t KeyIndex(int channel, int note) noexcept {
    return static_cast<size_t>((channel & kMidiChannelMask) * kNotes + (note & kMidiDataMask));
  }
  std::array<TKey, kChannels * kNotes> FKeys{};
};

inline bool THeldNotes::Press(int channel, int note, THeldNote route) noexcept {
  TKey& key = FKeys[KeyIndex(channel, note)];
  if (key.Count == kMaxPresses)
    return false;
  key.Presses[key.Count++] = route;
  return true;
}

inline std::optional<THeldNote> THeldNotes::Release(int channel, int note) noexcept {
  TKey& key = FKeys[KeyIndex(channel, note)];
  if (key.Count == 0)
    return std::nullopt;
  const THeldNote first = key.Presses[0];
  for (int i = 1; i < key.Count; ++i)
    key.Presses[static_cast<size_t>(i - 1)] = key.Presses[static_cast<size_t>(i)];
  --key.Count;
  return first;
}

template <class TEnd> void THeldNotes::SilencePassThrough(TEnd&& end) {
  for (size_t k = 0; k < FKeys.size(); ++k) {
    TKey& key = FKeys[k];
    for (uint8_t i = 0; i < key.Count; ++i) {
      THeldNote& press = key.Presses[i];
      if (press.Route != THeldRoute::PassThrough)
        continue;
      end(static_cast<int>(k / kNotes), static_cast<int>(press.OutputNote));
      press = {THeldRoute::Silent, -1};
    }
  }
}

} // namespace krelto
