// Pictures of the editor shell for people to look at, in every skin: the main menu open, the
// preset browser, the two input dialogs and a message box (written under snapshots/).
#include "support/EditorTestUtil.h"

#include "editor/InputDlgNumeric.h"
#include "editor/PresetsForm.h"
#include "support/Snapshot.h"

namespace krelto {
namespace {

using namespace test;

class Snapshots : public TEditorFixture, public ::testing::WithParamInterface<int> {};

// The share of pixels that differ between two renderings.
double Changed(const TImage& a, const TImage& b) {
  long differing = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      differing += !(a.Pixel(x, y) == b.Pixel(x, y));
  return double(differing) / (double(a.Width()) * a.Height());
}

TEST_P(Snapshots, ShellMenuBrowserDialogsAndMessageBox) {
  const int style = GetParam();
  Core->SetStyle(style); // the module applies it when the editor opens
  for (const char* name : {"Ambient Pad", "Bright & Wide", "Dark Strings", "init", "Jazz Voicings",
                           "Power Fifths", "Soft Keys", "Velocity Layers"})
    SavePresetFile(name);
  Core->SetPresetName("Dark Strings");
  {
    auto edit = Core->EditSetup();
    edit.MidiCCList().SetMapping("Note1 Start", 74);
  }
  Open();
  TfrmEditor& e = Editor();
  ASSERT_EQ(std::string(ActiveStyle().Name), SkinName(style).StyleName);
  e.ShowInfo("Note1 Start = CC# 74");
  const std::string tag = SkinFileTag(style);
  const TImage plain = RenderForm(e);

  Click(e, *e.btnMenu);
  e.HandleMouseMove({e.Overlays()[0]->Left() + 40, e.Overlays()[0]->Top() + 3 + 2 * 22 + 7 + 11});
  SaveSnapshot(e, "editor_menu_" + tag);
  EXPECT_GT(Changed(plain, RenderForm(e)), 0.02) << "the menu shows";
  Key(e, TKey::Escape);

  Click(e, *e.btnPresets);
  SaveSnapshot(e, "editor_presets_" + tag);
  EXPECT_GT(Changed(plain, RenderForm(e)), 0.3) << "the browser covers most of the window";
  Click(e, *TopOverlayAs<TfrmPresets>(e)->btnCancel);

  ASSERT_TRUE(Choose("Save Preset"));
  SaveSnapshot(e, "editor_input_text_" + tag);
  Key(e, TKey::Escape);

  InputNumber(e, "MIDI Set CC: Note1 Start", "CC# (0-127)", 74, 0, 0, 127, {});
  SaveSnapshot(e, "editor_input_number_" + tag);
  Key(e, TKey::Escape);

  ASSERT_TRUE(Choose("Init"));
  SaveSnapshot(e, "editor_message_" + tag);
  ASSERT_TRUE(Answer(TMsgDlgBtn::No));
  EXPECT_LT(Changed(plain, RenderForm(e)), 0.01) << "every overlay is gone again";
}

INSTANTIATE_TEST_SUITE_P(AllSkins, Snapshots, ::testing::Range(0, 5));

} // namespace
} // namespace krelto
