// Pictures of the timing and velocity page and of the octave column, in every skin, for people to
// look at (snapshots/timing_panel_<skin>.png, snapshots/octave_column_<skin>.png): values, random
// bands, both dial strips, a checked box, a negative transposition and a highlighted learn input.
#include "support/EditorTestUtil.h"

#include "controls/QvlCheckBox.h"
#include "controls/QvlGuiStitchedDial.h"
#include "controls/QvlNumericInput.h"
#include "controls/QvlSlider.h"
#include "support/LowestOctaveGuard.h"
#include "support/SkinGuard.h"
#include "support/Snapshot.h"

namespace krelto {
namespace {

using namespace test;

class PageSnapshots : public TEditorFixture, public ::testing::WithParamInterface<int> {};

TEST_P(PageSnapshots, TimingPanelAndOctaveColumn) {
  const int style = GetParam();
  TLowestOctaveGuard octave(-2);
  Core->SetStyle(style);
  // A spread of values: short and long delays, full random bands, both ends of the dials.
  const float starts[] = {0, 120, 250, 600, 1000};
  const float startRandoms[] = {0, 80, 750, 400, 0};
  const float ends[] = {40, 0, 500, 975, 300};
  const float endRandoms[] = {960, 0, 0, 25, 700};
  const float scales[] = {-100, -20, 0, 50, 100};
  const float randoms[] = {0, 30, 80, 200, 100};
  for (int p = 0; p < kNotePositionCount; ++p) {
    Core->SetParameterByName(ParameterName(p, pkStart), starts[p]);
    Core->SetParameterByName(ParameterName(p, pkStartRandom), startRandoms[p]);
    Core->SetParameterByName(ParameterName(p, pkEnd), ends[p]);
    Core->SetParameterByName(ParameterName(p, pkEndRandom), endRandoms[p]);
    Core->SetParameterByName(ParameterName(p, pkVelocityScale), scales[p]);
    Core->SetParameterByName(ParameterName(p, pkVelocityRandom), randoms[p]);
  }
  Core->NoteSetup().SameRandomVelocity = true;
  {
    auto edit = Core->EditSetup();
    edit.Setup().TransposeOctave = 2;
    edit.Setup().TransposeOctaveAbove = -1;
    edit.Setup().OctaveRangeFrom = 3;
    edit.Setup().FollowTriggerNotes = false;
  }
  Open();
  TfrmEditor& e = Editor();
  const std::string tag = SkinFileName(style);

  // The column first, with the from-input waiting for a learned octave.
  e.LearnOctaveClick(*e.inputOctaveRangeFrom);
  SaveSnapshot(e, "octave_column_" + tag);
  EXPECT_TRUE(e.inputOctaveRangeFrom->Highlight());
  EXPECT_EQ(e.inputOctaveRangeTo->Text(), "8");
  EXPECT_EQ(e.inputTransposeOctaveAbove->Text(), "\u22121");
  e.CancelLearn();

  Click(e, *e.btnTimingVelocityPanel);
  ASSERT_TRUE(e.panTimingVelocity->IsShowing());
  e.ShowInfo("Velocity Scale: +50% <=> +100%");
  SaveSnapshot(e, "timing_panel_" + tag);
  EXPECT_EQ(e.sliderNoteStart[1]->Text(), "120 ms <=> 200 ms");
  EXPECT_EQ(e.sliderNoteEnd[0]->Text(), "40 ms <=> 1000 ms");
  EXPECT_EQ(e.dialVelocityScale[2]->FrameIndex(), 50);
  EXPECT_TRUE(e.chkSameRandomVelocity->Checked());

  // The delay menu scrolled to its end, its "Random" submenu open beside it.
  Click(e, *e.sliderNoteEnd[2], TMouseButton::Right);
  Key(e, TKey::End);
  Key(e, TKey::Right);
  Key(e, TKey::Down);
  SaveSnapshot(e, "timing_menu_" + tag);
  Key(e, TKey::Escape);
  Key(e, TKey::Escape);
  EXPECT_EQ(e.TopOverlay(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllSkins, PageSnapshots, ::testing::Range(0, kStyleCount));

} // namespace
} // namespace krelto
