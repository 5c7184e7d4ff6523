// The chord setup page as a user drives it: the trigger keyboard selects and names triggers, the
// chord keyboard pins the selected trigger's chord, the context menus change roots and note
// positions, Ctrl+clicks and "Preview Chord" sound what they show, and trigger keys light up for
// notes arriving from MIDI.
#include "support/ChordSetupTestUtil.h"

#include "editor/InputDlg.h"
#include "ui/Edit.h"
#include "ui/Label.h"

namespace krelto {
namespace {

using namespace test;
using testhost::NoteOff;
using testhost::NoteOn;

using ChordSetup = TChordSetupFixture;

TEST_F(ChordSetup, PageLayout) {
  Open();
  // Expected bounds are given relative to the page, so each is offset by the page's form origin;
  // the page itself is checked to sit at (15, 103).
  const TPoint page = E().panChordSetup->ClientToForm({0, 0});
  struct TCase {
    const TControl* Control;
    TRect Bounds; // on the page
  };
  for (const TCase& c :
       {TCase{&Triggers(), {0, 0, 435, 184}}, TCase{&Chord(), {0, 249, 906, 140}},
        TCase{E().prevPreviewChord, {310, 190, 125, 24}}, TCase{E().btnChordMenu, {0, 219, 24, 24}},
        TCase{E().lblOctaveMin2, {1, 227, 181, 18}},
        TCase{E().lblOctavePlus2, {724, 227, 181, 18}}}) {
    SCOPED_TRACE(c.Control->Name);
    EXPECT_EQ(c.Control->FormRect(), c.Bounds.Offset(page.X, page.Y));
  }
  EXPECT_EQ(E().panChordSetup->FormRect(), (TRect{15, 103, 906, 390}));
  // The trigger keyboard holds one pinned key, the selected trigger. The chord keyboard holds
  // many, one per chord note.
  EXPECT_EQ(Triggers().PinMode(), TPinMode::pmdSingle);
  EXPECT_EQ(Chord().PinMode(), TPinMode::pmdMulti);
  // The trigger keyboard lays out keys 0 to 11 (one octave), and the chord keyboard keys 0 to 59
  // (five octaves); the next key of each is not laid out.
  EXPECT_TRUE(Triggers().Key(11).Has(TGuiKeyFlag::LaidOut));
  EXPECT_FALSE(Triggers().Key(12).Has(TGuiKeyFlag::LaidOut));
  EXPECT_TRUE(Chord().Key(59).Has(TGuiKeyFlag::LaidOut));
  EXPECT_FALSE(Chord().Key(60).Has(TGuiKeyFlag::LaidOut));
  EXPECT_EQ(E().lblOctave0->Caption(), "0");
  // Beside the trigger keyboard: the wizard box, and the octave column right of it.
  EXPECT_EQ(E().panWizard->Bounds(), (TRect{448, 0, 223, 183}));
  // The column spans x 683 to 906 on the page. Every other visible control reaching into the band
  // right of the trigger keyboard must lie wholly inside it: if its union with the column differs
  // from the column, it sticks out.
  const TRect column{683, 0, 906 - 683, 184};
  for (const auto& child : E().panChordSetup->Children()) {
    const TControl* c = child.get();
    const bool beside =
        c != E().panWizard && c->Visible() && c->Bounds().Intersects({448, 0, 906 - 448, 184});
    EXPECT_FALSE(beside && c->Bounds().Union(column) != column) << c->Name;
  }
}

TEST_F(ChordSetup, ClickingATriggerKeySelectsItsTriggerAndShowsItsChord) {
  // Trigger 4 (E) gets root E, offsets 4, 7 and 11 at positions 0 to 2, and ID "Em".
  SetChord(4, 4, {{4, 0}, {7, 1}, {11, 2}}, "Em");
  Open();
  ASSERT_EQ(Selected(), 0);
  EXPECT_TRUE(PinnedChordKeys().empty());
  Host.TakeAutomation();

  ClickKey(Triggers(), 4);
  EXPECT_EQ(Selected(), 4);
  EXPECT_EQ(std::vector<int>(Triggers().PinnedKeys().begin(), Triggers().PinnedKeys().end()),
            std::vector<int>{4});
  // Chord key = offset + 24, so offsets 4, 7 and 11 light keys 28, 31 and 35. Offsets -24..35 map
  // to keys 0..59.
  EXPECT_EQ(PinnedChordKeys(), (std::vector<int>{28, 31, 35}));
  EXPECT_FALSE(Host.TakeAutomation().empty()) << "selecting a trigger is a change of the setup";
  auto texts = KeyTexts(Chord());
  // A chord key's texts are its position counted from 1, then the note name: position 0 shows "1".
  EXPECT_EQ(texts[28], (std::vector<std::string>{"1", "E"}));
  EXPECT_EQ(texts[31], (std::vector<std::string>{"2", "G"}));
  EXPECT_EQ(texts[35], (std::vector<std::string>{"3", "B"}));
  EXPECT_EQ(texts.size(), 3u) << "only pinned keys carry texts";

  // The trigger keys show their roots (and chord IDs); a trigger without root shows nothing.
  texts = KeyTexts(Triggers());
  // A trigger key shows its chord ID above its root name. Without an ID, as on fresh trigger 0,
  // only the root shows.
  EXPECT_EQ(texts[4], (std::vector<std::string>{"Em", "E"}));
  EXPECT_EQ(texts[0], std::vector<std::string>{"C"});
  EXPECT_EQ(texts.count(1), 0u) << "C# has no root";
}

// Undo, a project reload or an A/B compare: the host restores a state while the editor is open,
// and every part of the chord setup page shows it at the next idle.
TEST_F(ChordSetup, AStateTheHostRestoresShowsOnThePageAtOnce) {
  SetChord(4, 4, {{4, 0}, {7, 1}, {11, 2}}, "Em");
  { Core->EditSetup().Setup().Triggers.SelectedIndex = 4; }
  // The state is saved before the editor opens. Everything the user does afterwards must be undone
  // by loading it.
  const std::vector<uint8_t> saved = Host.GetChunk();
  Open();
  // Key 26 is offset 2, so the chord gains D beside E, G and B.
  ClickKey(Chord(), 26); // the user adds a note to the chord and renames it
  { E().Module().EditSetup().Setup().Triggers[4].SetChordID("Esus"); }
  ASSERT_EQ(PinnedChordKeys(), (std::vector<int>{26, 28, 31, 35}));
  ASSERT_EQ(KeyTexts(Triggers())[4], (std::vector<std::string>{"Esus", "E"}));

  ASSERT_EQ(Host.SetChunk(saved), 1);
  Idle();
  EXPECT_EQ(PinnedChordKeys(), (std::vector<int>{28, 31, 35}));
  EXPECT_EQ(KeyTexts(Triggers())[4], (std::vector<std::string>{"Em", "E"}));
  // Reads the module's own setup, so the check proves the loaded state reached the model and not
  // just the keys.
  EXPECT_EQ(E().Module().Setup().Triggers[4].ChordNotes.Count(), 3);
}

// A new pin takes the lowest free position among 0 to 3. Once those are taken, every further pin
// gets position 4, shown as "5".
TEST_F(ChordSetup, PinningKeysGivesTheFirstFreePositionsThenFive) {
  SetChord(0, 0, {});
  Open();
  // A seven-note chord pinned key by key, then one note taken out and pinned again.
  for (int key : {24, 28, 31, 35, 38, 41, 45})
    ClickKey(Chord(), key);
  // Keys 24, 28, 31 and 35 take positions 0 to 3. Keys 38, 41 and 45 (offsets 14, 17 and 21) all
  // get 4, hence the digits "1234555".
  EXPECT_EQ(ChordOf(0), (std::vector<std::pair<int, int>>{
                            {0, 0}, {4, 1}, {7, 2}, {11, 3}, {14, 4}, {17, 4}, {21, 4}}));
  auto texts = KeyTexts(Chord());
  std::string digits;
  for (int key : {24, 28, 31, 35, 38, 41, 45})
    digits += texts[key].front();
  EXPECT_EQ(digits, "1234555");

  ClickKey(Chord(), 28); // unpinned: position 2 is free again
  EXPECT_FALSE(Chord().IsPinned(28));
  EXPECT_EQ(ChordOf(0).size(), 6u);
  // Key 26 (offset 2) takes position 1, the one freed by unpinning key 28. It is appended at the
  // end of the chord's note list.
  ClickKey(Chord(), 26);
  EXPECT_EQ(ChordOf(0).back(), (std::pair<int, int>{2, 1}));
}

TEST_F(ChordSetup, PinningAndUnpinningChordKey24) {
  SetChord(0, 0, {});
  Open();
  Host.TakeAutomation();
  // Both the pin and the unpin are changes of the setup that the host is told of.
  ClickKey(Chord(), 24);
  EXPECT_EQ(ChordOf(0), (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(KeyTexts(Chord())[24], (std::vector<std::string>{"1", "C"}));
  EXPECT_FALSE(Host.TakeAutomation().empty());
  ClickKey(Chord(), 24);
  EXPECT_TRUE(ChordOf(0).empty());
  EXPECT_TRUE(KeyTexts(Chord()).empty());
  EXPECT_FALSE(Host.TakeAutomation().empty());
}

TEST_F(ChordSetup, RightClickSelectsTheTriggerAndItsMenuShowsItsRoot) {
  Open();
  // A right click pins and selects the trigger as a left click does, then opens its menu. In a
  // fresh setup trigger 2's root is D, so only pitch class 2 is checked.
  ClickKey(Triggers(), 2, TMouseButton::Right);
  EXPECT_EQ(Selected(), 2);
  EXPECT_TRUE(Triggers().IsPinned(2));
  ASSERT_TRUE(E().popTrigger.IsOpen());
  for (int pc = 0; pc < 12; ++pc)
    EXPECT_EQ(E().popTrigger_Notes[size_t(pc)]->Checked, pc == 2) << pc;
  EXPECT_TRUE(E().popTrigger_Empty->Enabled);
  EXPECT_TRUE(E().popTrigger_ChordID->Enabled);
  Key(E(), TKey::Escape);
  EXPECT_FALSE(E().popTrigger.IsOpen()) << "Escape closes the menu";

  // A trigger without root: nothing checked, nothing to clear or name.
  ClickKey(Triggers(), 1, TMouseButton::Right);
  ASSERT_TRUE(E().popTrigger.IsOpen());
  for (TMenuItem* item : E().popTrigger_Notes)
    EXPECT_FALSE(item->Checked);
  EXPECT_FALSE(E().popTrigger_Empty->Enabled);
  EXPECT_FALSE(E().popTrigger_ChordID->Enabled);
  Key(E(), TKey::Escape);

  // Beside the keys (the keyboard's frame): no trigger is selected and no menu opens.
  ClickAt(E(), Triggers().ClientToForm({0, 90}), TMouseButton::Right);
  EXPECT_FALSE(E().popTrigger.IsOpen());
  EXPECT_EQ(Selected(), 1);
}

TEST_F(ChordSetup, ChangingTheRootTransposesTheChord) {
  struct TCase {
    int NewRoot;
    std::vector<std::pair<int, int>> Before, After;
    std::vector<int> Pinned;
  };
  // The chord moves by new root minus old root, and positions stay. From C to A (+9): offsets 0, 4
  // and 7 become 9, 13 and 16, on keys 33, 37 and 40. Moving to B, 35 + 11 = 46 lies past offset
  // 35, so that note is dropped.
  const TCase cases[] = {
      {9, {{0, 0}, {4, 1}, {7, 2}}, {{9, 0}, {13, 1}, {16, 2}}, {33, 37, 40}},
      // Offset 35 moved up by 11 would leave the chord keyboard: it goes.
      {11, {{0, 0}, {4, 1}, {35, 2}}, {{11, 0}, {15, 1}}, {35, 39}},
      {0, {{-24, 3}, {0, 0}}, {{-24, 3}, {0, 0}}, {0, 24}}, // the same root moves nothing
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.NewRoot);
    SetChord(0, 0, {});
    {
      auto edit = Core->EditSetup();
      for (auto [note, position] : c.Before)
        edit.Setup().Triggers[0].ChordNotes.Append(note, position);
    }
    Open();
    ClickKey(Triggers(), 0, TMouseButton::Right);
    // The root submenu's items carry the note names, so the kNoteNames entry for the new root is
    // the path to click.
    ASSERT_TRUE(ClickMenuPath(E(), E().popTrigger.Items(), kNoteNames[size_t(c.NewRoot)].data()));
    EXPECT_EQ(RootOf(0), c.NewRoot);
    EXPECT_EQ(ChordOf(0), c.After);
    EXPECT_EQ(PinnedChordKeys(), c.Pinned);
    EXPECT_EQ(KeyTexts(Triggers())[0].back(), kNoteNames[size_t(c.NewRoot)]);
    Host.Dispatch(vst::effEditClose);
  }
}

// A root given to a trigger that had none moves nothing: notes 1 and 5 stay although the root
// becomes G#. Clear removes both the root and the chord.
TEST_F(ChordSetup, ARootGivenToAnEmptyTriggerKeepsItsNotesAndClearEmptiesIt) {
  SetChord(1, kUnassignedRoot, {{1, 0}, {5, 1}});
  SetChord(2, 2, {{2, 0}, {6, 1}}, "D");
  Open();
  ClickKey(Triggers(), 1, TMouseButton::Right);
  ASSERT_TRUE(ClickMenuPath(E(), E().popTrigger.Items(), "G#"));
  EXPECT_EQ(RootOf(1), 8);
  EXPECT_EQ(ChordOf(1), (std::vector<std::pair<int, int>>{{1, 0}, {5, 1}}));

  ClickKey(Triggers(), 2, TMouseButton::Right);
  ASSERT_TRUE(ClickMenuPath(E(), E().popTrigger.Items(), "Clear"));
  EXPECT_EQ(RootOf(2), kUnassignedRoot);
  EXPECT_TRUE(ChordOf(2).empty());
  EXPECT_TRUE(PinnedChordKeys().empty());
  EXPECT_EQ(KeyTexts(Triggers()).count(2), 0u) << "its key shows no text";
}

TEST_F(ChordSetup, NotePositionFromTheChordKeysMenu) {
  SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  Open();
  // Key 28 holds offset 4 at position 1, so the second of the five position items is checked.
  ClickKey(Chord(), 28, TMouseButton::Right);
  ASSERT_TRUE(E().popChord.IsOpen());
  for (int p = 0; p < 5; ++p) {
    EXPECT_TRUE(E().popNotes[size_t(p)]->Enabled);
    EXPECT_EQ(E().popNotes[size_t(p)]->Checked, p == 1);
  }
  // The keyboard works in the menu: down to "3", Enter.
  for (int i = 0; i < 3; ++i)
    Key(E(), TKey::Down);
  Key(E(), TKey::Enter);
  EXPECT_FALSE(E().popChord.IsOpen());
  EXPECT_EQ(ChordOf(0)[1], (std::pair<int, int>{4, 2}));
  EXPECT_EQ(KeyTexts(Chord())[28].front(), "3");

  // A key that holds no note, or a click beside the keys: every item is disabled.
  for (TPoint p : {KeyPoint(Chord(), 30), Chord().ClientToForm({0, 70})}) {
    ClickAt(E(), p, TMouseButton::Right);
    ASSERT_TRUE(E().popChord.IsOpen());
    for (TMenuItem* item : E().popNotes) {
      EXPECT_FALSE(item->Enabled);
      EXPECT_FALSE(item->Checked);
    }
    Key(E(), TKey::Escape);
  }
  EXPECT_EQ(ChordOf(0).size(), 3u) << "nothing changed";
}

TEST_F(ChordSetup, ChordIDByDoubleClickAfterTheTimerOrFromTheMenu) {
  SetChord(5, 5, {{5, 0}});
  Open();
  // The ID dialog waits for a timer after the double click. It is absent at once and present 50 ms
  // later.
  DoubleClickAt(E(), KeyPoint(Triggers(), 5));
  EXPECT_EQ(TopOverlayAs<TfrmInputDlg>(E()), nullptr) << "not inside the double click";
  After(50);
  auto* dialog = TopOverlayAs<TfrmInputDlg>(E());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Caption(), "Edit Chord ID");
  EXPECT_EQ(dialog->lblPrompt->Caption(), "Chord ID");
  Type(E(), "Fmaj7#11");
  Key(E(), TKey::Enter);
  {
    auto edit = Core->EditSetup();
    // Chord IDs are cut to six characters: "Fmaj7#11" is stored as "Fmaj7#".
    EXPECT_EQ(edit.Setup().Triggers[5].ChordID(), "Fmaj7#") << "six characters at most";
  }
  EXPECT_EQ(KeyTexts(Triggers())[5], (std::vector<std::string>{"Fmaj7#", "F"}));

  // With Ctrl held the double click opens nothing.
  ClickAt(E(), KeyPoint(Triggers(), 7), TMouseButton::Left, TShiftKey::Ctrl);
  // The second press of the pair, with Ctrl held as in the first click. Even 100 ms later no
  // dialog has opened.
  E().HandleMouseDown(KeyPoint(Triggers(), 7), TMouseButton::Left, TShiftKey::Ctrl, true);
  E().HandleMouseUp(KeyPoint(Triggers(), 7), TMouseButton::Left, TShiftKey::Ctrl);
  After(100);
  EXPECT_EQ(TopOverlayAs<TfrmInputDlg>(E()), nullptr);

  // From the menu; Cancel changes nothing.
  ClickKey(Triggers(), 5, TMouseButton::Right);
  ASSERT_TRUE(ClickMenuPath(E(), E().popTrigger.Items(), "Chord ID..."));
  ASSERT_NE(TopOverlayAs<TfrmInputDlg>(E()), nullptr);
  EXPECT_EQ(TopOverlayAs<TfrmInputDlg>(E())->txtValue->Text(), "Fmaj7#");
  Type(E(), "x");
  // Escape cancels the dialog, so the typed "x" is never stored.
  Key(E(), TKey::Escape);
  auto edit = Core->EditSetup();
  EXPECT_EQ(edit.Setup().Triggers[5].ChordID(), "Fmaj7#");
}

TEST_F(ChordSetup, CtrlClickOnChordKey24SoundsNote48AndEndsItWithVelocityZero) {
  Open();
  Play();
  // Key 24 (offset 0) sounds MIDI note 48: the sounded note is key + 24, as in "chord key 24
  // sounds note 48".
  PressKey(Chord(), 24);
  auto out = Play();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Status, 0x90) << "note-on on the first channel";
  EXPECT_EQ(out[0].Data1, 48);
  EXPECT_EQ(out[0].Data2, 100);
  EXPECT_FALSE(Chord().IsPinned(24)) << "a sounded key is not pinned";
  E().HandleMouseUp(KeyPoint(Chord(), 24), TMouseButton::Left, TShiftKey::Ctrl);
  out = Play();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Status, 0x80) << "a note-off on the first channel";
  EXPECT_EQ(out[0].Data1, 48);
  EXPECT_EQ(out[0].Data2, 0) << "the keyboard's own release carries velocity 0";
}

