// Pictures of the chord editor's template parts for people to look at, in every skin: the scale
// wizard with its template menu scrolled into "Scale Only", the tonic menu, the Apply
// confirmation, and the chord menu with its suggestions (written under snapshots/).
#include "support/ChordEditorFixture.h"
#include "support/Snapshot.h"

#include <cctype>

namespace krelto {
namespace {

using namespace test;

class TemplateSnapshots : public TChordEditorFixture, public ::testing::WithParamInterface<int> {};

std::string FileTag(int style) {
  std::string tag(SkinName(style).StyleName);
  for (char& c : tag)
    c = c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
  return tag;
}

TEST_P(TemplateSnapshots, WizardMenusConfirmationAndSuggestions) {
  const int style = GetParam();
  Module->SetStyle(style);
  Open();
  TfrmEditor& e = Editor();
  ASSERT_EQ(std::string(ActiveStyle().Name), SkinName(style).StyleName);
  const std::string tag = FileTag(style);

  // The template menu, "Scale Only" open and scrolled to its end by the keyboard.
  Click(e, *e.btnScaleTemplate);
  Key(e, TKey::End);
  Key(e, TKey::Right);
  Key(e, TKey::End);
  ASSERT_EQ(e.Overlays().size(), 2u);
  SaveSnapshot(e, "template_menu_" + tag);
  Key(e, TKey::Escape);
  Key(e, TKey::Escape);
  e.RunPosted();

  Click(e, *e.btnTonic);
  Key(e, TKey::Down);
  Key(e, TKey::Down);
  SaveSnapshot(e, "template_tonic_" + tag);
  Key(e, TKey::Escape);
  e.RunPosted();

  ASSERT_TRUE(ChooseTemplate("Variations/Major - Suspended"));
  ASSERT_TRUE(ChooseTonic("A#"));
  Click(e, *e.btnApply);
  ASSERT_NE(MessageBoxShown(), nullptr);
  SaveSnapshot(e, "template_confirmation_" + tag);
  ASSERT_TRUE(Answer(TMsgDlgBtn::Yes));

  // Suggestions on the fresh scale's D, from the chord menu.
  ASSERT_TRUE(ChooseTemplate("Scale Only/Major"));
  ASSERT_TRUE(ChooseTonic("C"));
  Click(e, *e.btnApply);
  ASSERT_TRUE(Answer(TMsgDlgBtn::Yes));
  {
    auto edit = Module->EditSetup();
    edit.Setup().Triggers.SelectedIndex = 2;
  }
  OpenChordMenu();
  Key(e, TKey::Home);
  Key(e, TKey::Right);
  ASSERT_EQ(e.Overlays().size(), 2u);
  SaveSnapshot(e, "template_suggestions_" + tag);
  Key(e, TKey::Escape);
  Key(e, TKey::Escape);
  e.RunPosted();

  OpenChordMenu();
  Key(e, TKey::End);
  Key(e, TKey::Up);
  Key(e, TKey::Up);
  Key(e, TKey::Up);
  Key(e, TKey::Right);
  SaveSnapshot(e, "template_chord_menu_" + tag);
}

INSTANTIATE_TEST_SUITE_P(AllSkins, TemplateSnapshots, ::testing::Range(0, 5));

} // namespace
} // namespace krelto
