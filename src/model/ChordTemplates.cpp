/*
 * Reads chord-library lines. Each line is classified by its trimmed text, its fields separated by
 * ';' are split off, and the chord text is parsed into an optional short name and integer
 * intervals. Parsed chords are turned into trigger notes on a root, or into pitch-class sets that
 * are filtered against a scale built from a set of root notes.
 */
#include "model/ChordTemplates.h"

#include "Units/QvlCommon.h"

namespace krelto {

namespace {

constexpr std::string_view kSeparatorLine = "-";
constexpr char kGroupMark = '>';
constexpr std::string_view kNameDelimiter = ";";
constexpr std::string_view kFieldDelimiter = ",";
// Fewer pitch classes make an interval, not a chord worth suggesting.
constexpr size_t kMinSuggestedPitchClasses = 3;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6"; // U+2026

int32_t PitchClass(int32_t interval) noexcept {
  return ((interval % kNotesPerOctave) + kNotesPerOctave) % kNotesPerOctave;
}

} // namespace

TLibraryLineKind LibraryLineKind(std::string_view line) {
  // The checks run in order: blank, a lone "-", then '>' (alone it ends a group, with text it
  // starts one); any other text is an entry.
  const std::string trimmed = TrimText(line);
  if (trimmed.empty())
    return TLibraryLineKind::Blank;
  if (trimmed == kSeparatorLine)
    return TLibraryLineKind::Separator;
  if (trimmed.front() == kGroupMark)
    return trimmed.size() == 1 ? TLibraryLineKind::GroupEnd : TLibraryLineKind::GroupStart;
  return TLibraryLineKind::Entry;
}

std::string EntryCaption(std::string_view line) {
  return GetField(TrimText(line), 1, kNameDelimiter);
}

std::string GroupCaption(std::string_view line) {
  const std::string trimmed = TrimText(line);
  return trimmed.size() > 1 ? trimmed.substr(1) : std::string();
}

std::string DisplayCaption(std::string_view text) {
  std::string caption = Utf16Left(text, kMaxCaptionLength);
  // A cut shows as a shorter byte length. Control characters are swapped for spaces only after the
  // cut, so the swap cannot change that length.
  const bool cut = caption.size() < text.size();
  for (char& c : caption)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7F')
      c = ' ';
  if (cut)
    caption += kEllipsis;
  return caption;
}

TChordText ParseChordText(std::string_view chordText) {
  TChordText result;
  std::string_view intervals = chordText;
  // The first field taken plainly: quotes around a short name do not hide its comma.
  const std::string first = TextBefore(kFieldDelimiter, chordText);
  // A first field that is not an integer is taken as the short name, and the intervals begin after
  // the first comma; with no comma there are none.
  if (!IsIntegerText(first)) {
    result.HasShortName = true;
    result.ShortName = StripQuotes(first);
    const size_t comma = chordText.find(kFieldDelimiter);
    intervals = comma == std::string_view::npos ? std::string_view() : chordText.substr(comma + 1);
  }
  for (const std::string& field : GetFields(intervals, kFieldDelimiter)) {
    const std::optional<int32_t> value = TextToInt(field);
    // Fields that do not parse or fall outside the chord note range are dropped silently.
    if (value && IsInRange(*value, kMinChordNote, kMaxChordNote))
      result.Intervals.push_back(*value);
  }
  return result;
}

std::string ChordTextOfLine(std::string_view line) {
  return GetField(line, 2, kNameDelimiter);
}

std::string ChordShortNameOfLine(std::string_view line) {
  return TextBetween(line, kNameDelimiter, kFieldDelimiter, true);
}

void AddChordText(TTriggerItem& trigger, std::string_view chordText) {
  const TChordText chord = ParseChordText(chordText);
  if (chord.HasShortName)
    trigger.SetChordID(chord.ShortName);
  // Without a root only the chord ID is set.
  if (trigger.RootNote == kUnassignedRoot)
    return;
  for (const int32_t interval : chord.Intervals) {
    const int32_t note = trigger.RootNote + interval;
    // A note is added only when root plus interval stays in range.
    if (IsInRange(note, kMinChordNote, kMaxChordNote))
      trigger.ChordNotes.AddNote(note, true);
  }
}

std::vector<TChordCandidate> ChordCandidates(const std::vector<std::string>& chordList) {
  std::vector<TChordCandidate> candidates;
  for (size_t i = 0; i < chordList.size(); ++i) {
    const std::string& line = chordList[i];
    if (LibraryLineKind(line) != TLibraryLineKind::Entry)
      continue;
    TPitchClassSet set;
    for (const int32_t interval : ParseChordText(ChordTextOfLine(line)).Intervals)
      set.set(static_cast<size_t>(PitchClass(interval)));
    // The library line index is kept, so a candidate leads back to its entry.
    if (set.count() >= kMinSuggestedPitchClasses)
      candidates.push_back({static_cast<int32_t>(i), set});
  }
  return candidates;
}

TPitchClassSet ScalePitchClasses(const TRootNotes& roots, int32_t selectedIndex) {
  TPitchClassSet scale;
  // at() throws for an index outside roots. An unassigned selected root gives an empty scale.
  const int32_t root = roots.at(static_cast<size_t>(selectedIndex));
  if (root == kUnassignedRoot)
    return scale;
  for (const int32_t other : roots)
    if (other != kUnassignedRoot)
      scale.set(static_cast<size_t>(PitchClass(other - root)));
  return scale;
}

std::vector<int32_t> SuggestChords(const std::vector<TChordCandidate>& candidates,
                                   const TPitchClassSet& scale) {
  std::vector<int32_t> lines;
  for (const TChordCandidate& candidate : candidates)
    if ((candidate.PitchClasses & ~scale).none())
      lines.push_back(candidate.LineIndex);
  return lines;
}

} // namespace krelto
