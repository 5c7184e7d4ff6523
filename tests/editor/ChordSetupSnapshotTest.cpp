// Pictures of the chord setup page for people to look at, in every skin: a scale template applied
// (roots and chord IDs on the trigger keys), the selected trigger's chord pinned with its
// positions, a trigger key lit by MIDI and a chord key held with Ctrl (written under snapshots/).
#include "support/ChordSetupTestUtil.h"
#include "support/Snapshot.h"

#include <cctype>

namespace krelto {
namespace {

using namespace test;
using testhost::NoteOn;

class ChordSetupSnapshots : public TChordSetupFixture, public ::testing::WithParamInterface<int> {};

std::string FileTag(int style) {
  std::string tag(SkinName(style).StyleName);
  for (char& c : tag)
    c = c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
  return tag;
}

TEST_P(ChordSetupSnapshots, ChordSetupPage) {
  const int style = GetParam();
  Core->SetStyle(style);
  Open();
  ASSERT_EQ(std::string(ActiveStyle().Name), SkinName(style).StyleName);
  // "Major - Sevenths" on C in Easy Mode applied (variations on the black keys), trigger A
  // selected, E held on the MIDI input and a chord key held with Ctrl.
  Click(E(), *E().btnScaleTemplate);
  ASSERT_TRUE(ClickMenuPath(E(), E().ddmScaleTemplate.Items(), "Variations/Major - Sevenths"));
  Click(E(), *E().btnApply);
  ASSERT_TRUE(Answer(TMsgDlgBtn::Yes));
  ClickKey(Triggers(), 9);
  ClickKey(Chord(), 30); // a black key too, with its name and position
  PressKey(Chord(), 26); // before the MIDI input lights a key: presses wait while one is lit
  Host.Block(kBlockFrames, {NoteOn(0, 64, 100)});
  Idle();
  SaveSnapshot(E(), "chord_setup_" + FileTag(style));
  EXPECT_GE(KeyTexts(Chord()).size(), 4u) << "every pinned key carries its name and position";
  EXPECT_EQ(KeyTexts(Triggers()).size(), 12u) << "every trigger key has a root now";
  E().HandleMouseUp(KeyPoint(Chord(), 26), TMouseButton::Left, TShiftKey::Ctrl);
}

// Tab reaches the browser's buttons: the one with the focus shows it.
TEST_P(ChordSetupSnapshots, PresetBrowserWithTheFocusOnOK) {
  Core->SetStyle(GetParam());
  for (const char* name : {"Ambient Pad", "Dark Strings"})
    SavePresetFile(name);
  Open();
  ASSERT_TRUE(Choose("Load Preset"));
  Key(E(), TKey::Tab);
  SaveSnapshot(E(), "presets_focus_ok_" + FileTag(GetParam()));
  Key(E(), TKey::Escape);
}

INSTANTIATE_TEST_SUITE_P(AllSkins, ChordSetupSnapshots, ::testing::Range(0, 5));

} // namespace
} // namespace krelto
