#pragma once
// Naming a set of sounding notes after the chord library (ChordTemplates.h): which entry's
// shape the notes spell, on which root. Used for chords read from MIDI files.
//
// A shape matches when its intervals, taken as pitch classes above a root, are exactly the
// pitch classes of the notes: voicing, doubling and inversion do not matter, so E G C is a C
// Major. Roots are tried in this order: the lowest note's pitch class, the other notes' from low
// to high, then the rest; for each root the library's entries in their order. So a chord in root
// position keeps its bass as root (C E G A is C Major 6, A C E G is A Minor 7), and the first
// entry of the library wins where two spell the same notes.
//
// Thread rules: any thread but the audio thread (they allocate); pure functions.
#include "model/KreltoSetup.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace krelto {

struct TChordName {
  // Pitch class 0..11: the library's root, else the lowest note's.
  int32_t Root = kUnassignedRoot;
  // The line of the library that names the shape; kNoIndex when none does.
  int32_t LineIndex = kNoIndex;
  // "C Major" (root and the entry's caption), or for a shape the library does not know the
  // notes as the editor names them, lowest first ("C3 E3 F#3").
  std::string Name;
  // The entry's short name, which becomes a trigger's chord ID; empty when it has none.
  std::string ShortName;
};

// Notes are MIDI note numbers in any order; repeats count once. No notes give no root.
TChordName NameChord(std::span<const int32_t> notes, const std::vector<std::string>& chordList);

} // namespace krelto
