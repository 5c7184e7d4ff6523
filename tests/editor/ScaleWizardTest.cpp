// The scale wizard in the real window: choosing a template, a tonic and Easy Mode, Apply with its
// messages and confirmation, and the wizard following the setup.
#include "support/ChordEditorFixture.h"

#include "controls/QvlGuiPanel.h"
#include "ui/Label.h"
#include "ui/TextMetrics.h"

namespace krelto {
namespace {

using namespace test;

using ScaleWizard = TChordEditorFixture;

constexpr int32_t n = kUnassignedRoot;

TEST_F(ScaleWizard, AFreshSetupShowsScaleOnlyMajorOnC) {
  Open();
  TfrmEditor& e = Editor();
  EXPECT_EQ(e.panWizard->Parent(), e.panChordSetup);
  EXPECT_EQ(e.panWizard->Bounds(), (TRect{448, 0, 223, 183}));
  EXPECT_EQ(e.lblScaleTemplate->Caption(), "Scale/Chord Template");
  EXPECT_EQ(e.lblTonic->Caption(), "Tonic");
  EXPECT_EQ(e.lblEasyMode->Caption(), "Easy Mode");
  EXPECT_EQ(e.btnApply->Caption(), "Apply");
  EXPECT_EQ(e.btnScaleTemplate->MenuIndex, 28);
  EXPECT_EQ(e.btnScaleTemplate->Caption(), "Scale Only: Major");
  EXPECT_EQ(e.btnTonic->MenuIndex, 0);
  EXPECT_EQ(e.btnTonic->Caption(), "C");
  EXPECT_TRUE(e.chkEasyMode->Checked());

  // The menus mark the choice when they open.
  Click(e, *e.btnScaleTemplate);
  // Item 10 of the template menu is the "Scale Only" group and its item 1 is its Major. The
  // top-level Major at item 0 stays unchecked, so the mark follows the chosen line and not the
  // name, which both lines share.
  EXPECT_TRUE(e.ddmScaleTemplate.Items()[10].Checked) << "Scale Only";
  EXPECT_TRUE(e.ddmScaleTemplate.Items()[10][1].Checked) << "its Major";
  EXPECT_FALSE(e.ddmScaleTemplate.Items()[0].Checked) << "the other Major";
  Key(e, TKey::Escape);
  Click(e, *e.btnTonic);
  EXPECT_TRUE(e.ddmTonic_C->Checked);
  EXPECT_FALSE(e.ddmTonic_D->Checked);
  Key(e, TKey::Escape);
}

// In each case, Template is a menu path with "/" between group and entry, as ChooseTemplate takes
// it. Roots and ChordIDs hold the expected value for every trigger in order, with n and "" where
// the template leaves a trigger empty. Chords checks only the listed triggers, each note given as
// a pair of note and note position.
struct TApplyCase {
  const char* Template;
  const char* Tonic;
  bool EasyMode;
  std::vector<int32_t> Roots;
  std::vector<std::string> ChordIDs;
  std::vector<std::pair<int32_t, TNotes>> Chords; // some triggers' notes
};

// gtest prints each parameter through this function, so a failing case reads, for example, "Major
// on D, Easy Mode".
void PrintTo(const TApplyCase& c, std::ostream* os) {
  *os << c.Template << " on " << c.Tonic << (c.EasyMode ? ", Easy Mode" : "");
}

class ScaleWizardApply : public ScaleWizard, public ::testing::WithParamInterface<TApplyCase> {};

TEST_P(ScaleWizardApply, PlacesTheTemplateOnTheTriggers) {
  const TApplyCase& c = GetParam();
  Open();
  TfrmEditor& e = Editor();
  {
    auto edit = Core->EditSetup();
    // Selecting trigger 6 gives weight to the later check that Apply leaves trigger 0 selected.
    edit.Setup().Triggers.SelectedIndex = 6;
    edit.Setup().Triggers[6].RootNote = 6; // a black key the templates may leave empty
  }
  Idle(); // the editor hears of it at its next idle
  ASSERT_TRUE(ChooseTemplate(c.Template));
  ASSERT_TRUE(ChooseTonic(c.Tonic));
  SetEasyMode(c.EasyMode);
  // Choosing a template, a tonic and Easy Mode only sets the wizard's buttons; the triggers keep
  // their roots until Apply is confirmed.
  EXPECT_EQ(Roots()[6], 6) << "nothing changes before Apply";
  // Draining the automation recorded so far lets the later check see only what Apply sent.
  Host.TakeAutomation();
  Click(e, *e.btnApply);
  ASSERT_NE(MessageBoxShown(), nullptr);
  EXPECT_EQ(MessageBoxShown()->Kind(), TMsgDlgType::Confirmation);
  ASSERT_TRUE(Answer(TMsgDlgBtn::Yes));

  EXPECT_EQ(Roots(), c.Roots);
  std::vector<std::string> ids;
  // The chord ID of every trigger is collected, empty ones included, so the whole row is compared
  // in one go.
  for (int32_t k = 0; k < kTriggerCount; ++k)
    ids.push_back(ChordID(k));
  EXPECT_EQ(ids, c.ChordIDs);
  for (const auto& [trigger, notes] : c.Chords)
    EXPECT_EQ(Notes(trigger), notes) << "trigger " << trigger;
  EXPECT_FALSE(Host.TakeAutomation().empty()) << "the host hears of the change";
  // With trigger 0 selected after Apply, the pinned trigger keys are that trigger alone and the
  // pinned offsets are those SortedOffsets gives for it.
  EXPECT_EQ(PinnedTriggerKeys(), std::vector<int>{0}) << "trigger C is the selected one";
  EXPECT_EQ(PinnedOffsets(), SortedOffsets(0));
  // Every assigned trigger key shows its root's name and its chord ID.
  auto texts = KeyTexts(*e.MidiKeysTrigger);
  // Builds what each trigger key should show. A trigger without a root shows nothing. Otherwise it
  // shows the chord ID when there is one, then the root's note name. In D major, trigger 0 shows
  // {"Maj", NoteName(2)}, while the kNoIDs cases show the note name alone.
  for (int32_t k = 0; k < kTriggerCount; ++k) {
    std::vector<std::string> shown;
    if (c.Roots[size_t(k)] != n) {
      if (!c.ChordIDs[size_t(k)].empty())
        shown.push_back(c.ChordIDs[size_t(k)]);
      shown.emplace_back(NoteName(c.Roots[size_t(k)]));
    }
    EXPECT_EQ(texts[k], shown) << "trigger key " << k;
  }
  // The choice that was applied is stored in the setup: the menu index, the name GetField takes
  // from that line of ScaleTemplateList, the tonic and Easy Mode.
  auto edit = Core->EditSetup();
  const TKreltoSetup& s = edit.Setup();
  EXPECT_EQ(s.Triggers.SelectedIndex, 0);
  EXPECT_EQ(s.ScaleTemplateIndex, e.btnScaleTemplate->MenuIndex);
  EXPECT_EQ(s.ScaleTemplateName,
            GetField(e.ScaleTemplateList[size_t(s.ScaleTemplateIndex)], 1, ";", true));
  EXPECT_EQ(NoteName(s.Tonic), c.Tonic);
  EXPECT_EQ(s.EasyMode, c.EasyMode);
}

// There is one empty chord ID per trigger, for templates that place roots only.
const std::vector<std::string> kNoIDs(kTriggerCount);

// In Major on D, trigger 0 gets root 2 with notes 2, 6 and 9 on positions 0 to 2 (root, +4, +7 for
// "Maj"). Trigger 11 gets root 1 with 1, 4 and 7 (+3, +6 for "Dim"). Notes may pass 12, as in
// trigger 4's 6, 9 and 13. In the Sevenths and Ninths variations each black key repeats the root
// of the white key below it with a larger chord. Chromatic on D fills all twelve triggers from 2,
// wrapping to 0 and 1. Without Easy Mode, Major Pentatonic puts each root on the trigger of the
// same number.
INSTANTIATE_TEST_SUITE_P(
    Templates, ScaleWizardApply,
    ::testing::Values(
        // The white keys climb the D major scale with its triads.
        TApplyCase{"Major",
                   "D",
                   true,
                   {2, n, 4, n, 6, 7, n, 9, n, 11, n, 1},
                   {"Maj", "", "Min", "", "Min", "Maj", "", "Maj", "", "Min", "", "Dim"},
                   {{0, {{2, 0}, {6, 1}, {9, 2}}},
                    {2, {{4, 0}, {7, 1}, {11, 2}}},
                    {4, {{6, 0}, {9, 1}, {13, 2}}},
                    {5, {{7, 0}, {11, 1}, {14, 2}}},
                    {7, {{9, 0}, {13, 1}, {16, 2}}},
                    {9, {{11, 0}, {14, 1}, {18, 2}}},
                    {11, {{1, 0}, {4, 1}, {7, 2}}},
                    {1, {}}}},
        TApplyCase{
            "Variations/Major - Sevenths",
            "D",
            true,
            {2, 2, 4, 4, 6, 7, 7, 9, 9, 11, 11, 1},
            {"Maj", "Maj7", "Min", "Min7", "Min", "Maj", "Maj7", "Maj", "Dom7", "Min", "Min7",
             "Dim"},
            {{1, {{2, 0}, {6, 1}, {9, 2}, {13, 3}}}, {8, {{9, 0}, {13, 1}, {16, 2}, {19, 3}}}}},
        TApplyCase{"Scale Only/Chromatic",
                   "D",
                   true,
                   {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1},
                   kNoIDs,
                   {{0, {}}, {11, {}}}},
        TApplyCase{
            "Scale Only/Bebop Major", "C", true, {0, 2, 4, n, 5, 7, n, 8, n, 9, n, 11}, kNoIDs, {}},
        TApplyCase{"Major Pentatonic",
                   "C",
                   false,
                   {0, n, 2, n, 4, n, n, 7, n, 9, n, n},
                   {"Maj", "", "Sus4", "", "Min#5", "", "", "Sus4", "", "Min7", "", ""},
                   {{9, {{9, 0}, {12, 1}, {16, 2}, {19, 3}}}}},
        // Five-note chords on the black keys take all five note positions.
        TApplyCase{"Variations/Major - Ninths",
                   "C",
                   true,
                   {0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11},
                   {"Maj", "Maj9", "Min", "Min9", "Min", "Maj", "Maj9", "Maj", "Dom9", "Min",
                    "Min9", "Dim"},
                   {{1, {{0, 0}, {4, 1}, {7, 2}, {11, 3}, {14, 4}}},
                    {3, {{2, 0}, {5, 1}, {9, 2}, {12, 3}, {16, 4}}},
                    {6, {{5, 0}, {9, 1}, {12, 2}, {16, 3}, {19, 4}}},
                    {8, {{7, 0}, {11, 1}, {14, 2}, {17, 3}, {21, 4}}},
                    {10, {{9, 0}, {12, 1}, {16, 2}, {19, 3}, {23, 4}}}}}));

// The confirmation quotes the template caption and the tonic, separated by blank CRLF lines. It
// appends "Easy Mode" only while the box is checked.
TEST_F(ScaleWizard, TheConfirmationNamesTheChoice) {
  Open();
  TfrmEditor& e = Editor();
  ASSERT_TRUE(ChooseTemplate("Variations/Minor - Sevenths"));
  ASSERT_TRUE(ChooseTonic("F#"));
  EXPECT_EQ(e.btnScaleTemplate->Caption(), "Variations: Minor - Sevenths");
  EXPECT_EQ(e.btnTonic->Caption(), "F#");
  Click(e, *e.btnApply);
  ASSERT_NE(MessageBoxShown(), nullptr);
  EXPECT_EQ(MessageBoxShown()->Caption(), "Apply");
  EXPECT_EQ(MessageBoxShown()->Text(),
            "Scale template: \"Variations: Minor - Sevenths\"\r\n\r\nTonic: \"F#\"\r\n\r\n"
            "\"Easy Mode\"");
  ASSERT_TRUE(Answer(TMsgDlgBtn::No));

  // The tonic stays F#, because answering No left the wizard's choices as they were.
  ASSERT_TRUE(ChooseTemplate("Harmonized/Major - Thirds"));
  Click(e, *e.lblEasyMode); // the words toggle the box too
  EXPECT_FALSE(e.chkEasyMode->Checked());
  Click(e, *e.btnApply);
  ASSERT_NE(MessageBoxShown(), nullptr);
  EXPECT_EQ(MessageBoxShown()->Text(),
            "Scale template: \"Harmonized: Major - Thirds\"\r\n\r\nTonic: \"F#\"");
  ASSERT_TRUE(Answer(TMsgDlgBtn::No));
}

// Trigger 1's root and the chord ID "Keep" act as a marker that must survive every way of leaving
// the box.
TEST_F(ScaleWizard, RefusedOrCancelledApplyChangesNothing) {
  Open();
  TfrmEditor& e = Editor();
  {
    auto edit = Core->EditSetup();
    edit.Setup().Triggers[1].RootNote = 1;
    edit.Setup().Triggers[1].SetChordID("Keep");
  }
  Idle(); // the editor hears of it at its next idle
  const std::vector<int32_t> roots = Roots();
  struct TCase {
    const char* What;
    std::function<void()> Finish; // how the user leaves the box
    // (no comment)
    std::string Message;          // empty: the confirmation
  };
  // A Variations template with Easy Mode off gets an information box instead of the confirmation.
  // The other three cases leave the confirmation in different ways.
  const TCase cases[] = {
      {"variations without Easy Mode", [&] { ASSERT_TRUE(Answer(TMsgDlgBtn::OK)); },
       "Chord variations can only be applied when Easy Mode is selected."},
      {"No", [&] { ASSERT_TRUE(Answer(TMsgDlgBtn::No)); }, ""},
      {"Escape", [&] { Key(e, TKey::Escape); }, ""},
      {"the close box",
       [&] {
         // Clicks the middle of the box's close box, converted from the box's client coordinates
         // to the form's.
         const TRect box = MessageBoxShown()->CloseBoxRect();
         ClickAt(e, MessageBoxShown()->ClientToForm(
                        {box.Left + box.Width / 2, box.Top + box.Height / 2}));
       },
       ""},
  };
  // Each case chooses its template again; Easy Mode is unchecked only for the Variations case.
  // Afterwards the setup still has no template (name "", index -1) and Easy Mode stays true even
  // where the box was unchecked, so the wizard reaches the setup only through a confirmed Apply.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const bool variations = !c.Message.empty();
    ASSERT_TRUE(ChooseTemplate(variations ? "Variations/Major - Suspended" : "Minor"));
    SetEasyMode(!variations);
    Host.TakeAutomation();
    Click(e, *e.btnApply);
    TMessageDialog* box = MessageBoxShown();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Caption(), "Apply");
    if (variations) {
      EXPECT_EQ(box->Text(), c.Message);
      EXPECT_EQ(box->Kind(), TMsgDlgType::Information);
    }
    c.Finish();
    // Runs what was posted to the form before checking that the box has gone and nothing changed.
    e.RunPosted();
    EXPECT_EQ(MessageBoxShown(), nullptr);
    EXPECT_EQ(Roots(), roots);
    EXPECT_EQ(ChordID(1), "Keep");
    EXPECT_TRUE(Host.TakeAutomation().empty());
    auto edit = Core->EditSetup();
    EXPECT_EQ(edit.Setup().ScaleTemplateName, "");
    EXPECT_EQ(edit.Setup().ScaleTemplateIndex, -1);
    EXPECT_TRUE(edit.Setup().EasyMode);
  }
}

