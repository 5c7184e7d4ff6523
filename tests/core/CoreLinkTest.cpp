// The real core against a scripted editor: the editor's side of the link and the core's, joined
// by two in-process queues as the VST 2.x build joins them.
#include "core/CoreLinkServer.h"
#include "link/EditorLinkClient.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace krelto::test {
namespace {

struct TLinkedCore : TCoreFixture {
  TLinkQueue<1 << 16> ToCore;
  TLinkQueue<1 << 16> ToEditor;
  TCoreLinkServer Server{Core, ToEditor};
  TEditorLinkClient Editor{ToCore};

  TLinkedCore() {
    Editor.Connect();
    Pump();
    Editor.TakeChanges();
  }

  // One editor idle: the commands reach the core, the core's idle runs, its notices reach the
  // editor.
  void Pump() {
    std::vector<uint8_t> bytes;
    while (ToCore.Pop(bytes))
      EXPECT_TRUE(Server.Receive(bytes));
    Server.Idle();
    while (ToEditor.Pop(bytes))
      EXPECT_TRUE(Editor.Receive(bytes));
  }

  std::vector<TCoreMidiEvent> Block(std::vector<TCoreMidiEvent> input = {}) {
    TRecordingOutput output;
    Core.Process({false, 0}, input, 256, output);
    return output.Block;
  }