// The three chord notes share position 0, so the preview sounds them together with no timing
// offset between them.
TEST_F(ChordSetup, CtrlClickOnTheSelectedTriggerPreviewsItsChordAndSelectsItAgain) {
  SetChord(0, 0, {{0, 0}, {4, 0}, {7, 0}});
  Open();
  Play();
  Host.TakeAutomation();
  PressKey(Triggers(), 0);
  auto out = Play();
  std::vector<int> notes;
  for (const auto& e : out)
    if (IsNoteOn(e))
      notes.push_back(e.Data1);
  // Trigger key 0 plays as trigger note 48. Offsets 0, 4 and 7 added to it give 48, 52 and 55.
  EXPECT_EQ(notes, (std::vector<int>{48, 52, 55})) << "the chord of trigger note 48";
  E().HandleMouseUp(KeyPoint(Triggers(), 0), TMouseButton::Left, TShiftKey::Ctrl);
  EXPECT_TRUE(Sounding(Play()).empty());
  EXPECT_TRUE(Triggers().IsPinned(0));
  EXPECT_EQ(Selected(), 0);
  EXPECT_FALSE(Host.TakeAutomation().empty()) << "the key's pin event selected it again";
}

TEST_F(ChordSetup, TriggerKeysLightForMidiAtTheNextIdleAndRefuseMousePressesMeanwhile) {
  SetChord(4, 4, {{4, 0}});
  Open();
  // 64 and 76 are both E (pitch class 4), so they light the single trigger key 4 and count once in
  // HighlightedNotes.
  Host.Block(kBlockFrames, {NoteOn(0, 64, 100), NoteOn(0, 76, 100)}); // E twice: one key
  EXPECT_FALSE(Triggers().IsPressed(4)) << "lit at the editor's idle, not on the audio thread";
  Idle();
  EXPECT_TRUE(Triggers().IsPressed(4));
  EXPECT_TRUE(Triggers().Key(4).Has(TGuiKeyFlag::Down));
  EXPECT_EQ(E().HighlightedNotes.Count(), 1);
  Play();

  // While lit: Ctrl+clicks on either keyboard and "Preview Chord" sound nothing.
  PressKey(Triggers(), 2);
  E().HandleMouseUp(KeyPoint(Triggers(), 2), TMouseButton::Left, TShiftKey::Ctrl);
  PressKey(Chord(), 24);
  E().HandleMouseUp(KeyPoint(Chord(), 24), TMouseButton::Left, TShiftKey::Ctrl);
  Click(E(), *E().prevPreviewChord);
  EXPECT_TRUE(Play().empty());
  EXPECT_FALSE(Triggers().IsPressed(2));

  // Releasing 76 unlights key 4 though 64 is still held: the light follows the first release of
  // the pitch class. Presses stay refused until 64 is released as well.
  Host.Block(kBlockFrames, {NoteOff(0, 76)}); // the first release of the pitch class unlights
  Idle();
  EXPECT_FALSE(Triggers().IsPressed(4));
  EXPECT_EQ(E().HighlightedNotes.Count(), 0);
  Host.Block(kBlockFrames, {NoteOff(0, 64)});
  Idle();
  Host.TakeOutput();
  PressKey(Chord(), 24);
  EXPECT_EQ(Play().size(), 1u) << "presses work again";
  E().HandleMouseUp(KeyPoint(Chord(), 24), TMouseButton::Left, TShiftKey::Ctrl);
}

