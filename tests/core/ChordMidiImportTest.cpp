// Chords found in MIDI files we write, and put on triggers.
#include "core/ChordMidiImport.h"

#include "core/ChordMidiExport.h"
#include "Units/QvlDataFolders.h"
#include "model/TemplateLibrary.h"
#include "support/CoreFixture.h"
#include "support/LowestOctaveGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace krelto;
using namespace krelto::test;

namespace {

constexpr uint16_t kTicksPerQuarter = 480; // 120 bpm: a tick is 1/960 s

// Chords are named from the lines TMultiStringHolder holds for kChordsFileName, copied into the
// vector FindChords takes.
std::vector<std::string> DefaultChordList() {
  const auto lines = TMultiStringHolder().Lines(kChordsFileName);
  return {lines.begin(), lines.end()};
}

// Channel is 0-based and ORed into the status byte, so 9 is the drum channel the cases below use.
struct TFileNote {
  int Channel;
  int Note;
  uint64_t On, Off; // ticks
};

// How a file spells its notes.
enum class TSpelling {
  Format0,         // one track: tempo, notes with note-off messages
  Format1,         // a conductor track, the notes spread over two more tracks
  ZeroVelocityOff, // one track, note-offs as note-ons of velocity 0 (running status throughout)
};

// Every note becomes a note-on of velocity 90 at On and an off at Off. Format 1 puts the tempo on
// its own first track and deals the notes to two tracks by index. The other spellings put the
// tempo first on the single track.
smf::TMidiFile MakeFile(const std::vector<TFileNote>& notes, TSpelling spelling,
                        uint32_t tempo = smf::kDefaultTempo) {
  smf::TMidiFile file;
  file.Division = smf::TDivision::PerQuarter(kTicksPerQuarter);
  file.Format = spelling == TSpelling::Format1 ? 1 : 0;
  std::vector<smf::TEvent> tempoEvents = {smf::TEvent::Tempo(0, tempo)};
  const size_t noteTracks = spelling == TSpelling::Format1 ? 2 : 1;
  std::vector<std::vector<smf::TEvent>> tracks(noteTracks);
  for (size_t i = 0; i < notes.size(); ++i) {
    const TFileNote& n = notes[i];
    const auto channel = static_cast<uint8_t>(n.Channel);
    // For ZeroVelocityOff the off shares the note-on's status and carries velocity 0, which the
    // reader must take as a note-off.
    const uint8_t off = spelling == TSpelling::ZeroVelocityOff ? 0x90 : 0x80;
    // With two tracks, notes 0, 2 and 4 go to the first and 1, 3 and 5 to the second, so each
    // block chord is split between them.
    auto& track = tracks[i % noteTracks];
    track.push_back(smf::TEvent::Channel(n.On, 0x90 | channel, uint8_t(n.Note), 90));
    track.push_back(smf::TEvent::Channel(n.Off, off | channel, uint8_t(n.Note), 0));
  }
  if (spelling == TSpelling::Format1)
    file.Tracks.push_back({tempoEvents});
  else
    tracks[0].insert(tracks[0].begin(), tempoEvents.begin(), tempoEvents.end());
  for (auto& events : tracks) {
    // Events were pushed note by note, not in time order. Sorting by tick keeps delta times from
    // going negative, and stability keeps simultaneous events in the order pushed, which is the
    // order the expected chord notes follow.
    std::stable_sort(events.begin(), events.end(),
                     [](const smf::TEvent& a, const smf::TEvent& b) { return a.Tick < b.Tick; });
    file.Tracks.push_back({events});
  }
  // Through bytes and back, as a file on disk would come.
  return smf::ReadMidiFile(smf::WriteMidiFile(file));
}

// Milliseconds at 120 bpm and 480 ticks per quarter.
constexpr uint64_t Ms(double ms) {
  // Truncates: Ms(900) is 864 ticks, and Ms(10) = 9.6 becomes 9.
  return static_cast<uint64_t>(ms * 0.96);
}

// The notes are in the order the found chord lists them, and the name is the one taken from the
// chord list.
struct TExpected {
  std::vector<int32_t> Notes;
  const char* Name;
};

// Cases to note: the 4000 ms bass 36 stays with the first chord although A minor starts at 1500
// ms. The 47 that ends at 5 ms, before 48 and 52 start, is dropped. E G C is named C Major by its
// root, while C C# D has no name in the list and is spelt note by note.
TEST(ChordMidiImport, FindsTheChordsOfFilesWeWrite) {
  struct TCase {
    const char* What;
    std::vector<TFileNote> Notes;
    std::vector<TExpected> Chords;
    TSpelling Spelling = TSpelling::Format0;
    // The default tolerance takes notes 10 and 30 ms after the first as one chord, but not steps
    // of 40 ms. It also leaves channel 9 out, which kAllChannels brings back.
    TChordFindOptions Options = {};
  } cases[] = {
      {"block chords",
       {{0, 48, 0, Ms(900)},
        {0, 52, 0, Ms(900)},
        {0, 55, 0, Ms(900)},
        {0, 53, Ms(1000), Ms(1900)},
        {0, 57, Ms(1000), Ms(1900)},
        {0, 60, Ms(1000), Ms(1900)}},
       {{{48, 52, 55}, "C Major"}, {{53, 57, 60}, "F Major"}}},
      {"the same over two tracks of a format 1 file",
       {{0, 48, 0, Ms(900)},
        {0, 52, 0, Ms(900)},
        {0, 55, 0, Ms(900)},
        {0, 53, Ms(1000), Ms(1900)},
        {0, 57, Ms(1000), Ms(1900)},
        {0, 60, Ms(1000), Ms(1900)}},
       {{{48, 52, 55}, "C Major"}, {{53, 57, 60}, "F Major"}},
       TSpelling::Format1},
      {"running status, note-offs as velocity 0",
       {{3, 57, 0, Ms(500)}, {3, 60, 0, Ms(500)}, {3, 64, 0, Ms(500)}, {3, 67, 0, Ms(500)}},
       {{{57, 60, 64, 67}, "A Minor 7"}},
       TSpelling::ZeroVelocityOff},
      {"an arpeggio inside the tolerance keeps the order it was played in",
       {{0, 55, 0, Ms(800)}, {0, 52, Ms(10), Ms(800)}, {0, 48, Ms(30), Ms(800)}},
       {{{55, 52, 48}, "C Major"}}},
      {"an arpeggio slower than the tolerance is no chord",
       {{0, 48, 0, Ms(800)}, {0, 52, Ms(40), Ms(800)}, {0, 55, Ms(80), Ms(800)}},
       {}},
      {"a wider tolerance takes it",
       {{0, 48, 0, Ms(800)}, {0, 52, Ms(40), Ms(800)}, {0, 55, Ms(80), Ms(800)}},
       {{{48, 52, 55}, "C Major"}},
       TSpelling::Format0,
       {100, TChordFindOptions{}.Channels}},
      {"sustains overlapping the next chord stay with their own",
       {{0, 36, 0, Ms(4000)},
        {0, 48, 0, Ms(2000)},
        {0, 52, 0, Ms(2000)},
        {0, 55, 0, Ms(2000)},
        {0, 57, Ms(1500), Ms(3000)},
        {0, 60, Ms(1500), Ms(3000)},
        {0, 64, Ms(1500), Ms(3000)}},
       {{{36, 48, 52, 55}, "C Major"}, {{57, 60, 64}, "A Minor"}}},
      {"a grace note that ends before the chord's last note starts is left out",
       {{0, 47, 0, Ms(5)}, {0, 48, Ms(10), Ms(900)}, {0, 52, Ms(10), Ms(900)}},
       {{{48, 52}, "C Major 3rd"}}},
      {"the drum channel is left out",
       {{9, 36, 0, Ms(100)},
        {9, 38, 0, Ms(100)},
        {9, 42, 0, Ms(100)},
        {1, 50, Ms(500), Ms(900)},
        {1, 53, Ms(500), Ms(900)},
        {1, 57, Ms(500), Ms(900)}},
       {{{50, 53, 57}, "D Minor"}}},
      {"unless it is asked for",
       {{9, 48, 0, Ms(100)}, {9, 54, 0, Ms(100)}},
       {{{48, 54}, "C2 F#2"}},
       TSpelling::Format0,
       {kDefaultChordToleranceMs, kAllChannels}},
      {"an inversion is named by its root, an unknown shape by its notes",
       {{0, 52, 0, Ms(500)},
        {0, 55, 0, Ms(500)},
        {0, 60, 0, Ms(500)},
        {0, 60, Ms(600), Ms(900)},
        {0, 61, Ms(600), Ms(900)},
        {0, 62, Ms(600), Ms(900)}},
       {{{52, 55, 60}, "C Major"}, {{60, 61, 62}, "C3 C#3 D3"}}},
      {"a melody holds no chords",
       {{0, 60, 0, Ms(200)}, {0, 62, Ms(200), Ms(400)}, {0, 64, Ms(400), Ms(600)}},
       {}},
  };
  // With the lowest octave at -2, note 48 is C2 and 60 is C3, which the names of the unnamed
  // shapes below depend on.
  const test::TLowestOctaveGuard lowestOctave(-2);
  for (const TCase& c : cases) {
    const std::vector<TFoundChord> found =
        FindChords(MakeFile(c.Notes, c.Spelling), DefaultChordList(), c.Options);
    // ASSERT leaves the whole test, so a wrong count in one case hides the cases after it.
    ASSERT_EQ(found.size(), c.Chords.size()) << c.What;
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].Notes, c.Chords[i].Notes) << c.What << ", chord " << i;
      EXPECT_EQ(found[i].Name, c.Chords[i].Name) << c.What << ", chord " << i;
    }
  }
}

