/*
 * Names a note set by turning its pitch classes to each candidate root and comparing them with the
 * pitch-class shapes of the library's entry lines. The first exact match gives the root, the line,
 * the caption-based name and the short name. With no match, the name falls back to the note texts.
 * The library is parsed into shapes again on every call.
 */
#include "model/ChordNames.h"

#include "model/ChordTemplates.h"

#include <algorithm>

namespace krelto {

namespace {

int32_t PitchClassOf(int32_t note) noexcept {
  // The second modulo keeps negative notes in 0..11, so -1 gives 11.
  return ((note % kNotesPerOctave) + kNotesPerOctave) % kNotesPerOctave;
}

// The set turned so that `root` becomes pitch class 0.
TPitchClassSet RelativeTo(const TPitchClassSet& set, int32_t root) {
  TPitchClassSet relative;
  for (int32_t pc = 0; pc < kNotesPerOctave; ++pc)
    if (set.test(static_cast<size_t>(pc)))
      relative.set(static_cast<size_t>(PitchClassOf(pc - root)));
  return relative;
}

struct TShape {
  int32_t LineIndex;
  TPitchClassSet PitchClasses;
};

std::vector<TShape> Shapes(const std::vector<std::string>& chordList) {
  std::vector<TShape> shapes;
  for (size_t i = 0; i < chordList.size(); ++i) {
    if (LibraryLineKind(chordList[i]) != TLibraryLineKind::Entry)
      continue;
    TPitchClassSet set;
    for (const int32_t interval : ParseChordText(ChordTextOfLine(chordList[i])).Intervals)
      set.set(static_cast<size_t>(PitchClassOf(interval)));
    // Entries whose intervals are all dropped give an empty set and are left out.
    if (set.any())
      shapes.push_back({static_cast<int32_t>(i), set});
  }
  return shapes;
}

} // namespace

TChordName NameChord(std::span<const int32_t> notes, const std::vector<std::string>& chordList) {
  TChordName result;
  if (notes.empty())
    return result;
  std::vector<int32_t> sorted(notes.begin(), notes.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

  TPitchClassSet chord;
  std::vector<int32_t> roots;
  // Roots are recorded in the order of each pitch class's first, lowest note. The pitch classes
  // not sounding follow in ascending order, which lets shapes without a 0 interval match.
  for (const int32_t note : sorted) {
    const int32_t pc = PitchClassOf(note);
    if (!chord.test(static_cast<size_t>(pc)))
      roots.push_back(pc);
    chord.set(static_cast<size_t>(pc));
  }
  for (int32_t pc = 0; pc < kNotesPerOctave; ++pc)
    if (!chord.test(static_cast<size_t>(pc)))
      roots.push_back(pc);

  const std::vector<TShape> shapes = Shapes(chordList);
  for (const int32_t root : roots) {
    const TPitchClassSet relative = RelativeTo(chord, root);
    for (const TShape& shape : shapes) {
      // Only an exact set match counts; a subset or superset does not.
      if (shape.PitchClasses != relative)
        continue;
      const std::string& line = chordList[static_cast<size_t>(shape.LineIndex)];
      result.Root = root;
      result.LineIndex = shape.LineIndex;
      result.Name = std::string(kNoteNames[static_cast<size_t>(root)]) + " " + EntryCaption(line);
      const TChordText text = ParseChordText(ChordTextOfLine(line));
      if (text.HasShortName)
        result.ShortName = text.ShortName;
      return result;
    }
  }
  // Notes are not empty here, so the first root is the lowest note's pitch class, and LineIndex
  // keeps its default.
  result.Root = roots.front();
  // Appended piece by piece: g++ 12 at -O3 takes a text plus a temporary string for overlapping
  // copies.
  for (const int32_t note : sorted) {
    if (!result.Name.empty())
      result.Name += ' ';
    result.Name += NoteText(note);
  }
  return result;
}

} // namespace krelto
