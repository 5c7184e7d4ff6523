/*
 * Turns a MIDI file into named chords and writes chosen chords onto triggers. ReadMidiFileChordsAt
 * reads the bytes under a size limit, parses them and hands the file to FindChords, which takes
 * time-ordered notes from FileNotes, groups them by start and names each group through the chord
 * library. Read and parse failures become TChordImportError, naming the file alone. PlaceChords
 * writes the chords into a setup in two passes, roots first and then notes, and AssignChords runs
 * it inside one setup edit before telling the host.
 */
#include "core/ChordMidiImport.h"

#include "Units/QvlCommon.h"
#include "Units/QvlFiles.h"
#include "Units/QvlMidiStatus.h"
#include "Units/QvlDataFolders.h"
#include "midifile/TempoMap.h"
#include "model/ChordNames.h"
#include "model/TemplateLibrary.h"

#include <algorithm>

namespace krelto {

namespace {

constexpr double kMsPerSecond = 1000;
// Tick times converted to seconds differ in their last bits; starts this close count as equal.
constexpr double kTimeEpsilon = 1e-9;
// A group with fewer distinct pitches still sounding is no chord and is skipped.
constexpr int32_t kMinChordPitches = 2;

struct TFileNote {
  double Start;
  double End;
  int32_t Note;
};

// Every note of the chosen channels, paired on and off per channel and key, first on with first
// off; a note the file never ends lasts to the file's end.
std::vector<TFileNote> FileNotes(const smf::TMidiFile& file, uint16_t channels) {
  struct TMessage {
    uint64_t Tick;
    uint8_t Status, Data1, Data2;
  };
  std::vector<TMessage> messages;
  uint64_t endTick = 0;
  for (const smf::TTrack& track : file.Tracks)
    for (const smf::TEvent& e : track.Events) {
      endTick = std::max(endTick, e.Tick);
      const uint8_t kind = MidiKind(e.Status);
      // endTick counts every event, meta events too, so the file's end is its last event of any
      // kind; only note messages of channels whose bit is set are kept.
      if (e.Kind == smf::TEventKind::Channel && (kind == kMidiNoteOn || kind == kMidiNoteOff) &&
          ((channels >> MidiChannel(e.Status)) & 1u) != 0)
        messages.push_back({e.Tick, e.Status, e.Data1, e.Data2});
    }
  // Merges the tracks by tick; stable, so messages at one tick keep track order and file order,
  // which decides whether an off at the same tick as an on closes the earlier note.
  std::stable_sort(messages.begin(), messages.end(),
                   [](const TMessage& a, const TMessage& b) { return a.Tick < b.Tick; });

  const smf::TTempoMap map(file);
  std::vector<TFileNote> notes;
  // Per channel and key, the notes started and how many of them have ended: the oldest still
  // on is at that count (a file may hold millions of unended notes on one key).
  std::vector<std::vector<size_t>> started(kMidiChannelCount * kMidiNoteCount);
  std::vector<size_t> ended(started.size());
  for (const TMessage& m : messages) {
    const auto key = static_cast<size_t>(MidiChannel(m.Status) * kMidiNoteCount + m.Data1);
    const double seconds = map.Seconds(m.Tick);
    // A note-on of velocity 0 counts as a note-off; an off on a key with no open note is ignored.
    if (MidiKind(m.Status) == kMidiNoteOn && m.Data2 > 0) {
      started[key].push_back(notes.size());
      // End -1 marks a note still open; tempo-map seconds are not negative, so the marker cannot
      // be mistaken for a real end.
      notes.push_back({seconds, -1, m.Data1});
    } else if (ended[key] < started[key].size()) {
      // Closes the oldest open note of this key and advances the count, so each off costs constant
      // time instead of a search.
      notes[started[key][ended[key]++]].End = seconds;
    }
  }
  const double fileEnd = map.Seconds(endTick);
  for (TFileNote& n : notes)
    if (n.End < 0)
      n.End = fileEnd;
  // Start first, then pitch, so notes starting together come low first; stable, so equal pitches
  // keep file order.
  std::stable_sort(notes.begin(), notes.end(), [](const TFileNote& a, const TFileNote& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.Note < b.Note;
  });
  return notes;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReadFailure(const TFileContent& content) {
  switch (content.Status) {
  case TFileReadStatus::Missing:
    return "the file does not exist";
  case TFileReadStatus::NotRegular:
    return "it is not a file";
  case TFileReadStatus::TooLarge:
    return "the file is too large for a MIDI file";
  default:
    // The system's message when the read set an error, else a generic line.
    return content.Error ? content.Error.message() : "the file cannot be read";
  }
}

// A text from a file or the system, safe to show as one line.
std::string OneLine(std::string text) {
  // Line breaks in a file name or system text become spaces, so the error stays one line.
  for (char& c : text)
    if (c == '\r' || c == '\n')
      c = ' ';
  return text;
}

} // namespace

std::vector<TFoundChord> FindChords(const smf::TMidiFile& file,
                                    const std::vector<std::string>& chordList,
                                    const TChordFindOptions& options) {
  const std::vector<TFileNote> notes = FileNotes(file, options.Channels);
  // Negative tolerance counts as zero; the epsilon lets starts equal in ticks group. E.g. 30 ms
  // gives 0.030000001 s.
  const double tolerance = std::max(options.ToleranceMs, 0.0) / kMsPerSecond + kTimeEpsilon;
  std::vector<TFoundChord> chords;
  for (size_t first = 0; first < notes.size();) {
    size_t last = first;
    // Each start is measured from the group's first, not the previous one, so a roll cannot chain
    // on. E.g. starts 0, 20, 40 ms at 30 ms: 0 and 20 group, 40 opens the next group.
    while (last + 1 < notes.size() && notes[last + 1].Start - notes[first].Start <= tolerance)
      ++last;
    const double lastStart = notes[last].Start;
    TFoundChord chord;
    chord.Seconds = notes[first].Start;
    // A note ending at or before the group's last start does not count, and a pitch repeated in
    // the group is kept once.
    for (size_t i = first; i <= last; ++i)
      if (notes[i].End > lastStart &&
          std::find(chord.Notes.begin(), chord.Notes.end(), notes[i].Note) == chord.Notes.end())
        chord.Notes.push_back(notes[i].Note);
    if (static_cast<int32_t>(chord.Notes.size()) >= kMinChordPitches) {
      const TChordName name = NameChord(chord.Notes, chordList);
      chord.Root = name.Root;
      chord.Name = name.Name;
      chord.ShortName = name.ShortName;
      chords.push_back(std::move(chord));
    }
    // Each note lies in exactly one group, and the loop always advances by at least one.
    first = last + 1;
  }
  return chords;
}

std::vector<std::string> ListMidiFiles(const TKreltoCore& core) {
  std::vector<std::string> names;
  ListFiles(MidiFolder(core.DataFolder) + "*" + kMidiFileExtension, names);
  return names;
}

std::vector<std::string> ChordLibraryLines(const TKreltoCore& core) {
  const TMultiStringHolder defaults;
  TLibraryFile library = LoadLibraryFile(core.DataFolder + std::string(kChordsFileName),
                                         defaults.Lines(kChordsFileName));
  // On a load error the defaults stand alone; lines the failed load gave are not used.
  if (!library.Error.empty()) {
    const auto lines = defaults.Lines(kChordsFileName);
    return {lines.begin(), lines.end()};
  }
  return std::move(library.Lines);
}

std::vector<TFoundChord> ReadMidiFileChords(const TKreltoCore& core, std::string_view fileName,
                                            const TChordFindOptions& options) {
  return ReadMidiFileChordsAt(MidiFolder(core.DataFolder) + CleanFileName(fileName),
                              ChordLibraryLines(core), options);
}

std::vector<TFoundChord> ReadMidiFileChordsAt(const std::string& path,
                                              const std::vector<std::string>& chordList,
                                              const TChordFindOptions& options) {
  // The name is taken once, folder stripped, so every message below shows the file alone.
  const std::string name = OneLine(FileNameOf(path));
  const TFileContent content = ReadSmallFile(Utf8ToPath(path), kMaxImportFileSize);
  if (!content.Ok())
    throw TChordImportError("Cannot read " + name + ": " + OneLine(ReadFailure(content)) + ".");
  std::vector<TFoundChord> chords;
  try {
    // A parse failure is rethrown as TChordImportError, so callers catch a single type.
    const auto* bytes = reinterpret_cast<const uint8_t*>(content.Content.data());
    chords = FindChords(smf::ReadMidiFile({bytes, content.Content.size()}), chordList, options);
  } catch (const smf::TMidiFileError& e) {
    throw TChordImportError(name + " is no MIDI file that can be read: " + OneLine(e.what()) + ".");
  }
  if (chords.empty())
    throw TChordImportError(name + " holds no chords: no two notes start together.");
  return chords;
}

std::vector<TChordAssignment> AssignmentsFromC(std::span<const TFoundChord> chords) {
  std::vector<TChordAssignment> assignments;
  // Chord i goes to trigger i; chords past kTriggerCount are dropped.
  for (size_t i = 0; i < chords.size() && i < static_cast<size_t>(kTriggerCount); ++i)
    assignments.push_back({static_cast<int32_t>(i), chords[i]});
  return assignments;
}

void PlaceChords(TKreltoSetup& setup, std::span<const TChordAssignment> assignments) {
  // Checked before anything changes, and nothing after can fail but memory.
  for (const TChordAssignment& a : assignments)
    if (!IsInRange(a.Trigger, 0, kTriggerCount - 1) || a.Chord.Notes.empty())
      throw std::invalid_argument("A chord goes to a trigger from C to B and has notes.");
  // Every root first: a trigger's octave lift depends on the roots of the triggers below it.
  for (const TChordAssignment& a : assignments) {
    TTriggerItem& trigger = setup.Triggers[a.Trigger];
    // Cleared first, so the chord replaces the trigger's old notes instead of joining them.
    trigger.Clear();
    // The double modulo maps any root, negative ones too, into a pitch class: -1 becomes
    // kNotesPerOctave - 1.
    trigger.RootNote = ((a.Chord.Root % kNotesPerOctave) + kNotesPerOctave) % kNotesPerOctave;
    trigger.SetChordID(a.Chord.ShortName);
  }
  const TRootNotes roots = setup.Triggers.RootNotes();
  for (const TChordAssignment& a : assignments) {
    // base is taken with all roots in place, at the trigger's preview key, so pitch - base is the
    // chord note that previewing turns back into the found pitch.
    const int32_t triggerNote = kTriggerPreviewNote + a.Trigger;
    const int32_t base = ChordOutputNote(triggerNote, OctaveOffsetOfRoots(roots, triggerNote), 0,
                                         setup.TransposeOctave);
    TChordNotes& notes = setup.Triggers[a.Trigger].ChordNotes;
    for (const int32_t pitch : a.Chord.Notes) {
      int32_t note = pitch - base;
      // Offsets outside the chord keyboard move by whole octaves, so that note then sounds in
      // another octave than found.
      while (note < kMinChordNote)
        note += kNotesPerOctave;
      while (note > kMaxChordNote)
        note -= kNotesPerOctave;
      notes.AddNote(note, true);
    }
  }
}

void AssignChords(TKreltoCore& core, std::span<const TChordAssignment> assignments) {
  {
    // The inner block ends the edit before the host is told; when PlaceChords throws, the edit
    // ends with nothing changed and the host is not told.
    auto edit = core.EditSetup();
    PlaceChords(edit.Setup(), assignments);
  }
  core.NotifyHostOfChange();
}

} // namespace krelto
