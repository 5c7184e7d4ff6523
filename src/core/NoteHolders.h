#pragma once
// How many holders keep each output note sounding: the chords that play it, the pass-through
// notes routed to it and the editor's previews. A holder that takes a note already sounding
// strikes it again (the receiver hears it end and start, at the same sample), and a holder that
// lets go ends the note only when no other holder is left: a chord still held keeps its notes
// when another chord that shared them is released. Notes are told apart by number alone, over
// every channel, as a receiver sounding one voice per note hears them.
//
// Thread rules: audio thread only. Fixed size, never allocates.
#include "Units/QvlMidiStatus.h"
#include "model/QvlMidi.h"

#include <array>
#include <cstdint>

namespace krelto {

class TNoteHolders {
 public:
  // The instance the receiver hears: the channel and velocity of the note's latest note-on.
  struct TSounding {
    uint8_t Channel = 0;
    uint8_t Velocity = 0;
  };

  int Count(int note) const noexcept { return FCounts[Key(note)]; }
  const TSounding& Sounding(int note) const noexcept { return FSounding[Key(note)]; }
  // A new holder, whose note-on (channel, velocity) is now the sounding instance.
  void Hold(int note, int channel, int velocity) noexcept {
    const size_t key = Key(note);
    if (FCounts[key] < UINT16_MAX)
      ++FCounts[key];
    FSounding[key] = {static_cast<uint8_t>(channel & kMidiChannelMask),
                      static_cast<uint8_t>(velocity & kMidiDataMask)};
  }
  // A holder lets go: true when the note must now end, because it was the last one, or because
  // nothing was known to hold the note (an end is never swallowed for a note we did not count).
  // The count never goes below zero.
  bool Release(int note) noexcept {
    uint16_t& count = FCounts[Key(note)];
    if (count > 0)
      --count;
    return count == 0;
  }
  void Clear() noexcept { FCounts.fill(0); }

 private:
  static size_t Key(int note) noexcept { return static_cast<size_t>(note & kMidiDataMask); }

  std::array<uint16_t, static_cast<size_t>(kMidiNoteCount)> FCounts{};
  std::array<TSounding, static_cast<size_t>(kMidiNoteCount)> FSounding{};
};

} // namespace krelto
