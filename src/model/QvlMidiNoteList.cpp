/*
 * Records which input notes sound which output notes and formats them as one text line. SortKey
 * orders the entries so that DescribeNotes can group the outputs of each input note in a single
 * pass.
 */
#include "model/QvlMidiNoteList.h"

#include "model/QvlMidi.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace krelto {

namespace {

constexpr int32_t kNotFound = -1;
// Three zero-padded 3-digit numbers; wider values only make the key longer.
constexpr size_t kKeyBufferSize = 40;

// Zero-padding makes string order match numeric order for values 0..999. Input 38, position 0,
// output 50 gives "038000050". A negative snprintf result gives an empty key.
std::string SortKey(const TMidiNoteItem& Item) {
  std::array<char, kKeyBufferSize> buf{};
  const int length = std::snprintf(buf.data(), buf.size(), "%03d%03d%03d", Item.InputNote,
                                   Item.NotePosition, Item.OutputNote);
  return std::string(buf.data(), static_cast<size_t>(std::max(length, 0)));
}

} // namespace

TMidiNoteItem& TMidiNoteList::AddNote(int32_t InputNote, int32_t OutputNote, int32_t Velocity,
                                      int32_t NotePosition) {
  // Only OutputNote is compared, so an entry from another input note is returned as it stands and
  // the new input is not recorded.
  if (!AllowDuplicates) {
    const int32_t index = IndexOfOutputNote(OutputNote);
    if (index != kNotFound)
      return FItems[static_cast<size_t>(index)];
  }
  // The braces follow TMidiNoteItem's field order, so NotePosition comes before Velocity although
  // the parameters are the other way round.
  return FItems.emplace_back(TMidiNoteItem{InputNote, OutputNote, NotePosition, Velocity});
}

int32_t TMidiNoteList::IndexOfOutputNote(int32_t Note) const noexcept {
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [Note](const TMidiNoteItem& i) { return i.OutputNote == Note; });
  return it == FItems.end() ? kNotFound : static_cast<int32_t>(it - FItems.begin());
}

bool TMidiNoteList::RemoveByInputNote(int32_t Note) {
  const auto removed =
      std::erase_if(FItems, [Note](const TMidiNoteItem& i) { return i.InputNote == Note; });
  return removed > 0;
}

std::string TMidiNoteList::DescribeNotes() const {
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(FItems.size());
  for (size_t i = 0; i < FItems.size(); ++i)
    keys.emplace_back(SortKey(FItems[i]), i);
  // Pairs compare by key, then by original index, so equal keys keep their insertion order.
  std::sort(keys.begin(), keys.end());

  std::string text;
  int32_t lastInput = kNotFound;
  int outputsOfInput = 0;
  for (const auto& key : keys) {
    const TMidiNoteItem& item = FItems[key.second];
    // After sorting, equal input notes are adjacent, so a change of input starts a new group. With
    // lowest octave -2, the entries (60 to 64, position 1), (60 to 67, position 2) and (50 to 62,
    // position 0) give "D2 => D3 / C3 => E3 - G3".
    if (item.InputNote != lastInput) {
      lastInput = item.InputNote;
      outputsOfInput = 0;
      if (!text.empty())
        text += " / ";
      text += NoteText(item.InputNote);
      text += " => ";
    }
    if (outputsOfInput > 0)
      text += " - ";
    text += NoteText(item.OutputNote);
    ++outputsOfInput;
  }
  return text;
}

} // namespace krelto