  std::vector<uint8_t> State() {
    std::vector<uint8_t> state;
    Core.SaveState(state);
    return state;
  }
};

TEST(CoreLink, TheEditorStartsWithWhatTheCoreHolds) {
  TCoreFixture plain; // for comparison: what a fresh core holds
  TLinkedCore f;
  EXPECT_EQ(f.Editor.ProductName(), "Krelto");
  EXPECT_EQ(f.Editor.PresetsFolder(), f.Core.PresetsFolder);
  auto edit = f.Core.EditSetup();
  EXPECT_EQ(EncodeSetupParts(f.Editor.Setup()), EncodeSetupParts(edit.Setup()));
}

TEST(CoreLink, EditsAndGesturesOfTheEditorReachTheCoreAndItsHost) {
  TLinkedCore f;
  {
    auto edit = f.Editor.EditSetup();
    TTriggerItem& d = edit.Setup().Triggers[2];
    d.RootNote = 2;
    d.ChordNotes.Clear();
    d.ChordNotes.Append(2, 0);
    d.ChordNotes.Append(5, 1);
    d.ChordNotes.Append(9, 2);
    edit.Setup().OctaveRangeFrom = 3;
  }
  const int32_t start2 = ParameterIndex(1, pkStart);
  f.Editor.BeginEdit(start2);
  f.Editor.SetParameter(start2, 120);
  f.Editor.EndEdit(start2);
  f.Pump();
  {
    auto edit = f.Core.EditSetup();
    EXPECT_EQ(edit.Setup().Triggers[2].ChordNotes.Count(), 3);
    EXPECT_EQ(edit.Setup().OctaveRangeFrom, 3);
  }
  EXPECT_EQ(f.Core.ParameterValue(start2), 120);
  EXPECT_EQ(f.Host.Gestures, (std::vector<int32_t>{start2, -1 - start2}));
  EXPECT_EQ(f.Host.Notices.back(), (TNotice{start2, 120}));
  // The core's answer confirms the edit: the editor's copy stays as the user left it.
  EXPECT_EQ(f.Editor.Setup().Triggers[2].ChordNotes.Count(), 3);
}

TEST(CoreLink, AStateTheHostRestoresShowsInTheOpenEditor) {
  TLinkedCore f;
  f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  f.Core.SetParameterFromHost(ParameterIndex(0, pkEnd), 300);
  ASSERT_TRUE(f.Core.SavePresetFile("Before")); // a host chunk keeps only names with a file
  const std::vector<uint8_t> saved = f.State();
  f.Pump();
  f.Editor.TakeChanges();

  // The user goes on editing, then the host undoes everything.
  { f.Editor.EditSetup().Setup().Triggers[0].ChordNotes.Clear(); }
  f.Editor.SetParameter(ParameterIndex(0, pkEnd), 10);
  f.Editor.SetPresetName("Renamed");
  f.Pump();
  f.Editor.TakeChanges();
  ASSERT_TRUE(f.Core.LoadState(saved));
  f.Pump();

  const TLinkChanges changes = f.Editor.TakeChanges();
  EXPECT_TRUE(changes.Setup);
  EXPECT_TRUE(changes.PresetName);
  EXPECT_EQ(changes.Parameters.count(), 1u);
  EXPECT_TRUE(changes.Parameters.test(size_t(ParameterIndex(0, pkEnd))));
  EXPECT_EQ(f.Editor.Setup().Triggers[0].ChordNotes.Count(), 3);
  EXPECT_EQ(f.Editor.ParameterValue(ParameterIndex(0, pkEnd)), 300);
  EXPECT_EQ(f.Editor.PresetName(), "Before");
}

TEST(CoreLink, PreviewsPlayAndTheEditorSeesWhatSounds) {
  TLinkedCore f;
  f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  ASSERT_TRUE(f.Editor.PreviewTriggerOn(60));
  f.Pump();
  EXPECT_EQ(f.Block().size(), 3u);
  f.Pump();
  EXPECT_EQ(f.Editor.SoundingNotes().Count(), 3);
  f.Editor.PreviewTriggerOff(60);
  f.Pump();
  EXPECT_EQ(f.Block().size(), 3u);
  f.Pump();
  EXPECT_EQ(f.Editor.SoundingNotes().Count(), 0);
}

TEST(CoreLink, ALearnedControllerShowsAsTheParametersMapping) {
  TLinkedCore f;
  const int32_t velocity3 = ParameterIndex(2, pkVelocityScale);
  f.Editor.SetLearnMode(lmLearnCC);
  f.Editor.CaptureLearnParameter(velocity3);
  f.Pump();
  f.Block({{0, 0xB0, 74, 64}});
  f.Pump();
  EXPECT_EQ(f.Editor.CCOf(velocity3), 74);
  EXPECT_TRUE(f.Editor.TakeChanges().CCMapping);

  f.Editor.RemoveCC(velocity3);
  f.Pump();
  auto edit = f.Core.EditSetup();
  EXPECT_EQ(edit.MidiCCList().Count(), 0);
}

// A stream written elsewhere may map names no parameter has, or controllers no MIDI message has:
// they stay in the state, and the editor still gets every mapping it can show.
TEST(CoreLink, MappingsTheEditorCannotShowDoNotHideTheOthers) {
  TLinkedCore f;
  {
    auto edit = f.Core.EditSetup();
    edit.MidiCCList().SetMapping("Note1 Start", 200);
    edit.MidiCCList().SetMapping("Note9 Start", 5);
    edit.MidiCCList().SetMapping("Note2 End", 10);
  }
  f.Pump();
  EXPECT_EQ(f.Editor.CCOf(ParameterIndex(1, pkEnd)), 10);
  EXPECT_EQ(f.Editor.CCOf(ParameterIndex(0, pkStart)), TEditorLinkClient::kNoCC);
}

TEST(CoreLink, FailedRequestsReportAndChangeNothing) {
  TLinkedCore f;
  f.SetChord(0, 0, {{0, 0}, {4, 1}});
  const std::vector<uint8_t> before = f.State();

  f.Editor.LoadPresetFile(f.Data.Path + "/missing.quorvel4p");
  const std::vector<uint8_t> garbage(64, 0x5A);
  f.Editor.LoadChunk(garbage);
  f.Pump();
  EXPECT_EQ(f.State(), before);
  const std::vector<TLinkUserMessage> messages = f.Editor.TakeMessages();
  ASSERT_EQ(messages.size(), 1u); // the file's failure is shown; a bad chunk is only logged
  EXPECT_EQ(messages[0].Caption, "Load Preset");

  // Bytes that are no command, and a setup part outside an edit, are refused whole.
  const uint8_t noCommand[] = {uint8_t(TLinkKind::SetCC), 3, 0, 0, 0, 200, 0, 0, 0};
  EXPECT_FALSE(f.Server.Receive(noCommand));
  std::vector<uint8_t> pairs;
  std::vector<uint8_t> part;
  TTriggerItem empty;
  ASSERT_TRUE(AppendLinkMessage(TriggerPartMessage(0, empty, pairs), part));
  EXPECT_FALSE(f.Server.Receive(part));
  EXPECT_EQ(f.State(), before);
}

TEST(CoreLink, SavingAPresetWritesItsFileAndNamesIt) {
  TLinkedCore f;
  f.SetChord(0, 0, {{0, 0}, {7, 1}});
  f.Editor.SavePresetFile("Fifths");
  f.Pump();
  EXPECT_TRUE(IsExistingFile(f.Core.PresetFileName("Fifths")));
  EXPECT_EQ(f.Editor.PresetName(), "Fifths");
  f.Editor.RequestChunk();
  f.Pump();
  EXPECT_EQ(f.Editor.TakeChunk(), f.State());
}

} // namespace
} // namespace krelto::test
