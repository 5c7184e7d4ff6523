// Which incoming events trigger chords, pass through, or stay behind; what the editor is told.
#include "support/FakeEditor.h"
#include "support/PluginFixture.h"

using namespace krelto;
using namespace krelto::test;
using testhost::CC;
using testhost::NoteOff;
using testhost::NoteOn;
using testhost::TMidiMessage;

namespace {

// The block length in samples; each delta used below lies within it.
constexpr int kBlock = 256;

// The fields are in aggregate order, so {4, 5, -1, 0} means From 4, To 5, Below -1, Above 0. Every
// field left out keeps its default: the whole range 0..10, no transposition, and following trigger
// notes.
struct TRoutingSetup {
  int From = 0, To = 10, Below = 0, Above = 0, Transpose = 0;
  bool Follow = true;
};

// All six fields are written on every call, so an After setup also resets any field it leaves out.
void Apply(TPluginFixture& f, const TRoutingSetup& r) {
  f.Edit([&](TKreltoSetup& s) {
    s.OctaveRangeFrom = r.From;
    s.OctaveRangeTo = r.To;
    s.TransposeOctaveBelow = r.Below;
    s.TransposeOctaveAbove = r.Above;
    s.TransposeOctave = r.Transpose;
    s.FollowTriggerNotes = r.Follow;
  });
}

// Octaves here are note / 12. Key 47 is raw octave 3, below the range 4..5, and moves one octave
// down to 35; key 72 is octave 6 and moves two up to 96. With the range reversed nothing triggers,
// and 60 lifts to 72 while 84 drops to 72. Key 120 plus 24 exceeds 127, and key 12 minus 60 falls
// below 0, so both are dropped.
TEST(Routing, NotesByRange) {
  struct Case {
    const char* What;
    TRoutingSetup Setup;
    int In;
    std::vector<int> Out; // note-ons sent for the key
  } cases[] = {
      {"defaults: everything triggers, white key plays itself", {}, 60, {60}},
      {"defaults: black key inside the range is silent", {}, 61, {}},
      {"below the range, transposed down", {4, 5, -1, 0}, 47, {35}},
      {"above the range, transposed up", {4, 5, 0, 2}, 72, {96}},
      {"inside the range triggers", {4, 5, -1, 2}, 60, {60}},
      {"range reversed: nothing triggers, low note below", {6, 2, 1, 0}, 60, {72}},
      {"range reversed: high note above", {6, 2, 0, -1}, 84, {72}},
      {"black key below with follow: no output", {4, 5, 3, 0}, 37, {}},
      {"black key below without follow passes as is", {4, 5, 0, 0, 0, false}, 37, {37}},
      {"transposed beyond 127 is dropped", {0, 5, 0, 2}, 120, {}},
      {"transposed below 0 is dropped", {5, 10, -5, 0}, 12, {}},
      {"chord output transposed by octaves", {0, 10, 0, 0, 1}, 62, {74}},
  };
  for (const Case& c : cases) {
    TPluginFixture f;
    Apply(f, c.Setup);
    // The press uses channel 3, velocity 77 and delta 5, and the release comes in a later block,
    // so each output can be checked for its channel and velocity.
    f.Host.Block(kBlock, {NoteOn(3, c.In, 77, 5)});
    f.Host.Block(kBlock, {NoteOff(3, c.In, 40, 6)});
    auto out = f.Host.TakeOutput();
    std::vector<int> ons;
    int offs = 0;
    for (const auto& e : out) {
      EXPECT_EQ(e.Status & 15, 3) << c.What;
      if (IsNoteOn(e)) {
        ons.push_back(e.Data1);
        EXPECT_EQ(e.Data2, 77) << c.What;
      } else if (IsNoteOff(e)) {
        ++offs;
      }
    }
    EXPECT_EQ(ons, c.Out) << c.What;
    EXPECT_EQ(offs, static_cast<int>(c.Out.size())) << c.What << ": every note-on is ended";
  }
}

TEST(Routing, PassThroughFollowsTheTriggerRoots) {
  TPluginFixture f;
  // Trigger 4, the E, gets root note 0, so a passed-through E sounds as C.
  f.Edit([](TKreltoSetup& s) {
    s.OctaveRangeFrom = 3;
    s.Triggers[0].RootNote = 9;
    s.Triggers[4].RootNote = 0;
  });
  f.Host.Block(kBlock, {NoteOn(0, 28, 100)}); // E of raw octave 2: root C, lifted an octave
  auto out = f.Host.TakeOutput();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Data1, 36);
  // The release carries its own velocity; a note-on with velocity 0 is a release.
  f.Host.Block(kBlock, {NoteOn(0, 28, 0)});
  out = f.Host.TakeOutput();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Status, 0x80);
  EXPECT_EQ(out[0].Data1, 36);
  EXPECT_EQ(out[0].Data2, 0);
}