TEST(ChordMidiImport, ToleranceIsTimeThroughTheTempoMap) {
  // 24 ticks apart: 25 ms at 120 bpm, 50 ms at 60 bpm.
  const std::vector<TFileNote> notes = {{0, 48, 0, 400}, {0, 55, 24, 400}};
  // 24 / 480 of a 500000 µs quarter is 25 ms, inside the tolerance, so the two notes form one
  // chord.
  EXPECT_EQ(FindChords(MakeFile(notes, TSpelling::Format0, 500000), DefaultChordList()).size(), 1u);
  // The 1000000 µs tempo sits on the conductor track of a Format 1 file yet still applies to the
  // note tracks, giving 50 ms and no chord.
  EXPECT_EQ(FindChords(MakeFile(notes, TSpelling::Format1, 1000000), DefaultChordList()).size(),
            0u);
}

// Chords assigned to triggers sound, when previewed, the pitches found: the engine plays them.
TEST(ChordMidiImport, AssignedChordsPreviewAsFound) {
  TCoreFixture f;
  // 64, 67 and 72 start 0, 5 and 10 ticks apart and form one chord. 21 and 100 start together at
  // tick 960 and, as A and E (21 % 12 = 9, 100 % 12 = 4), make an A fifth.
  const std::vector<TFoundChord> chords =
      FindChords(MakeFile({{0, 64, 0, 400},
                           {0, 67, 5, 400},
                           {0, 72, 10, 400}, // C Major, first inversion
                           {0, 21, 960, 1400},
                           {0, 100, 960, 1400}}, // beyond the chord keyboard
                          TSpelling::Format0),
                 DefaultChordList());
  ASSERT_EQ(chords.size(), 2u);
  // AssignmentsFromC puts the first chord on trigger 0, which the checks below read.
  std::vector<TChordAssignment> assignments = AssignmentsFromC(chords);
  assignments[1].Trigger = 7; // one by one: the second goes to G
  AssignChords(f.Core, assignments);
  {
    auto edit = f.Core.EditSetup();
    const TTriggerItem& c = edit.Setup().Triggers[0];
    EXPECT_EQ(c.RootNote, 0);
    EXPECT_EQ(c.ChordID(), "Maj");
    ASSERT_EQ(c.ChordNotes.Count(), 3);
    // As added by hand, in the order they started: positions 0, 1, 2.
    for (int i = 0; i < 3; ++i) {
      // Notes are stored relative to 48, so 64, 67 and 72 become 16, 19 and 24.
      EXPECT_EQ(c.ChordNotes[i].Note, chords[0].Notes[i] - 48);
      EXPECT_EQ(c.ChordNotes[i].NotePosition(), i);
    }
    const TTriggerItem& g = edit.Setup().Triggers[7];
    EXPECT_EQ(g.RootNote, 9) << "A Fifth";
    EXPECT_EQ(g.ChordID(), "5th");
  }
  // Turns the trigger's preview on, renders 4096 samples in blocks of 512 and collects Data1 of
  // every output event. After the preview is turned off, one more block is played, so its
  // note-offs are not collected by the next call.
  const auto preview = [&](int trigger) {
    std::vector<int> pitches;
    EXPECT_TRUE(f.Core.PreviewTriggerOn(kTriggerPreviewNote + trigger));
    for (const TTimed& t : Play(f, {}, {{0, false, 0}}, 4096, 512))
      pitches.push_back(t.Event.Data1);
    f.Core.PreviewTriggerOff(kTriggerPreviewNote + trigger);
    Play(f, {}, {{0, false, 0}}, 512, 512);
    return pitches;
  };
  // The first chord plays as found. For the second, 21 rises an octave to 33 and 100 drops two
  // octaves to 76.
  EXPECT_EQ(preview(0), (std::vector<int>{64, 67, 72}));
  // 21 and 100 are moved by octaves into what the chord keyboard holds (24..83 here).
  EXPECT_EQ(preview(7), (std::vector<int>{33, 76}));
}

