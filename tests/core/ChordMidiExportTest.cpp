// The setup's chords as a MIDI file, read back with our own reader.
#include "core/ChordMidiExport.h"

#include "Units/QvlDataFolders.h"
#include "midifile/MidiFile.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

using namespace krelto;
using namespace krelto::test;

namespace {

struct TNote {
  uint64_t On, Off; // ticks: half milliseconds
  int Note, Velocity;
  bool operator==(const TNote&) const = default;
};

void PrintTo(const TNote& n, std::ostream* os) {
  *os << "{" << n.On << ", " << n.Off << ", " << n.Note << ", " << n.Velocity << "}";
}

// The notes of the file's one track, paired in order; anything else on the track but the tempo,
// the signature and the end fails.
std::vector<TNote> NotesOf(const smf::TTrack& track) {
  std::vector<TNote> notes;
  for (const smf::TEvent& e : track.Events) {
    if (e.Kind != smf::TEventKind::Channel)
      continue;
    if (e.Status == 0x90) {
      notes.push_back({e.Tick, 0, e.Data1, e.Data2});
      continue;
    }
    EXPECT_EQ(e.Status, 0x80) << "at tick " << e.Tick;
    auto it = std::find_if(notes.begin(), notes.end(),
                           [&](const TNote& n) { return n.Note == e.Data1 && n.Off == 0; });
    if (it == notes.end()) {
      ADD_FAILURE() << "note-off without a note at tick " << e.Tick;
      continue;
    }
    it->Off = e.Tick;
    EXPECT_EQ(e.Data2, it->Velocity) << "a chord note ends with its start velocity";
  }
  return notes;
}

void SetPosition(TKreltoCore& core, int position, float start, float end, float velocity) {
  core.SetParameterAutomated(ParameterIndex(position, pkStart), start);
  core.SetParameterAutomated(ParameterIndex(position, pkEnd), end);
  core.SetParameterAutomated(ParameterIndex(position, pkVelocityScale), velocity);
  // Every spread and the random assignment are left out of the file.
  core.SetParameterAutomated(ParameterIndex(position, pkStartRandom), 50);
  core.SetParameterAutomated(ParameterIndex(position, pkEndRandom), 50);
  core.SetParameterAutomated(ParameterIndex(position, pkVelocityRandom), 40);
}

// A known setup: C and D strummed over three positions, C# empty, A with a release tail longer
// than a bar (a value only a preset from elsewhere holds).
struct TKnownSetup : TCoreFixture {
  TKnownSetup() {
    {
      auto edit = Core.EditSetup();
      edit.Setup().Triggers.Reset(false);
    }
    Core.SetPresetName("Known");
    SetPosition(Core, 0, 0, 0, 0);
    SetPosition(Core, 1, 20, 100, -50);
    SetPosition(Core, 2, 40, 300, 20);
    SetPosition(Core, 3, 0, 1000, 0);
    Core.NoteSetup()[3].EndDelay = 3000;
    Core.NoteSetup().RandomNoteAssignment = true;
    SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
    SetChord(2, 2, {{2, 0}, {14, 1}, {9, 2}});
    SetChord(9, 9, {{9, 0}, {13, 3}});
  }
};

TEST(ChordMidiExport, KnownSetupGivesTheEnginesNotesBarByBar) {
  TKnownSetup f;
  const TChordExport exported = ExportChords(f.Core);
  EXPECT_EQ(exported.ChordCount, 3);
  const smf::TMidiFile file = smf::ReadMidiFile(exported.Bytes);
  EXPECT_EQ(file.Format, 1);
  EXPECT_EQ(file.Division.TicksPerQuarter(), 1000);
  ASSERT_EQ(file.Tracks.size(), 1u);
  const smf::TTrack& track = file.Tracks[0];
  EXPECT_EQ(track.Name, "Known");
  ASSERT_GE(track.Events.size(), 3u);
  EXPECT_EQ(track.Events[0], smf::TEvent::Tempo(0, 500000));
  EXPECT_EQ(track.Events[1], smf::TEvent::TimeSignature(0, 4, 2));
  EXPECT_EQ(track.Events.back(), smf::TEvent::EndOfTrack(12000));
  // Velocity 100 shaped: -50 % gives 50, +20 % gives 100 + 27 * 0.2 = 105. C lets go at 1700 ms
  // so that its longest end delay (300 ms) ends on the bar line; D the same a bar later; A's tail
  // does not fit, so its key is held for the bar and the long note is cut at the bar line.
  EXPECT_EQ(NotesOf(track), (std::vector<TNote>{{0, 3400, 48, 100},
                                                {40, 3600, 52, 50},
                                                {80, 4000, 55, 105},
                                                {4000, 7400, 50, 100},
                                                {4040, 7600, 62, 50},
                                                {4080, 8000, 57, 105},
                                                {8000, 12000, 57, 100},
                                                {8000, 12000, 61, 100}}));
}

TEST(ChordMidiExport, RelativeTimingAndTranspositionComeFromTheEngine) {
  TKnownSetup f;
  f.Core.NoteSetup().RelativeTiming = true;
  {
    auto edit = f.Core.EditSetup();
    edit.Setup().TransposeOctave = -1;
    edit.Setup().Triggers[2].Clear();
    edit.Setup().Triggers[9].Clear();
  }
  const smf::TMidiFile file = smf::ReadMidiFile(ExportChords(f.Core).Bytes);
  // Starts 0, 20, 20 + 40 ms; ends add up to 0, 100, 400 ms after the release at 1600 ms.
  EXPECT_EQ(NotesOf(file.Tracks.at(0)),
            (std::vector<TNote>{{0, 3200, 36, 100}, {40, 3400, 40, 50}, {120, 4000, 43, 105}}));
}

TEST(ChordMidiExport, EmptySetupGivesAFileWithoutNotes) {
  TCoreFixture f;
  {
    auto edit = f.Core.EditSetup();
    edit.Setup().Triggers.Reset(false);
  }
  const TChordExport exported = ExportChords(f.Core);
  EXPECT_EQ(exported.ChordCount, 0);
  const smf::TMidiFile file = smf::ReadMidiFile(exported.Bytes);
  EXPECT_EQ(file.Tracks.at(0).Name, "Krelto") << "no preset name: the product's";
  EXPECT_TRUE(NotesOf(file.Tracks[0]).empty());
}

TEST(ChordMidiExport, ExportingLeavesTheSetupAsItWas) {
  TKnownSetup f;
  std::vector<uint8_t> before, after;
  f.Core.SaveState(before);
  ExportChords(f.Core);
  f.Core.SaveState(after);
  EXPECT_EQ(before, after);
}

TEST(ChordMidiExport, FileNamesStayInTheMidiFolder) {
  TCoreFixture f;
  const std::string folder = MidiFolder(f.Core.DataFolder);
  const std::tuple<const char*, const char*> cases[] = {
      {"Verse", "Verse.mid"},     {"  Verse  ", "Verse.mid"},
      {"Verse.MID", "Verse.mid"}, {"../../etc/passwd", ".._.._etc_passwd.mid"},
      {"C:\\x\\y", "C__x_y.mid"}, {"a*b?c\"d<e>f|g", "a_b_c_d_e_f_g.mid"},
  };
  for (const auto& [name, file] : cases)
    EXPECT_EQ(MidiExportFileName(f.Core, name), folder + file) << name;
  for (const char* empty : {"", "   ", ".mid", " .mid "})
    EXPECT_THROW(MidiExportFileName(f.Core, empty), std::runtime_error) << '"' << empty << '"';
}

TEST(ChordMidiExport, SavesIntoTheMidiFolderItCreates) {
  TKnownSetup f;
  const std::string path = SaveChordsAsMidiFile(f.Core, "Known chords");
  EXPECT_EQ(path, MidiFolder(f.Core.DataFolder) + "Known chords.mid");
  std::ifstream in(Utf8ToPath(path), std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(written, ExportChords(f.Core).Bytes);
}

TEST(ChordMidiExport, FolderThatCannotBeMadeIsOneLineOfError) {
  TKnownSetup f;
  std::filesystem::create_directories(Utf8ToPath(f.Core.DataFolder));
  std::ofstream(Utf8ToPath(ExcludeTrailingPathDelimiter(MidiFolder(f.Core.DataFolder))))
      << "a file where the folder belongs";
  try {
    SaveChordsAsMidiFile(f.Core, "x");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("MIDI"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

} // namespace
