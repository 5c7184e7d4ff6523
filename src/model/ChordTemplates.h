#pragma once
// What the lines of the template libraries mean (files in TemplateLibrary.h), the chord library's
// entries, and the chords they put on a trigger.
//
// Both libraries share five kinds of line, told apart after trimming (codes 0..32 at either end):
// blank; "-" a separator; ">" alone, the end of a group; ">" and a text, the start of a group
// (groups do not nest); anything else an entry. A chord entry is "name;chord text", where the
// chord text is an optional short name (a first field that is no integer, which becomes the
// trigger's chord ID) and the intervals above the root, all separated by ",". A ";" or ","
// inside double quotes does not split. Fields that are no integer, and intervals outside
// kMinChordNote..kMaxChordNote, are skipped; a repeated interval adds its note once.
//
// Menus and other uses keep the line's index into its library and go back to the raw line by
// it, so these functions take single lines.
//
// Thread rules: any thread but the audio thread (they allocate); pure functions.
#include "model/KreltoSetup.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

enum class TLibraryLineKind : uint8_t { Blank, Separator, GroupEnd, GroupStart, Entry };

TLibraryLineKind LibraryLineKind(std::string_view line);
// The caption of an entry: the name before the first ";" of the trimmed line.
std::string EntryCaption(std::string_view line);
// The caption of a group start: the trimmed line after its ">".
std::string GroupCaption(std::string_view line);
// A text from a library as a menu or button shows it: control characters as blanks, and cut
// after kMaxCaptionLength characters with an ellipsis (a menu has room for names, not for a
// whole line of a file that went wrong).
std::string DisplayCaption(std::string_view text);
inline constexpr int kMaxCaptionLength = 64;

// One chord text taken apart.
struct TChordText {
  bool HasShortName = false;
  std::string ShortName;
  // The accepted intervals in the order of the text, repeats kept.
  std::vector<int32_t> Intervals;
};
TChordText ParseChordText(std::string_view chordText);

// The chord text of a chord line: what follows its name.
std::string ChordTextOfLine(std::string_view line);
// The short name as the chord menu matches it against a chord ID: the text between the line's
// first ";" and the next ",", taken as it stands (no quotes removed); empty when either is
// missing.
std::string ChordShortNameOfLine(std::string_view line);

// Adds a chord text to a trigger: its short name, if any, becomes the chord ID, and each interval
// adds the note RootNote + interval (an existing note stays as it is, a new one takes the first
// free note position). A note that the root moves past kMaxChordNote is skipped: the chord
// keyboard cannot show it and a saved preset would lose it. A trigger without a root gets no
// notes.
void AddChordText(TTriggerItem& trigger, std::string_view chordText);

// --- chord suggestion

// Pitch classes 0..11.
using TPitchClassSet = std::bitset<kNotesPerOctave>;

struct TChordCandidate {
  int32_t LineIndex;
  TPitchClassSet PitchClasses;
};
// The chord lines that can be suggested: entries with at least three pitch classes among their
// accepted intervals (negative intervals count by their pitch class: -12 is 0, -5 is 7), in
// library order.
std::vector<TChordCandidate> ChordCandidates(const std::vector<std::string>& chordList);
// The pitch classes the trigger roots spell out, relative to the root of the trigger at
// selectedIndex; empty when that trigger has no root.
TPitchClassSet ScalePitchClasses(const TRootNotes& roots, int32_t selectedIndex);
// The line indexes of the candidates whose every pitch class lies in the scale, in library order.
std::vector<int32_t> SuggestChords(const std::vector<TChordCandidate>& candidates,
                                   const TPitchClassSet& scale);

} // namespace krelto