// Written, then found again: the same notes, roots, short names and positions on the same triggers.
TEST(ChordMidiImport, ExportThenImportGivesBackTheSameChords) {
  TCoreFixture f;
  // Positions 0..3 start 0, 10, 20 and 30 ms late, a strum inside the default tolerance, so each
  // trigger still exports as one chord whose notes start in position order.
  for (int p = 0; p < 4; ++p)
    f.Core.SetParameterAutomated(ParameterIndex(p, pkStart), static_cast<float>(10 * p));
  {
    auto edit = f.Core.EditSetup();
    edit.Setup().Triggers.Reset(false);
  }
  f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  f.SetChord(2, 2, {{2, 0}, {5, 1}, {9, 2}});
  // G7 as 7, 11, 14 and 17 on positions 0..3.
  f.SetChord(7, 7, {{7, 0}, {11, 1}, {14, 2}, {17, 3}});
  {
    auto edit = f.Core.EditSetup();
    // Each trigger gets the short name that the import must find again from the chord list.
    for (auto [trigger, id] :
         std::initializer_list<std::pair<int, const char*>>{{0, "Maj"}, {2, "Min"}, {7, "Dom7"}})
      edit.Setup().Triggers[trigger].SetChordID(id);
  }
  // A copy of the setup taken before the triggers are cleared, used for the comparison at the end.
  TKreltoSetup original;
  {
    auto edit = f.Core.EditSetup();
    original = edit.Setup();
  }

  const std::vector<TFoundChord> found =
      FindChords(smf::ReadMidiFile(ExportChords(f.Core).Bytes), DefaultChordList());
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].Name, "C Major");
  EXPECT_EQ(found[1].Name, "D Minor");
  EXPECT_EQ(found[2].Name, "G Dominant 7");

  {
    auto edit = f.Core.EditSetup();
    edit.Setup().Triggers.Reset(false);
  }
  // The found chords go back on the triggers they came from.
  AssignChords(f.Core, std::vector<TChordAssignment>{{0, found[0]}, {2, found[1]}, {7, found[2]}});
  auto edit = f.Core.EditSetup();
  // Every trigger is compared, so the empty ones must stay empty as well.
  for (int t = 0; t < kTriggerCount; ++t) {
    const TTriggerItem& got = edit.Setup().Triggers[t];
    EXPECT_EQ(got.RootNote, original.Triggers[t].RootNote) << t;
    EXPECT_EQ(got.ChordID(), original.Triggers[t].ChordID()) << t;
    EXPECT_EQ(got.ChordNotes, original.Triggers[t].ChordNotes) << t;
  }
}