// The stored index is kept when its line carries the stored name, as both Minor rows show.
// Otherwise the first line of that name is used, and the "minor" row shows that this match ignores
// case. A name found nowhere falls back to the first "Major".
TEST_F(ScaleWizard, TheWizardFollowsTheSetupWhenTheWindowOpens) {
  struct TCase {
    std::string Name;
    int32_t Index;
    int32_t Tonic;
    bool EasyMode;
    int32_t MenuIndex;
    std::string Caption;
  };
  const TCase cases[] = {
      {"Minor", 29, 9, false, 29, "Scale Only: Minor"},
      {"Minor", 1, 9, true, 1, "Minor"},
      {"minor", 40, 3, true, 1, "Minor"}, // the index names another line: the first by name
      {"Gone", 5, 2, true, 0, "Major"},   // no longer in the file: the first "Major"
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name + " " + std::to_string(c.Index));
    {
      auto edit = Core->EditSetup();
      edit.Setup().ScaleTemplateName = c.Name;
      edit.Setup().ScaleTemplateIndex = c.Index;
      edit.Setup().Tonic = c.Tonic;
      edit.Setup().EasyMode = c.EasyMode;
    }
    Open();
    TfrmEditor& e = Editor();
    EXPECT_EQ(e.btnScaleTemplate->MenuIndex, c.MenuIndex);
    EXPECT_EQ(e.btnScaleTemplate->Caption(), c.Caption);
    EXPECT_EQ(e.btnTonic->MenuIndex, c.Tonic);
    EXPECT_EQ(e.btnTonic->Caption(), NoteName(c.Tonic));
    EXPECT_EQ(e.chkEasyMode->Checked(), c.EasyMode);
    // Closing the editor makes the next Open read the changed setup afresh.
    Host.Dispatch(vst::effEditClose);
  }

  // A library without any "Major" falls back to its first line; Init resets the wizard.
  WriteFile(DataFile(kScaleTemplatesFileName), ">Mine\r\nDorian;0;2;3;5;7;9;10\r\n");
  Open();
  EXPECT_EQ(Editor().btnScaleTemplate->MenuIndex, 0);
  ASSERT_TRUE(ChooseTemplate("Mine/Dorian"));
  EXPECT_EQ(Editor().btnScaleTemplate->Caption(), "Mine: Dorian");
  ASSERT_TRUE(Choose("Init"));
  ASSERT_TRUE(Answer(TMsgDlgBtn::Yes));
  EXPECT_EQ(Editor().btnScaleTemplate->MenuIndex, 0) << "no Major in this library";
  EXPECT_EQ(Editor().btnTonic->Caption(), "C");
}

