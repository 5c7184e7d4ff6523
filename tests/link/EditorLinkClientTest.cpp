// The editor's side of the link against a fake core: the commands it records, the notices it
// replays.
#include "link/EditorLinkClient.h"

#include <gtest/gtest.h>

#include <vector>

namespace krelto {
namespace {

using K = TLinkKind;

// Records every command the editor sends, decoded.
class TFakeCore : public ILinkSender {
 public:
  bool Send(std::span<const uint8_t> bytes) override {
    Sent.emplace_back(bytes.begin(), bytes.end());
    return true;
  }
  std::vector<K> Kinds() const {
    std::vector<K> kinds;
    for (const auto& bytes : Sent)
      kinds.push_back(DecodeLinkMessage(bytes)->Kind);
    return kinds;
  }
  TLinkMessage At(size_t i) const { return *DecodeLinkMessage(Sent.at(i)); }
  std::vector<std::vector<uint8_t>> Sent;
};

void Notify(TEditorLinkClient& client, const TLinkMessage& m) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(AppendLinkMessage(m, bytes));
  ASSERT_TRUE(client.Receive(bytes));
}

// The core sends a whole setup as the editor would get it.
void NotifySetup(TEditorLinkClient& client, const TKreltoSetup& setup, int32_t revision,
                 int32_t appliedEdit) {
  Notify(client, LinkMessage(K::SetupBegin, {revision, appliedEdit}));
  for (const std::vector<uint8_t>& part : EncodeSetupParts(setup))
    ASSERT_TRUE(client.Receive(part));
  Notify(client, LinkMessage(K::SetupEnd, {revision}));
}

TEST(EditorLinkClient, AnEditSendsOnlyTheChangedPartsAsOneEdit) {
  TFakeCore core;
  TEditorLinkClient client(core);
  {
    auto edit = client.EditSetup();
    edit.Setup().Triggers[2].RootNote = 2;
    {
      auto inner = client.EditSetup(); // nested: nothing leaves until the outermost ends
      inner.Setup().Triggers[2].ChordNotes.Append(4, 1);
    }
    EXPECT_TRUE(core.Sent.empty());
    edit.Setup().OctaveRangeTo = 5;
  }
  EXPECT_EQ(core.Kinds(),
            (std::vector<K>{K::EditBegin, K::TriggerPart, K::OctavesPart, K::EditEnd}));
  EXPECT_EQ(core.At(0).Int(0), core.At(3).Int(0));
  EXPECT_EQ(core.At(1).Int(0), 2);
  EXPECT_EQ(core.At(1).PairCount(), 1u);

  core.Sent.clear();
  { auto edit = client.EditSetup(); } // reading changes nothing and sends nothing
  EXPECT_TRUE(core.Sent.empty());
}

TEST(EditorLinkClient, ASetupIsTakenWholeAndNeverUndoesAnEditTheCoreHasNotSeen) {
  TFakeCore core;
  TEditorLinkClient client(core);
  TKreltoSetup restored;
  restored.Triggers[5].RootNote = 9;
  restored.Triggers[5].SetChordID("Am");

  NotifySetup(client, restored, 1, 0);
  EXPECT_TRUE(client.TakeChanges().Setup);
  EXPECT_EQ(client.Setup().Triggers[5].ChordID(), "Am");

  // The editor edits; a setup the core sent before it saw that edit is passed over.
  { client.EditSetup().Setup().Triggers[0].RootNote = 3; }
  TKreltoSetup older = restored;
  older.Triggers[5].RootNote = 1;
  NotifySetup(client, older, 2, 0);
  EXPECT_FALSE(client.TakeChanges().Setup);
  EXPECT_EQ(client.Setup().Triggers[0].RootNote, 3);

  // Once the core has applied it, its setup is the editor's.
  TKreltoSetup applied = older;
  applied.Triggers[0].RootNote = 3;
  NotifySetup(client, applied, 3, 1);
  EXPECT_TRUE(client.TakeChanges().Setup);
  EXPECT_EQ(client.Setup().Triggers[5].RootNote, 1);
  EXPECT_EQ(client.Revision(), 3u);

  // Parts whose begin and end do not match are dropped.
  TKreltoSetup broken;
  broken.Triggers[5].RootNote = 0;
  Notify(client, LinkMessage(K::SetupBegin, {4, 1}));
  for (const std::vector<uint8_t>& part : EncodeSetupParts(broken))
    client.Receive(part);
  Notify(client, LinkMessage(K::SetupEnd, {5}));
  EXPECT_FALSE(client.TakeChanges().Setup);
  EXPECT_EQ(client.Setup().Triggers[5].RootNote, 1);
}

// The host restored a state while the editor was inside an edit (an in-process core answers
// while the editor sends): the restored setup is taken when the edit ends, under its changes.
TEST(EditorLinkClient, ASetupArrivingInsideAnEditIsTakenUnderItsChanges) {
  TFakeCore core;
  TEditorLinkClient client(core);
  TKreltoSetup restored;
  restored.Triggers[5].RootNote = 9;
  {
    auto edit = client.EditSetup();
    edit.Setup().Triggers[0].RootNote = 3;
    NotifySetup(client, restored, 1, 0);
    EXPECT_EQ(client.Setup().Triggers[5].RootNote, 5) << "not while the edit runs";
  }
  EXPECT_TRUE(client.TakeChanges().Setup);
  EXPECT_EQ(client.Setup().Triggers[5].RootNote, 9);
  EXPECT_EQ(client.Setup().Triggers[0].RootNote, 3);
  EXPECT_EQ(client.Revision(), 1u);
  EXPECT_EQ(core.Kinds(), (std::vector<K>{K::EditBegin, K::TriggerPart, K::EditEnd}));
}

TEST(EditorLinkClient, ParameterValuesMarkOnlyTheirIndexAndYieldToTheUsersDrag) {
  TFakeCore core;
  TEditorLinkClient client(core);
  Notify(client, ParameterMessage(K::ParameterValue, 7, 250));
  Notify(client, ParameterMessage(K::ParameterValue, 8, 0)); // unchanged: not marked
  TLinkChanges changes = client.TakeChanges();
  EXPECT_EQ(changes.Parameters.count(), 1u);
  EXPECT_TRUE(changes.Parameters.test(7));
  EXPECT_EQ(client.ParameterValue(7), 250);

  client.BeginEdit(7);
  client.SetParameter(7, 300);
  Notify(client, ParameterMessage(K::ParameterValue, 7, 260)); // the core, a moment behind
  EXPECT_EQ(client.ParameterValue(7), 300);
  client.EndEdit(7);
  EXPECT_EQ(core.Kinds(), (std::vector<K>{K::ParameterBegin, K::ParameterSet, K::ParameterEnd}));
  EXPECT_EQ(core.At(1).Value, 300);
}

TEST(EditorLinkClient, GarbageChangesNothing) {
  TFakeCore core;
  TEditorLinkClient client(core);
  const uint8_t garbage[] = {uint8_t(K::ParameterValue), 30, 0, 0, 0, 0, 0, 0x80, 0x3F};
  EXPECT_FALSE(client.Receive(garbage));
  EXPECT_FALSE(client.TakeChanges().Any());
}

TEST(EditorLinkClient, NotesMappingLearnAndTextsFollowTheCore) {
  TFakeCore core;
  TEditorLinkClient client(core);
  Notify(client, LinkMessage(K::NoteAdded, {48, 52, 90, 1}));
  Notify(client, LinkMessage(K::NoteAdded, {50, 55, 90, 0}));
  Notify(client, LinkMessage(K::NoteRemoved, {48}));
  const std::vector<uint8_t> mapping = {3, 74};
  TLinkMessage cc = LinkMessage(K::CCMapping);
  cc.Pairs = mapping;
  Notify(client, cc);
  Notify(client, LinkMessage(K::LearnState, {1, 3}));
  Notify(client, LinkMessage(K::KeyPressed, {4}));
  TLinkMessage message = LinkMessage(K::Message, {0, 4});
  message.Texts = {"Load Preset", "Error loading preset."};
  Notify(client, message);

  const TLinkChanges changes = client.TakeChanges();
  EXPECT_TRUE(changes.Notes && changes.CCMapping && changes.Learn && changes.Keys);
  ASSERT_EQ(client.SoundingNotes().Count(), 1);
  EXPECT_EQ(client.SoundingNotes()[0].OutputNote, 55);
  EXPECT_EQ(client.CCOf(3), 74);
  EXPECT_EQ(client.CCOf(4), TEditorLinkClient::kNoCC);
  EXPECT_EQ(client.LearnMode(), lmLearnCC);
  EXPECT_EQ(client.LearnParameter(), 3);
  EXPECT_EQ(client.TakeKeys(), (std::vector<std::pair<int32_t, bool>>{{4, true}}));
  const std::vector<TLinkUserMessage> messages = client.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "Error loading preset.");
  EXPECT_TRUE(client.TakeMessages().empty());
}

} // namespace
} // namespace krelto