TEST(Routing, OtherMessagesPassOrStay) {
  TPluginFixture f;
  const std::vector<TMidiMessage> in = {
      {0xB5, 7, 100, 1},     // control change
      {0xA2, 60, 30, 2},     // poly pressure
      {0xD1, 90, 0, 3},      // channel pressure
      {0xE0, 0x12, 0x40, 4}, // pitch bend
      {0xC0, 5, 0, 5},       // program change stays behind
      {0xF8, 0, 0, 6},       // clock stays behind
      {0xF0, 1, 2, 7},       // system stays behind
  };
  // Only the four channel voice messages pass, in their input order; program change, clock and
  // system messages are held back.
  f.Host.Block(kBlock, in);
  auto out = f.Host.TakeOutput();
  ASSERT_EQ(out.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].Status, in[i].Status);
    EXPECT_EQ(out[i].Data1, in[i].Data1);
    // Channel pressure has a single data byte, so its second byte is expected to be 0.
    EXPECT_EQ(out[i].Data2, in[i].Status == 0xD1 ? 0 : in[i].Data2);
    EXPECT_EQ(out[i].Delta, in[i].Delta);
  }
}

// Musicians play live without pressing play: the events keep their own deltas, in time order.
TEST(Routing, StoppedTransportKeepsEveryDelta) {
  TPluginFixture f;
  Apply(f, {5, 5});
  f.Host.Playing = false;
  // With the range 5..5, key 40 passes below and key 60 triggers. The CC at delta 200 comes before
  // the note at 100 in the input, and the output is ordered by delta.
  f.Host.Block(kBlock, {NoteOn(0, 40, 100, 10), CC(0, 1, 2, 200), NoteOn(0, 60, 100, 100)});
  auto out = f.Host.TakeOutput();
  ASSERT_EQ(out.size(), 3u);
  const int expected[] = {10, 100, 200};
  for (size_t i = 0; i < out.size(); ++i)
    EXPECT_EQ(out[i].Delta, expected[i]) << i;
}

// A release follows the way of its press, whatever changed in between.
TEST(Routing, ReleaseFollowsItsPressAfterRoutingChanges) {
  struct Case {
    const char* What;
    TRoutingSetup Before, After;
    int Note;
  } cases[] = {
      {"pass-through transposition changes", {5, 5, 1, 0}, {5, 5, -2, 0}, 40},
      {"range grows over a passed note", {5, 5}, {0, 10}, 40},
      {"range moves away from a held trigger", {3, 5}, {6, 8, 1, 0}, 40},
      {"follow switched off under a passed note",
       {5, 5, 0, 0, 0, true},
       {5, 5, 0, 0, 0, false},
       41},
  };
  for (const Case& c : cases) {
    TPluginFixture f;
    Apply(f, c.Before);
    // Trigger 5, the F, gets root note 2, so key 41 passes through as a D.
    f.Edit([](TKreltoSetup& s) { s.Triggers[5].RootNote = 2; }); // F maps to D
    f.Host.Block(kBlock, {NoteOn(0, c.Note, 100)});
    Apply(f, c.After);
    f.Host.Block(kBlock, {NoteOff(0, c.Note)});
    // Each note's presses count +1 and its releases -1; any nonzero total is a note left hanging
    // or released twice.
    std::map<int, int> balance;
    for (const auto& e : f.Host.TakeOutput())
      balance[e.Data1] += IsNoteOn(e) ? 1 : IsNoteOff(e) ? -1 : 0;
    for (auto [note, open] : balance)
      EXPECT_EQ(open, 0) << c.What << ": note " << note;
    EXPECT_FALSE(balance.empty()) << c.What;
  }
}