// Checks each entry line of the default library, skipping group lines. Every caption must fit the
// button's width less its arrow without the cut marker.
TEST_F(ScaleWizard, EveryDefaultTemplateCaptionFitsItsButtonAndLongOnesAreCut) {
  Open();
  TfrmEditor& e = Editor();
  const int room = e.btnScaleTemplate->Width() - TSpeedButton::kArrowWidth;
  for (size_t i = 0; i < e.ScaleTemplateList.size(); ++i) {
    if (LibraryLineKind(e.ScaleTemplateList[i]) != TLibraryLineKind::Entry)
      continue;
    // Setting MenuIndex directly and refreshing the caption reaches every line without going
    // through the menu.
    e.btnScaleTemplate->MenuIndex = static_cast<int>(i);
    e.UpdateScaleTemplateCaption();
    const std::string& caption = e.btnScaleTemplate->Caption();
    EXPECT_EQ(caption.find("\xE2\x80\xA6"), std::string::npos) << caption << " is cut";
    EXPECT_LE(GetTextWidth(e.btnScaleTemplate->Font(), caption), room) << caption;
  }
  Host.Dispatch(vst::effEditClose);

  WriteFile(DataFile(kScaleTemplatesFileName),
            ">Group\r\nA name far too long for the button it is shown on;0\r\n");
  Open();
  EXPECT_EQ(Editor().btnScaleTemplate->Caption(), ">Group") << "no Major: the first line";
  ASSERT_TRUE(ChooseTemplate("Group/A name far too long for the button it is shown on"));
  const std::string& caption = Editor().btnScaleTemplate->Caption();
  // A caption too long for the button keeps its start and ends with the cut marker, and it still
  // fits the same room.
  EXPECT_TRUE(caption.starts_with("Group: A name far")) << caption;
  EXPECT_TRUE(caption.ends_with("\xE2\x80\xA6")) << caption;
  EXPECT_LE(GetTextWidth(Editor().btnScaleTemplate->Font(), caption), room);
}

