// The real editor against a fake core: no core exists here. The editor gets only
// its side of the link; the test records the commands it sends and replays notices as a core
// would send them.
#include "support/ChordSetupTestUtil.h"

#include "controls/QvlSlider.h"
#include "editor/Editor.h"
#include "link/EditorLinkClient.h"

#include <gtest/gtest.h>

#include <vector>

namespace krelto {
namespace {

using namespace test;
using K = TLinkKind;

// Implements the sending side of the link by recording each outgoing message twice: its decoded
// kind in Commands and its raw bytes in Sent. Send always reports success.
class TFakeCore : public ILinkSender {
 public:
  bool Send(std::span<const uint8_t> bytes) override {
    Commands.push_back(DecodeLinkMessage(bytes)->Kind);
    Sent.emplace_back(bytes.begin(), bytes.end());
    return true;
  }
  // Searches Sent from the newest message back, so when several commands share a kind the latest
  // wins. When none matches, it records a non-fatal failure and returns an empty message so the
  // test goes on.
  TLinkMessage Last(K kind) const {
    for (auto it = Sent.rbegin(); it != Sent.rend(); ++it)
      if (DecodeLinkMessage(*it)->Kind == kind)
        return *DecodeLinkMessage(*it);
    ADD_FAILURE() << "no command of kind " << int(kind);
    return {};
  }
  std::vector<K> Commands;
  std::vector<std::vector<uint8_t>> Sent;
};

// The facts and the setup reach the link client before the editor is made, so the editor's first
// show and idle already find them. Trigger 4 holds Em as notes 4, 7 and 11 at positions 0 to 2.
struct TEditorOverLink : ::testing::Test {
  TEditorOverLink() {
    TLinkMessage facts = LinkMessage(K::Facts, {kLinkProtocol});
    DataFolder = PathToUtf8(Data.Root) + "/";
    PresetsFolder = DataFolder + "Presets/";
    facts.Texts = {"Krelto", "2.0.0", DataFolder, PresetsFolder, "Krelto.pdf"};
    Notify(facts);
    TKreltoSetup setup;
    TTriggerItem& e = setup.Triggers[4];
    e.RootNote = 4;
    e.SetChordID("Em");
    for (auto [note, position] : {std::pair{4, 0}, {7, 1}, {11, 2}})
      e.ChordNotes.Append(note, position);
    NotifySetup(setup, 1);
    Editor = std::make_unique<TfrmEditor>(Link);
    Editor->FormShow();
    Editor->LinkIdle();
    // Clearing here leaves only the commands the test itself causes; Sent keeps every message for
    // Last.
    Core.Commands.clear();
  }

  // Encodes the message as a core would and feeds the bytes to the client. A failed ASSERT inside
  // this void helper ends only the helper, not the test.
  void Notify(const TLinkMessage& m) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(AppendLinkMessage(m, bytes));
    ASSERT_TRUE(Link.Receive(bytes));
  }
  // A setup travels as a begin notice, the encoded parts and an end notice, with the begin and the
  // end carrying the same revision.
  void NotifySetup(const TKreltoSetup& setup, int32_t revision) {
    Notify(LinkMessage(K::SetupBegin, {revision, 0}));
    for (const std::vector<uint8_t>& part : EncodeSetupParts(setup))
      ASSERT_TRUE(Link.Receive(part));
    Notify(LinkMessage(K::SetupEnd, {revision}));
  }
  std::vector<int> PinnedChordKeys() const {
    return {Editor->MidiKeysChord->PinnedKeys().begin(), Editor->MidiKeysChord->PinnedKeys().end()};
  }

  TTempDataRoot Data;
  std::string DataFolder;
  std::string PresetsFolder;
  TFakeCore Core;
  // Declared after Core so that Core exists when the client takes it. Editor, declared last, is
  // destroyed first, before the client it uses.
  TEditorLinkClient Link{Core};
  std::unique_ptr<TfrmEditor> Editor;
};

TEST_F(TEditorOverLink, ClicksBecomeCommandsAndTheCopyShowsThem) {
  // Selecting trigger 4 pins its chord 24 keys above each note: 4, 7 and 11 become keys 28, 31 and
  // 35.
  ClickAt(*Editor, KeyPoint(*Editor->MidiKeysTrigger, 4));
  EXPECT_EQ(PinnedChordKeys(), (std::vector<int>{28, 31, 35}));
  ClickAt(*Editor, KeyPoint(*Editor->MidiKeysChord, 26)); // pins offset 2 on the E chord
  EXPECT_EQ(PinnedChordKeys(), (std::vector<int>{26, 28, 31, 35}));

  // Each click is one edit of the parts it changed, and the host hears of the change.
  EXPECT_EQ(Core.Commands,
            (std::vector<K>{K::EditBegin, K::OptionsPart, K::EditEnd, K::NotifyHostOfChange,
                            K::EditBegin, K::TriggerPart, K::EditEnd, K::NotifyHostOfChange}));
  // The chord command names trigger 4 and carries four note pairs: the three of Em plus the one
  // pinned at key 26.
  const TLinkMessage chord = Core.Last(K::TriggerPart);
  EXPECT_EQ(chord.Int(0), 4);
  EXPECT_EQ(chord.PairCount(), 4u);
}

TEST_F(TEditorOverLink, NoticesOfTheCoreShowAtTheNextIdle) {
  const int32_t start1 = ParameterIndex(0, pkStart);
  // The slider is checked after LinkIdle, where the editor takes in what the client has received.
  Notify(ParameterMessage(K::ParameterValue, start1, 300));
  Editor->LinkIdle();
  EXPECT_EQ(Editor->sliderNoteStart[0]->Value(), 300);

  // The host restored another state: the page follows it.
  TKreltoSetup restored;
  // Revision 2 follows the first setup's 1. Trigger 2 with notes 2 and 9 pins keys 26 and 33,
  // again 24 above each note.
  restored.Triggers.SelectedIndex = 2;
  restored.Triggers[2].RootNote = 2;
  restored.Triggers[2].ChordNotes.Append(2, 0);
  restored.Triggers[2].ChordNotes.Append(9, 1);
  NotifySetup(restored, 2);
  Editor->LinkIdle();
  EXPECT_EQ(PinnedChordKeys(), (std::vector<int>{26, 33}));

  // The message notice carries 0 and the OK button's bits as its integers, and the caption, then
  // the text, as its texts.
  TLinkMessage failure = LinkMessage(K::Message, {0, TMessageButtons{TMessageButton::OK}.Bits()});
  failure.Texts = {"Load Preset", "Error loading preset."};
  Notify(failure);
  Editor->LinkIdle();
  EXPECT_NE(TopOverlayAs<TMessageDialog>(*Editor), nullptr);
  EXPECT_TRUE(Core.Commands.empty()) << "showing what the core said sends nothing back";
}

} // namespace
} // namespace krelto