TEST_F(ChordSetup, PreviewChordPlaysTheSelectedTriggerThroughTheEngine) {
  SetChord(2, 2, {{2, 0}, {5, 1}, {9, 2}});
  // Note2 Start is in milliseconds. The note at position 1 of the chord starts that much later, as
  // the timing checks below show.
  Core->SetParameterByName("Note2 Start", 10); // ms: the engine's timing applies
  Open();
  ClickKey(Triggers(), 2);
  Play();
  E().HandleMouseMove(CentreOf(*E().prevPreviewChord));
  E().HandleMouseDown(CentreOf(*E().prevPreviewChord), TMouseButton::Left);
  EXPECT_TRUE(E().PreviewPlaying);
  Host.Block(kBlockFrames);
  Host.Block(kBlockFrames);
  const auto out = Host.TakeOutput();
  ASSERT_EQ(out.size(), 3u);
  // Trigger 2's notes 2, 5 and 9 sound as 50, 53 and 57. Positions 0 and 2 start together, and
  // position 1 (note 53) follows 441 frames later, which is 10 ms at 44100 Hz.
  EXPECT_EQ(out[0].Data1, 50);
  EXPECT_EQ(out[1].Data1, 57);
  EXPECT_EQ(out[1].Time(), out[0].Time());
  EXPECT_EQ(out[2].Data1, 53);
  EXPECT_EQ(out[2].Time() - out[0].Time(), 441) << "Note2 starts 10 ms later";
  E().HandleMouseUp(CentreOf(*E().prevPreviewChord), TMouseButton::Left);
  EXPECT_FALSE(E().PreviewPlaying);
  auto all = out;
  const auto rest = Play();
  all.insert(all.end(), rest.begin(), rest.end());
  EXPECT_EQ(rest.size(), 3u);
  EXPECT_TRUE(Sounding(all).empty());
  // Each note-off is matched to its note-on by note number and must repeat that note-on's
  // velocity, unlike the velocity-0 release of a Ctrl-clicked key.
  for (const auto& off : rest) {
    const auto on =
        std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.Data1 == off.Data1; });
    ASSERT_NE(on, out.end());
    EXPECT_EQ(off.Data2, on->Data2) << "a scheduled chord note ends with its own velocity";
  }
}

