// Presets and host chunks: the byte format, round trips between instances, and damaged data.
#include "core/QvlChunk.h"
#include "core/QvlPresetStream.h"
#include "support/PluginFixture.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>

using namespace krelto;
using namespace krelto::test;

namespace {

// Narrows each int to uint8_t so that expected byte runs can be written as plain literals.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return std::vector<uint8_t>(values.begin(), values.end());
}

// True when needle occurs as a contiguous run in hay. With an empty hay even an empty needle gives
// false, because the position found equals end.
bool Contains(const std::vector<uint8_t>& hay, const std::vector<uint8_t>& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// The default chunk is an 8-byte frame plus a 569-byte payload; the head's size bytes 0x39, 0x02,
// 0, 0 hold 0x239 = 569 little-endian.
TEST(Presets, DefaultChunkIsByteExact) {
  TPluginFixture f;
  const auto chunk = f.Host.GetChunk();
  ASSERT_EQ(chunk.size(), 577u);
  const auto head = Bytes({0x6D, 0x6D, 0x73, 0x74, 0x39, 0x02, 0x00, 0x00, 0x54, 0x50, 0x46, 0x30,
                           0x01, 0x06, 0x04, 0x31, 0x2E, 0x30, 0x30, 0x12, 0x00, 0x00, 0x00, 0x00});
  // The 577-byte assertion above guarantees that chunk holds at least the 24 bytes this compares.
  EXPECT_TRUE(std::equal(head.begin(), head.end(), chunk.begin()));
  // OctaveRangeTo 10 and ScaleTemplateIndex -1 take one byte each.
  EXPECT_TRUE(Contains(chunk, Bytes({0x01, 0x02, 0x00, 0x02, 0x0A, 0x02, 0x00})));
  EXPECT_TRUE(Contains(chunk, Bytes({0x02, 0xFF, 0x02, 0x00, 0x09})));
  // The trailing empty CC list.
  EXPECT_TRUE(std::equal(chunk.end() - 3, chunk.end(), Bytes({0x00, 0x01, 0x00}).begin()));
}

// Gives trigger 0 root 0, three notes at positions 0 to 2 and chord id "C", then moves the first
// note's start and velocity scale off their defaults, so both the trigger entry and the timing
// entries carry known values.
TEST(Presets, TriggerAndTimingEntriesAreByteExact) {
  TPluginFixture f;
  f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  f.Edit([](TKreltoSetup& s) { s.Triggers[0].SetChordID("C"); });
  f.SetPlain("Note1 Start", 250);
  f.SetPlain("Note1 Velocity Scale", -50);
  const auto chunk = f.Host.GetChunk();
  EXPECT_TRUE(Contains(chunk, Bytes({0x01, 0x01, 0x02, 0x00, 0x06, 0x01, 0x43, 0x00, 0x01, 0x01,
                                     0x02, 0x00, 0x02, 0x00, 0x00, 0x01, 0x02, 0x04, 0x02, 0x01,
                                     0x00, 0x01, 0x02, 0x07, 0x02, 0x02, 0x00, 0x00, 0x00})));
  // The expected timing run is assembled in pieces: a leading part for the first entry, three
  // identical entries from the loop, a fifth entry with its own bytes, and one closing byte.
  std::vector<uint8_t> timing = {0x01, 0x05, 0, 0, 0, 0, 0, 0, 0, 0xFA, 0x06, 0x40};
  for (int i = 0; i < 3; ++i) {
    timing.push_back(0x05);
    timing.insert(timing.end(), 10, 0);
  }
  for (int b : {0x05, 0, 0, 0, 0, 0, 0, 0, 0xC8, 0x04, 0xC0, 0x05})
    timing.push_back(static_cast<uint8_t>(b));
  timing.insert(timing.end(), 10, 0);
  timing.push_back(0x00);
  EXPECT_TRUE(Contains(chunk, timing));
}

// A setup that touches every stored field, and the same check for the receiving instance.
void Shape(TPluginFixture& f) {
  // The edits run inside Edit, so they go through EditSetup the way the editor's edits do.
  f.Edit([](TKreltoSetup& s) {
    s.ShowTimingVelocity = true;
    s.EasyMode = false;
    s.FollowTriggerNotes = false;
    s.OctaveRangeFrom = 2;
    s.OctaveRangeTo = 7;
    // The leading and trailing spaces must survive the round trip unchanged.
    s.ScaleTemplateName = " Dorian (minor) ";
    s.ScaleTemplateIndex = 14;
    s.Tonic = 9;
    s.TransposeOctave = -1;
    s.TransposeOctaveAbove = 3;
    s.TransposeOctaveBelow = -2;
    s.Triggers.SelectedIndex = 5;
    s.NoteSetup.RelativeTiming = true;
    s.NoteSetup.SameRandomVelocity = true;
    s.NoteSetup.RandomNoteAssignment = true;
    for (int t = 0; t < 12; ++t) {
      TTriggerItem& trigger = s.Triggers[t];
      // Because 5 and 12 share no factor, (t * 5) % 12 gives each trigger a different root.
      trigger.RootNote = (t * 5) % 12;
      // Odd triggers get an ASCII id and even ones an id with a non-ASCII character, so both text
      // forms are stored.
      trigger.SetChordID(t % 2 ? "m7b5" : "Café");
      trigger.ChordNotes.Clear();
      for (int n = 0; n < 7; ++n)
        trigger.ChordNotes.Append(-24 + t + 8 * n, (n + t) % 5);
    }
  });
  // Every index with i % 6 == 4 gets a negative value, for example 4 gives -5 and 28 gives -35.
  // Every other index gets 3.25 * i, for example 29 gives 94.25.
  for (int i = 0; i < 30; ++i)
    f.Core->SetParameterAutomated(i, i % 6 == 4 ? -7.5f * i / 6 : 3.25f * i);
  auto edit = f.Core->EditSetup();
  // Two CC mappings by parameter name, so the CC section of the chunk is not empty.
  edit.MidiCCList().SetMapping("Note3 End", 21);
  edit.MidiCCList().SetMapping("Note1 Velocity Scale", 7);
  f.Core->SetPresetName("Warm 日本");
}

// Hosts that save banks get the program chunk behind its size, and load it the same way.
TEST(Presets, BankChunkCarriesTheProgramChunk) {
  // A bank chunk is the program chunk preceded by its size in four little-endian bytes. Loading
  // the bank into b and the plain program into c must give identical state.
  TPluginFixture a, b;
  Shape(a);
  const auto program = a.Host.GetChunk();
  const auto bank = a.Host.GetChunk(false);
  ASSERT_EQ(bank.size(), program.size() + 4);
  // For example, a 600-byte program would start the bank with 0x58, 0x02, 0, 0, since 0x58 + 2 *
  // 256 = 600.
  EXPECT_EQ(bank[0] | bank[1] << 8 | bank[2] << 16 | bank[3] << 24,
            static_cast<int>(program.size()));
  EXPECT_TRUE(std::equal(program.begin(), program.end(), bank.begin() + 4));
  ASSERT_EQ(b.Host.SetChunk(bank, false), 1);
  TPluginFixture c;
  ASSERT_EQ(c.Host.SetChunk(program), 1);
  EXPECT_EQ(b.Host.GetChunk(), c.Host.GetChunk()) << "the bank loads what the program loads";
  EXPECT_EQ(b.Core->EditSetup().Setup().Triggers[5].ChordID(),
            a.Core->EditSetup().Setup().Triggers[5].ChordID());
}

// A bank answers the host 0 unless its program loads; a bank without one leaves the state as it
// was. The program is judged in the loop and again as the current one, so a broken one is
// logged twice.
TEST(Presets, BankLoadsAnswerForTheirProgram) {
  TPluginFixture a;
  Shape(a);
  auto broken = a.Host.GetChunk(false);
  // The index skips the bank's 4-byte size and the program's 8-byte frame, landing on the
  // payload's first byte.
  broken[4 + 8] = 'X'; // the program's signature
  const struct {
    const char* What;
    std::vector<uint8_t> Bank;
    int Logged;
  } cases[] = {{"broken program", broken, 2},
               {"no room for a size", {1, 2}, 1},
               {"size only", {0, 0, 0, 0}, 2},
               {"program cut short", {40, 0, 0, 0, 'm', 'm', 's', 't'}, 2}};
  for (const auto& c : cases) {
    TPluginFixture b;
    // Puts b in a non-default state before the failed load.
    b.SetChord(0, 5, {{0, 0}});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(b.Host.SetChunk(c.Bank, false), 0) << c.What;
    const std::string logged = ::testing::internal::GetCapturedStderr();
    // Each logged message ends in one newline, so this counts messages.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), c.Logged) << c.What << ": " << logged;
    // rfind with position 0 tests whether the text starts with the prefix.
    EXPECT_EQ(logged.rfind("Krelto: Load Preset: Error loading preset. ", 0), 0u) << logged;
  }
}

TEST(Presets, SaveInOneInstanceLoadInAnother) {
  TPluginFixture a, b;
  Shape(a);
  const auto chunk = a.Host.GetChunk();
  // Drains the notices left by construction, so only the load's notices are counted.
  b.Host.TakeAutomation();
  ASSERT_EQ(b.Host.SetChunk(chunk), 1);
  // 30 resets by the load, once the whole stream has been read, then 30 for the values read.
  EXPECT_EQ(b.Host.TakeAutomation().size(), 60u);

  const TKreltoSetup x = a.Core->EditSetup().Setup();
  const TKreltoSetup y = b.Core->EditSetup().Setup();
  EXPECT_FALSE(y.ShowTimingVelocity) << "the editor always opens on the chord panel";
  EXPECT_EQ(y.EasyMode, x.EasyMode);
  EXPECT_EQ(y.FollowTriggerNotes, x.FollowTriggerNotes);
  EXPECT_EQ(y.OctaveRangeFrom, x.OctaveRangeFrom);
  EXPECT_EQ(y.OctaveRangeTo, x.OctaveRangeTo);
  EXPECT_EQ(y.ScaleTemplateName, x.ScaleTemplateName);
  EXPECT_EQ(y.ScaleTemplateIndex, x.ScaleTemplateIndex);
  EXPECT_EQ(y.Tonic, x.Tonic);
  EXPECT_EQ(y.TransposeOctave, x.TransposeOctave);
  EXPECT_EQ(y.TransposeOctaveAbove, x.TransposeOctaveAbove);
  EXPECT_EQ(y.TransposeOctaveBelow, x.TransposeOctaveBelow);
  EXPECT_EQ(y.Triggers.SelectedIndex, x.Triggers.SelectedIndex);
  EXPECT_EQ(y.NoteSetup.RelativeTiming.Load(), true);
  EXPECT_EQ(y.NoteSetup.SameRandomVelocity.Load(), true);
  EXPECT_EQ(y.NoteSetup.RandomNoteAssignment.Load(), true);
  for (int t = 0; t < 12; ++t) {
    EXPECT_EQ(y.Triggers[t].RootNote, x.Triggers[t].RootNote);
    EXPECT_EQ(y.Triggers[t].ChordID(), x.Triggers[t].ChordID());
    // Compared with == inside EXPECT_TRUE, so a mismatch prints only the trigger index.
    EXPECT_TRUE(y.Triggers[t].ChordNotes == x.Triggers[t].ChordNotes) << t;
  }
  for (int i = 0; i < 30; ++i)
    EXPECT_FLOAT_EQ((*b.Core->ParameterValues)[i].Value, (*a.Core->ParameterValues)[i].Value);
  // Index 28 is velocity scale at position 4, which Shape set to -7.5 * 28 / 6 = -35.
  EXPECT_EQ(y.NoteSetup[4].VelocityScale, x.NoteSetup[4].VelocityScale);
  ASSERT_EQ(b.Core->EditSetup().MidiCCList().Count(), 2);
  EXPECT_EQ(b.Core->EditSetup().MidiCCList()[0].ParameterName, "Note3 End");
  // The mappings come back in the order they were set: "Note3 End" first, CC 7 second.
  EXPECT_EQ(b.Core->EditSetup().MidiCCList()[1].CC, 7);
  // A host chunk naming a preset file that is not there loads without the name.
  EXPECT_EQ(b.Core->PresetName(), "");
  // Saved again, the chunk is the same but for that name and the panel flag.
  TPluginFixture c;
  // Loading b's chunk and saving it again must give the same bytes, so the format is stable after
  // one round trip.
  c.Host.SetChunk(b.Host.GetChunk());
  EXPECT_EQ(c.Host.GetChunk(), b.Host.GetChunk());
}

TEST(Presets, ChunkMappingsDrivePlayingAfterLoad) {
  TPluginFixture a, b;
  Shape(a);
  b.Host.SetChunk(a.Host.GetChunk());
  // CC 21 is mapped to "Note3 End" (index 14), so the full value 127 drives that parameter to
  // 1000.
  b.Host.Block(64, {testhost::CC(0, 21, 127)});
  EXPECT_FLOAT_EQ((*b.Core->ParameterValues)[14].Value, 1000.0f);
}

// Streams written by hand, to reach what our own writer never produces.
struct TStreamOptions {
  // The defaults describe a stream that loads: 12 trigger entries, 5 timing entries and a CC
  // section.
  int TriggerEntries = 12;
  int TimingEntries = 5;
  bool WithCCSection = true;
  int Root = 0, From = 0, To = 10, Transpose = 0, Tonic = 0, Selected = 0;
  std::vector<std::pair<int, int>> Chord = {{0, 0}};
  std::vector<std::pair<std::string, int>> Mappings;
};

// Builds options that differ from the defaults only in their entry counts and the CC section.
TStreamOptions Entries(int triggers, int timing = 5, bool withCC = true) {
  TStreamOptions o;
  o.TriggerEntries = triggers;
  o.TimingEntries = timing;
  o.WithCCSection = withCC;
  return o;
}

// Writes the stream field by field in the order the loader reads it, then wraps the payload in a
// TQvlChunk frame.
std::vector<uint8_t> Stream(const TStreamOptions& o) {
  std::vector<uint8_t> payload;
  TPresetWriter w(payload);
  w.WriteSignature();
  w.WriteListBegin();
  for (const char* t : {"1.00", "Hand", "", ""})
    w.WriteText(t);
  w.WriteListEnd();
  w.WriteListBegin();
  w.WriteListBegin();
  w.WriteInteger(1);
  w.WriteListEnd();
  w.WriteListBegin();
  // The one Transpose value fills all three transpose fields.
  for (int v : {o.From, o.To, o.Transpose, o.Transpose, o.Transpose})
    w.WriteInteger(v);
  w.WriteBoolean(true);
  w.WriteListEnd();
  w.WriteListBegin();
  w.WriteText("");
  w.WriteInteger(-1);
  w.WriteInteger(o.Tonic);
  w.WriteBoolean(true);
  w.WriteListEnd();
  w.WriteListBegin();
  w.WriteInteger(o.Selected);
  w.WriteListEnd();
  w.WriteListBegin();
  for (int t = 0; t < o.TriggerEntries; ++t) {
    w.WriteListBegin();
    w.WriteListBegin();
    w.WriteInteger(o.Root);
    // Every trigger gets the same root and chord id "X", so any trigger can be checked.
    w.WriteText("X");
    w.WriteListEnd();
    w.WriteListBegin();
    for (auto [note, pos] : o.Chord) {
      w.WriteListBegin();
      w.WriteInteger(note);
      w.WriteInteger(pos);
      w.WriteListEnd();
    }
    w.WriteListEnd();
    w.WriteListEnd();
  }
  w.WriteListEnd();
  w.WriteListBegin();
  for (int n = 0; n < o.TimingEntries; ++n) {
    w.WriteListBegin();
    for (int k = 0; k < 6; ++k)
      w.WriteFloat(n == 0 && k == 2 ? 300.0f : 0.0f);
    w.WriteListEnd();
  }
  w.WriteListEnd();
  w.WriteListBegin();
  for (int i = 0; i < 3; ++i)
    w.WriteBoolean(false);
  w.WriteListEnd();
  w.WriteListEnd();
  // Without this list the stream ends early, and the load fails with "Stream read error".
  if (o.WithCCSection) {
    w.WriteListBegin();
    for (const auto& [name, cc] : o.Mappings) {
      w.WriteListBegin();
      w.WriteText(name);
      w.WriteInteger(cc);
      w.WriteListEnd();
    }
    w.WriteListEnd();
  }
  TQvlChunk chunk;
  chunk.Payload() = payload;
  return chunk.SaveToStream();
}

// The values are clamped: root 40 → 11, From -3 → 0, To 99 → 10, transpose -9 → -5, tonic 12 → 11,
// selected 12 → 11. Among the chord notes, -25 and 36 fall outside -24..35 and are dropped,
// positions 9 and -2 become 4 and 0, and the second note 5 is dropped as a repeat.
TEST(Presets, OutOfRangeValuesAreBroughtIntoRange) {
  TStreamOptions o;
  o.Root = 40;
  o.From = -3;
  o.To = 99;
  o.Transpose = -9;
  o.Tonic = 12;
  o.Selected = 12;
  o.Chord = {{-25, 0}, {-24, 9}, {35, -2}, {36, 1}, {5, 1}, {5, 2}};
  TPluginFixture f;
  ASSERT_EQ(f.Host.SetChunk(Stream(o)), 1);
  const TKreltoSetup s = f.Core->EditSetup().Setup();
  EXPECT_EQ(s.OctaveRangeFrom, 0);
  EXPECT_EQ(s.OctaveRangeTo, 10);
  EXPECT_EQ(s.TransposeOctave, -5);
  EXPECT_EQ(s.TransposeOctaveBelow, -5);
  EXPECT_EQ(s.Tonic, 11);
  EXPECT_EQ(s.Triggers.SelectedIndex, 11);
  // All triggers are written alike, so trigger 3 stands for any of them.
  EXPECT_EQ(s.Triggers[3].RootNote, 11);
  const TChordNotes& notes = s.Triggers[3].ChordNotes;
  ASSERT_EQ(notes.Count(), 3) << "outside -24..35 and repeats are dropped";
  EXPECT_EQ(notes[0].Note, -24);
  EXPECT_EQ(notes[0].NotePosition(), 4);
  EXPECT_EQ(notes[1].Note, 35);
  EXPECT_EQ(notes[1].NotePosition(), 0);
  EXPECT_EQ(notes[2].Note, 5);
  EXPECT_EQ(notes[2].NotePosition(), 1);
}

// A stream that breaks anywhere changes nothing: the host's next effGetChunk returns the bytes it
// returned before the attempt.
TEST(Presets, DamagedStreamsReportAndChangeNothing) {
  struct Case {
    const char* What;
    TStreamOptions Options;
    std::string Message; // empty: loads fine
    int RootOfTrigger6;  // what trigger 6 (F#) holds afterwards
    float Note1End;
  } cases[] = {
      {"five trigger entries: the rest keep their defaults", Entries(5), "", kUnassignedRoot, 300},
      {"thirteenth trigger entry", Entries(13), "List index out of bounds (12)", 0, 0},
      {"sixth timing entry", Entries(12, 6), "Unknown parameter name: Note6 Start", 0, 300},
      {"no CC section at all", Entries(12, 5, false), "Stream read error", 0, 300},
  };
  for (const Case& c : cases) {
    TPluginFixture f;
    // Moves the state off its defaults, so that a rollback after a failed load shows up in the
    // chunk comparison.
    f.SetChord(6, 3, {{0, 0}});
    f.SetPlain("Note1 End", 120);
    const std::vector<uint8_t> before = f.Host.GetChunk();
    ::testing::internal::CaptureStderr();
    // The host learns from the answer whether it got its state back.
    EXPECT_EQ(f.Host.SetChunk(Stream(c.Options)), c.Message.empty() ? 1 : 0) << c.What;
    const std::string logged = ::testing::internal::GetCapturedStderr();
    // The standard error line quotes the message. The editor report below separates the same text
    // with CRLF twice.
    EXPECT_EQ(logged, c.Message.empty()
                          ? ""
                          : "Krelto: Load Preset: Error loading preset. \"" + c.Message + "\"\n")
        << c.What;
    const auto reports = f.TakeReports();
    if (c.Message.empty())
      EXPECT_TRUE(reports.empty()) << c.What;
    else
      EXPECT_EQ(reports, std::vector<std::string>{"Load Preset: Error loading preset.\r\n\r\n\"" +
                                                  c.Message + "\""})
          << c.What;
    // On failure the whole saved state must match the bytes from before, and the success checks
    // are skipped.
    if (!c.Message.empty()) {
      EXPECT_EQ(f.Host.GetChunk(), before) << c.What;
      continue;
    }
    EXPECT_EQ(f.Core->EditSetup().Setup().Triggers[6].RootNote, c.RootOfTrigger6) << c.What;
    EXPECT_FLOAT_EQ((*f.Core->ParameterValues)[2].Value, c.Note1End) << c.What;
    // The setup's integer EndDelay follows the loaded plain value, 300 here.
    EXPECT_EQ(f.Core->NoteSetup()[0].EndDelay, static_cast<int>(c.Note1End));
  }
}

TEST(Presets, BrokenFramesAndShortData) {
  TPluginFixture f;
  f.SetChord(0, 5, {{0, 0}});
  f.SetPlain("Note1 End", 200);
  const auto good = f.Host.GetChunk();
  const char* const kRead = "Stream read error";
  const char* const kFormat = "Invalid stream format";
  struct Case {
    const char* What;
    std::vector<uint8_t> Data;
    // Broken frames stay off the editor and only reach standard error; stream errors found inside
    // a valid frame are also reported to the user.
    bool Reported;      // the user is told in the editor
    const char* Reason; // on standard error; every case answers the host 0
  } cases[] = {
      {"under 9 bytes is ignored", {good.begin(), good.begin() + 8}, false, kRead},
      {"nothing at all", {}, false, kRead},
      {"wrong frame tag",
       [&] {
         auto d = good;
         d[0] = 'x';
         return d;
       }(),
       false, kFormat},
      {"declared size too large",
       [&] {
         auto d = good;
         // Raises the declared size far past the bytes present, so reading the payload runs out.
         d[5] = 0x7F;
         return d;
       }(),
       false, kRead},
      {"declared size 0",
       [&] {
         auto d = good;
         // A size of 0, like the negative size in the next case, makes the whole input the
         // payload, so the stream sees the frame where its signature should be.
         d[4] = d[5] = 0;
         return d;
       }(),
       true, kFormat},
      {"declared size negative",
       [&] {
         auto d = good;
         d[7] = 0x80;
         return d;
       }(),
       true, kFormat},
      {"wrong signature",
       [&] {
         auto d = good;
         d[8] = 'X';
         return d;
       }(),
       true, kFormat},
      {"fewer bytes than declared", {good.begin(), good.begin() + 300}, false, kRead},
      {"stream cut short before the triggers",
       [&] {
         std::vector<uint8_t> d(good.begin(), good.begin() + 60);
         // 52 = 60 - 8, so the frame holds exactly the bytes kept and the failure happens inside
         // the stream.
         d[4] = 60 - 8;
         d[5] = 0;
         return d;
       }(),
       true, kRead},
      {"bad tag",
       [&] {
         auto d = good;
         d[13] = 0x07;
         return d;
       }(),
       true, "Invalid property value"},
  };
  for (const Case& c : cases) {
    TPluginFixture g;
    // Loads good first, so "nothing changed" can be checked against known bytes.
    g.Host.SetChunk(good);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(g.Host.SetChunk(c.Data), 0) << c.What;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Krelto: Load Preset: Error loading preset. \"" + std::string(c.Reason) + "\"\n")
        << c.What;
    // Nothing changed: the host gets back the state it had before the attempt.
    EXPECT_EQ(g.Host.GetChunk(), good) << c.What;
    EXPECT_EQ(g.TakeReports().size(), c.Reported ? 1u : 0u) << c.What;
    // The same bytes as a preset file the user opens: refused, nothing changed.
    TQvlChunk file;
    bool framed = true;
    try {
      // Only inputs whose frame loads reach LoadPreset. For them the file path always reports
      // once, even when the host path reported nothing.
      file.LoadFromStream(c.Data);
    } catch (const EChunkFrameError&) {
      framed = false; // the browser reports it before any load begins
    }
    if (framed) {
      ::testing::internal::CaptureStderr();
      EXPECT_FALSE(g.Core->LoadPreset(file, false, nullptr)) << c.What;
      ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(g.Host.GetChunk(), good) << c.What << " (preset file)";
      EXPECT_EQ(g.TakeReports().size(), 1u) << c.What << " (preset file)";
    }
    // Whatever happened, the plugin still plays.
    g.Host.Block(64, {testhost::NoteOn(0, 60, 100)});
    g.Host.TakeOutput();
  }
}