TEST_F(ScaleWizard, ATemplateMenuTallerThanTheWindowScrollsToEveryItem) {
  Open();
  TfrmEditor& e = Editor();
  Click(e, *e.btnScaleTemplate);
  ASSERT_TRUE(ChooseMenuPathByKeys(e, e.ddmScaleTemplate.Items(), "Scale Only/Whole Tone"));
  EXPECT_EQ(e.btnScaleTemplate->MenuIndex, 51);
  EXPECT_EQ(e.btnScaleTemplate->Caption(), "Scale Only: Whole Tone");

  Click(e, *e.btnScaleTemplate);
  // The point is half a row into item 10: 3 px inset, 8 rows of 22, 2 separators of 7, plus 11,
  // which gives 204 px below the top. That item is "Scale Only", and hovering it opens its
  // submenu.
  e.HandleMouseMove(
      {e.Overlays()[0]->Left() + 20, e.Overlays()[0]->Top() + 3 + 8 * 22 + 2 * 7 + 11});
  ASSERT_EQ(e.Overlays().size(), 2u) << "Scale Only opened beside its item";
  // The submenu is kept within the window, top at 0 or below and no taller than the window, so it
  // must scroll to show every item.
  EXPECT_LE(e.Overlays()[1]->Height(), e.Height());
  EXPECT_GE(e.Overlays()[1]->Top(), 0);
  // The first Escape closes the submenu and the second closes the menu.
  Key(e, TKey::Escape);
  Key(e, TKey::Escape);
}

} // namespace
} // namespace krelto
