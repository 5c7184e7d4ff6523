#pragma once
// Chords read from Standard MIDI Files and put on triggers.
//
// Finding chords: the notes of the chosen channels (every one but the drum channel by default),
// from every track, placed in time through the file's tempo map. Notes whose starts lie within
// the tolerance of the first of them form a group; the notes of the group that still sound when
// its last one starts are a chord when they are two pitches or more. So a strum inside the
// tolerance is one chord, a slower arpeggio none, and a note held on from an earlier chord does
// not join the next one. Each chord is named after the chord library (ChordNames.h).
//
// Assigning: a chord put on a trigger replaces what the trigger held. Its root is the one its
// name gives, its chord ID the library's short name; its notes are added in the order they
// started, each taking the next free note position as when added by hand on the chord keyboard,
// and are chosen so that previewing the trigger sounds the very pitches found. A pitch the chord
// keyboard cannot hold (kMinChordNote..kMaxChordNote above the trigger's C) is moved by whole
// octaves into it.
//
// Thread rules: control side (any thread but the audio thread). FindChords is pure; the
// assignment is one setup edit, which the engine sees whole.
#include "core/KreltoCore.h"
#include "midifile/MidiFile.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

inline constexpr double kDefaultChordToleranceMs = 30;
inline constexpr int32_t kDrumChannel = 9; // channel 10, as users count them
inline constexpr uint16_t kAllChannels = 0xFFFF;
// MIDI files larger than this are no chord sheets; they are refused unread.
inline constexpr std::uintmax_t kMaxImportFileSize = 16 * 1024 * 1024;

struct TChordFindOptions {
  double ToleranceMs = kDefaultChordToleranceMs;
  // Bit n: MIDI channel n (0..15) is read.
  uint16_t Channels = kAllChannels & ~(1u << kDrumChannel);
};

struct TFoundChord {
  double Seconds = 0;         // where its first note starts
  std::vector<int32_t> Notes; // MIDI notes, each once, in the order they started (ties: low first)
  int32_t Root = 0;           // pitch class: the library's root, else the lowest note's
  std::string Name;           // "C Major", or its notes ("C3 E3 F#3") when the library has no name
  std::string ShortName;      // the library's short name, empty when none
  bool operator==(const TFoundChord&) const = default;
};

// A file that cannot be read or holds no chord; what() is one line naming the file.
class TChordImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The chords of a file, in time order; empty when it holds none.
std::vector<TFoundChord> FindChords(const smf::TMidiFile& file,
                                    const std::vector<std::string>& chordList,
                                    const TChordFindOptions& options = {});

// The names of the .mid files in the MIDI folder (MidiFolder in QvlDataFolders.h), sorted as the
// preset list is; empty when the folder is missing.
std::vector<std::string> ListMidiFiles(const TKreltoCore& core);

// The chords of a file of the MIDI folder, named after the chord library in the data folder (its
// default text when it cannot be read). fileName is one of ListMidiFiles' names; it is cleaned,
// so it never names a file outside the folder. Throws TChordImportError when the file cannot be
// read, is no MIDI file, or holds no chord.
std::vector<TFoundChord> ReadMidiFileChords(const TKreltoCore& core, std::string_view fileName,
                                            const TChordFindOptions& options = {});
// The same for any path; the message names the file by its name alone.
std::vector<TFoundChord> ReadMidiFileChordsAt(const std::string& path,
                                              const std::vector<std::string>& chordList,
                                              const TChordFindOptions& options = {});

// The chord library as the editor reads it: the data folder's Chords.txt, else its default text.
std::vector<std::string> ChordLibraryLines(const TKreltoCore& core);

struct TChordAssignment {
  int32_t Trigger; // pitch class 0..11
  TFoundChord Chord;
};

// The first twelve chords on the triggers C to B, in order.
std::vector<TChordAssignment> AssignmentsFromC(std::span<const TFoundChord> chords);

// Puts each chord on its trigger in one setup edit, then tells the host the project changed.
// Throws std::invalid_argument, changing nothing, for a trigger outside 0..11 or a chord
// without notes.
void AssignChords(TKreltoCore& core, std::span<const TChordAssignment> assignments);

// The same on a setup, for callers that hold the edit themselves; throws as AssignChords does,
// before anything changed.
void PlaceChords(TKreltoSetup& setup, std::span<const TChordAssignment> assignments);

} // namespace krelto