// Each case pins the exact tag, length and character bytes a preset name is saved with; the
// expected tag and the width of the length differ with the characters the name holds.
TEST(Presets, TextTagsFollowTheCharacters) {
  struct Case {
    std::string Name;
    std::vector<uint8_t> Encoded;
  } cases[] = {
      {"Café", {0x14, 5, 0, 0, 0, 'C', 'a', 'f', 0xC3, 0xA9}},
      {"éèà", {0x12, 3, 0, 0, 0, 0xE9, 0, 0xE8, 0, 0xE0, 0}},
      {"和音", {0x12, 2, 0, 0, 0, 0x8C, 0x54, 0xF3, 0x97}},
      {"Pad", {0x06, 3, 'P', 'a', 'd'}},
  };
  for (const Case& c : cases) {
    TPluginFixture f;
    f.Core->SetPresetName(c.Name);
    EXPECT_TRUE(Contains(f.Host.GetChunk(), c.Encoded)) << c.Name;
  }
}

TEST(Presets, InitPresetLoadsAtCreation) {
  // The data root is pointed at a temporary folder, so the init preset written here is the one
  // that new fixtures find.
  const std::string root = MakeTempFolder("krelto-init-test");
  ASSERT_FALSE(root.empty());
  UseTestDataRoot();
  // Kept so the variable can be restored at the end; an unset variable comes back as "".
  const std::string previousRoot = EnvironmentText("KRELTO_DATA_ROOT").value_or("");
  SetEnvironmentText("KRELTO_DATA_ROOT", root);
  TPluginFixture maker;
  ASSERT_FALSE(maker.Core->PresetsFolder.empty());
  maker.SetChord(1, 4, {{4, 0}, {9, 1}});
  maker.SetPlain("Note2 Start", 120);
  maker.Core->SetPresetName("init");
  TQvlChunk chunk;
  ASSERT_TRUE(maker.Core->SavePreset(chunk, nullptr));
  // The presets folder may not exist yet under a fresh root.
  std::filesystem::create_directories(maker.Core->PresetsFolder);
  chunk.SaveToFile(maker.Core->PresetFileName("init"));

  TPluginFixture fresh;
  EXPECT_EQ(fresh.Core->EditSetup().Setup().Triggers[1].RootNote, 4);
  EXPECT_FLOAT_EQ((*fresh.Core->ParameterValues)[6].Value, 120.0f);
  // Its values load, but the name stays empty.
  EXPECT_EQ(fresh.Core->PresetName(), "") << "Init is not a preset the user picked";

  // A damaged init preset leaves the built-in defaults.
  auto bytes = chunk.SaveToStream();
  // Breaks the frame's first tag byte.
  bytes[0] = 'X';
  {
    TQvlChunk raw;
    raw.Payload() = bytes; // written as a file with a broken frame
    // The bytes are written directly, so the broken frame reaches the disk unchanged.
    std::FILE* file = std::fopen(maker.Core->PresetFileName("init").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  ::testing::internal::CaptureStderr();
  TPluginFixture broken;
  ::testing::internal::GetCapturedStderr();
  const auto reports = broken.TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].rfind("Load Preset: Error loading preset.", 0), 0u);
  // Trigger 1 keeps its default instead of the saved root 4.
  EXPECT_EQ(broken.Core->EditSetup().Setup().Triggers[1].RootNote, kUnassignedRoot);
  EXPECT_EQ(broken.Core->EditSetup().Setup().Triggers[0].RootNote, 0);
  broken.Host.Block(64, {testhost::NoteOn(0, 60, 100)});
  // With the default setup, one note-on in gives one event out.
  EXPECT_EQ(broken.Host.TakeOutput().size(), 1u) << "the defaults play";
  // Restores the environment and removes the folder, so later tests see the data root they had
  // before.
  SetEnvironmentText("KRELTO_DATA_ROOT", previousRoot);
  std::filesystem::remove_all(Utf8ToPath(root));
}

} // namespace