// Whatever cuts a press short, every note the editor started gets its note-off.
TEST_F(ChordSetup, NoNoteIsLeftHangingWhenAPressIsCutShort) {
  enum class TPress { PreviewChord, TriggerKey, ChordKey };
  enum class TCut { ReleasedOutside, DialogOpens, MenuOpens, FocusLost, WindowCloses };
  for (TPress press : {TPress::PreviewChord, TPress::TriggerKey, TPress::ChordKey}) {
    for (TCut cut : {TCut::ReleasedOutside, TCut::DialogOpens, TCut::MenuOpens, TCut::FocusLost,
                     TCut::WindowCloses}) {
      // Every kind of press is crossed with every way of cutting it short: fifteen runs, each on a
      // fresh chord and a freshly opened editor.
      SCOPED_TRACE(testing::Message() << "press " << int(press) << ", cut " << int(cut));
      SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
      Open();
      Play();
      switch (press) {
      case TPress::PreviewChord:
        E().HandleMouseMove(CentreOf(*E().prevPreviewChord));
        E().HandleMouseDown(CentreOf(*E().prevPreviewChord), TMouseButton::Left);
        break;
      case TPress::TriggerKey:
        PressKey(Triggers(), 0);
        break;
      case TPress::ChordKey:
        PressKey(Chord(), 31);
        break;
      }
      auto out = Play();
      ASSERT_FALSE(Sounding(out).empty()) << "the press sounds";
      switch (cut) {
      case TCut::ReleasedOutside:
        // (900, 20) lies outside both keyboards and the preview button, so the release ends the
        // press off its control.
        E().HandleMouseMove({900, 20}, TShiftKey::Ctrl);
        E().HandleMouseUp({900, 20}, TMouseButton::Left, TShiftKey::Ctrl);
        break;
      case TCut::DialogOpens:
        // The message is queued through the core and becomes a box only at the editor's idle.
        Core->Messages->ReportMessage({"Something happened.", "Test"});
        Idle();
        ASSERT_NE(MessageBoxShown(), nullptr);
        break;
      case TCut::MenuOpens:
        E().ddmMenu.Popup(E(), {100, 100});
        break;
      case TCut::FocusLost:
        E().HandleFocusLost();
        break;
      case TCut::WindowCloses:
        Host.Dispatch(vst::effEditClose);
        break;
      }
      const auto rest = Play();
      out.insert(out.end(), rest.begin(), rest.end());
      EXPECT_TRUE(Sounding(out).empty());
      if (cut != TCut::WindowCloses) {
        // The real release, when it comes, sends nothing more and the page is usable again.
        E().HandleMouseUp({900, 20}, TMouseButton::Left);
        EXPECT_TRUE(Play().empty());
        EXPECT_FALSE(E().PreviewPlaying);
        // MouseKey -1 means no key is held by the mouse, so the next press starts clean.
        EXPECT_EQ(E().MouseKey, -1);
        EXPECT_TRUE(Triggers().PressedKeys().Count() == 0 && Chord().PressedKeys().Count() == 0);
      }
      // Every run ends with the editor closed, so the next Open builds the page anew.
      Host.Dispatch(vst::effEditClose);
    }
  }
}

