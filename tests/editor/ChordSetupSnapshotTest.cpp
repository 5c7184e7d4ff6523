// Pictures of the chord setup page for people to look at, in every skin: triggers with roots and
// chord IDs, the selected trigger's chord pinned with its positions, a trigger key lit by MIDI and
// a chord key held with Ctrl (written under snapshots/).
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
  Module->SetStyle(style);
  // C major's triads on the white keys, with their names; the black keys stay empty.
  const int roots[] = {0, 2, 4, 5, 7, 9, 11};
  const char* ids[] = {"C", "Dm", "Em", "F", "G", "Am", "B\u00B0"};
  for (int i = 0; i < 7; ++i) {
    const int third = i == 1 || i == 2 || i == 5 || i == 6 ? 3 : 4;
    const int fifth = i == 6 ? 6 : 7;
    SetChord(roots[i], roots[i],
             {{roots[i] - 12, 4}, {roots[i], 0}, {roots[i] + third, 1}, {roots[i] + fifth, 2},
              {roots[i] + 12, 3}},
             ids[i]);
  }
  {
    auto edit = Module->EditSetup();
    edit.Setup().Triggers.SelectedIndex = 9;
  }
  Open();
  ASSERT_EQ(std::string(ActiveStyle().Name), SkinName(style).StyleName);
  Host.Block(kBlockFrames, {NoteOn(0, 64, 100)}); // E lit by MIDI
  Idle();
  SaveSnapshot(E(), "chord_setup_" + FileTag(style));
  const auto texts = KeyTexts(Chord());
  EXPECT_EQ(texts.size(), 5u) << "every pinned key carries its name and position";
}

INSTANTIATE_TEST_SUITE_P(AllSkins, ChordSetupSnapshots, ::testing::Range(0, 5));

} // namespace
} // namespace krelto