// A file that cannot give chords, or an assignment that cannot be made, leaves the setup as it
// was, and says why in one line naming the file.
TEST(ChordMidiImport, BadFilesChangeNothing) {
  TCoreFixture f;
  f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  const std::string folder = MidiFolder(f.Core.DataFolder);
  // A folder named like a MIDI file must be refused just like a bad file.
  std::filesystem::create_directories(Utf8ToPath(folder) / "folder.mid");
  const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(Utf8ToPath(folder + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  // Two notes that never overlap: a valid file with no chord in it.
  const std::vector<uint8_t> melody =
      smf::WriteMidiFile(MakeFile({{0, 60, 0, 100}, {0, 62, 200, 300}}, TSpelling::Format0));
  std::vector<uint8_t> truncated =
      smf::WriteMidiFile(MakeFile({{0, 60, 0, 100}, {0, 64, 0, 100}}, TSpelling::Format0));
  // Cutting the last 6 bytes leaves the file shorter than its track header declares.
  truncated.resize(truncated.size() - 6);
  write("junk.mid", {'h', 'e', 'l', 'l', 'o', '\n', 'x'});
  write("empty.mid", {});
  write("truncated.mid", truncated);
  write("melody.mid", melody);

  std::vector<uint8_t> before;
  f.Core.SaveState(before);
  // missing.mid is never written. Each name must fail with a TChordImportError whose single-line
  // message names the file.
  for (const char* name :
       {"junk.mid", "empty.mid", "truncated.mid", "melody.mid", "missing.mid", "folder.mid"}) {
    try {
      ReadMidiFileChords(f.Core, name);
      ADD_FAILURE() << name << ": no error";
    } catch (const TChordImportError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(name), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
  TFoundChord noNotes;
  TFoundChord major;
  major.Notes = {48, 52, 55};
  // Trigger 12, trigger -1 and a chord without notes are each refused with invalid_argument. The
  // valid {5, major} that comes first in the same list must not be applied either.
  for (const TChordAssignment& bad :
       {TChordAssignment{12, major}, TChordAssignment{-1, major}, TChordAssignment{3, noNotes}})
    EXPECT_THROW(AssignChords(f.Core, std::vector<TChordAssignment>{{5, major}, bad}),
                 std::invalid_argument);
  // The saved state matches the earlier one, so neither the files nor the refused assignments
  // changed the setup.
  std::vector<uint8_t> after;
  f.Core.SaveState(after);
  EXPECT_EQ(before, after);
}

TEST(ChordMidiImport, ListsTheMidiFolder) {
  TCoreFixture f;
  f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  // Before any export there is no MIDI folder, and the list comes back empty rather than as an
  // error.
  EXPECT_TRUE(ListMidiFiles(f.Core).empty()) << "no folder yet";
  SaveChordsAsMidiFile(f.Core, "b");
  SaveChordsAsMidiFile(f.Core, "A");
  // A file without the .mid extension is not listed.
  std::ofstream(Utf8ToPath(MidiFolder(f.Core.DataFolder) + "notes.txt")) << "not listed";
  EXPECT_EQ(ListMidiFiles(f.Core), (std::vector<std::string>{"A.mid", "b.mid"}));
  // ReadMidiFileChords takes a name inside the MIDI folder and finds the C major exported from
  // trigger 0.
  EXPECT_EQ(ReadMidiFileChords(f.Core, "A.mid").at(0).Name, "C Major");
}

} // namespace