TEST_F(ChordSetup, RefreshAtShowInitAndPresetLoad) {
  // Trigger 3 (D#) with offsets 3 and 10, which sit on chord keys 27 and 34.
  SetChord(3, 3, {{3, 0}, {10, 1}});
  {
    auto edit = Core->EditSetup();
    edit.Setup().Triggers.SelectedIndex = 3;
    // The timing page is chosen in the setup before saving, yet the saved preset keeps no page
    // choice, as the load later shows.
    edit.Setup().ShowTimingVelocity = true;
  }
  SavePresetFile("Eb"); // stored without the page choice
  Open();
  EXPECT_TRUE(E().panTimingVelocity->Visible());
  EXPECT_TRUE(E().btnTimingVelocityPanel->Down());
  EXPECT_TRUE(Triggers().IsPinned(3));
  EXPECT_EQ(PinnedChordKeys(), (std::vector<int>{27, 34}));

  ASSERT_TRUE(Choose("Init"));
  // Init resets the setup: the chord setup page shows, trigger 0 is selected and no chord key is
  // pinned.
  ASSERT_TRUE(Answer(TMsgDlgBtn::Yes));
  EXPECT_TRUE(E().panChordSetup->Visible());
  EXPECT_TRUE(Triggers().IsPinned(0));
  EXPECT_FALSE(Triggers().IsPinned(3));
  EXPECT_TRUE(PinnedChordKeys().empty());

  ASSERT_TRUE(Choose("Load Preset"));
  // Enter loads the browser's current preset, "Eb", the only one saved. Trigger 3 and its keys
  // come back, and the page stays on chord setup.
  Key(E(), TKey::Enter);
  EXPECT_TRUE(Triggers().IsPinned(3));
  EXPECT_EQ(PinnedChordKeys(), (std::vector<int>{27, 34}));
  EXPECT_TRUE(E().panChordSetup->Visible());
}

} // namespace
} // namespace krelto