TEST(Routing, KeyPressedTwiceBeforeRelease) {
  TPluginFixture f;
  // Key 40 lies below the range 5..5, so each press passes one or two octaves up. When the range
  // later grows to 0..10, the two releases still end 52 and then 64, in the order of the presses.
  Apply(f, {5, 5, 1, 0});
  f.Host.Block(kBlock, {NoteOn(0, 40, 100)}); // passes as 52
  Apply(f, {5, 5, 2, 0});
  f.Host.Block(kBlock, {NoteOn(0, 40, 100)}); // passes as 64
  Apply(f, {0, 10});
  f.Host.Block(kBlock, {NoteOff(0, 40), NoteOff(0, 40)});
  auto out = f.Host.TakeOutput();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[2].Data1, 52);
  EXPECT_EQ(out[3].Data1, 64);
}

TEST(Routing, LearnOctaveConsumesTheFirstNote) {
  TPluginFixture f;
  auto* editor = new TFakeEditor;
  // The fake editor is plugged in through the form class, so the idle dispatch can report what it
  // was told.
  f.Module->EditorFormClass = TFakeEditor::FormClass(editor);
  ASSERT_EQ(f.Host.Dispatch(vst::effEditOpen), 1);
  f.Host.Block(kBlock); // the transport's start ends a learn: let it start first
  f.Core->SetLearnMode(lmLearnOctave);
  f.Host.Block(kBlock, {NoteOn(9, 75, 100)}); // raw octave 6
  EXPECT_TRUE(f.Host.TakeOutput().empty());
  EXPECT_EQ(f.Core->LearnMode(), lmNone);
  f.Host.Dispatch(vst::effEditIdle);
  // The editor hears of the learned octave only on the idle dispatch, not while the block runs.
  EXPECT_EQ(editor->LearnedOctaves, std::vector<int>{6});
  // Its release is routed normally; the next press plays.
  f.Host.Block(kBlock, {NoteOff(9, 75), NoteOn(9, 76, 100)});
  auto out = f.Host.TakeOutput();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Data1, 76);
  f.Host.Dispatch(vst::effEditClose);
}

TEST(Routing, EditorSeesSoundingNotesAndLitKeys) {
  // With the lowest octave at -2, key 60 is named C3 and key 50 is named D2. This setting is
  // shared by the process and is reset to 0 at the end.
  SetMidiLowestOctave(-2);
  TPluginFixture f;
  auto* editor = new TFakeEditor;
  f.Module->EditorFormClass = TFakeEditor::FormClass(editor);
  f.Host.Dispatch(vst::effEditOpen);
  f.SetChord(0, 0, {{4, 0}, {7, 1}});
  f.Edit([](TKreltoSetup& s) {
    s.OctaveRangeFrom = 5;
    s.TransposeOctaveBelow = 1;
  });
  f.Host.Block(kBlock, {NoteOn(0, 60, 100), NoteOn(0, 50, 90)});
  f.Host.Dispatch(vst::effEditIdle);
  ASSERT_FALSE(editor->Info.empty());
  // Key 50 lies below the range starting at 5 and passes one octave up as D3, and it is listed
  // first. Key 60 triggers the chord, sounding E3 and G3, and lights key 0.
  EXPECT_EQ(editor->Info.back(), "D2 => D3 / C3 => E3 - G3");
  EXPECT_EQ(editor->LitKeys, std::set<int>{0});
  f.Host.Block(kBlock, {NoteOff(0, 60)});
  f.Host.Dispatch(vst::effEditIdle);
  // Once the trigger is released, only the passed-through note is listed, and no key stays lit.
  EXPECT_EQ(editor->Info.back(), "D2 => D3");
  EXPECT_TRUE(editor->LitKeys.empty());
  f.Host.Dispatch(vst::effEditClose);
  SetMidiLowestOctave(0);
}

} // namespace
