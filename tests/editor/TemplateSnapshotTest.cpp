// Pictures of the chord editor's template parts for people to look at, in every skin: the scale
// wizard with its template menu scrolled into "Scale Only", the tonic menu, the Apply
// confirmation, and the chord menu with its suggestions (written under snapshots/).
#include "support/ChordEditorFixture.h"
#include "support/Snapshot.h"

#include <initializer_list>

namespace krelto {
namespace {

using namespace test;

class TemplateSnapshots : public TChordEditorFixture, public ::testing::WithParamInterface<int> {};

// Presses the keys in turn, lets what they set off happen, and saves the picture.
void KeysThenSnapshot(TForm& form, std::initializer_list<TKey> keys, const std::string& name) {
  for (TKey key : keys)
    Key(form, key);
  form.RunPosted();
  if (!name.empty())
    SaveSnapshot(form, name);
}

TEST_P(TemplateSnapshots, WizardMenusConfirmationAndSuggestions) {
  const int style = GetParam();
  Core->SetStyle(style);
  Open();
  TfrmEditor& e = Editor();
  ASSERT_EQ(std::string(ActiveStyle().Name), SkinName(style).StyleName);
  const std::string tag = SkinFileTag(style);

  // The template menu, "Scale Only" open and scrolled to its end by the keyboard.
  Click(e, *e.btnScaleTemplate);
  KeysThenSnapshot(e, {TKey::End, TKey::Right, TKey::End}, "template_menu_" + tag);
  EXPECT_EQ(e.Overlays().size(), 2u);
  KeysThenSnapshot(e, {TKey::Escape, TKey::Escape}, "");

  Click(e, *e.btnTonic);
  KeysThenSnapshot(e, {TKey::Down, TKey::Down}, "template_tonic_" + tag);
  KeysThenSnapshot(e, {TKey::Escape}, "");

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
    auto edit = Core->EditSetup();
    edit.Setup().Triggers.SelectedIndex = 2;
  }
  OpenChordMenu();
  KeysThenSnapshot(e, {TKey::Home, TKey::Right}, "template_suggestions_" + tag);
  EXPECT_EQ(e.Overlays().size(), 2u);
  KeysThenSnapshot(e, {TKey::Escape, TKey::Escape}, "");

  OpenChordMenu(); // "Seventh", four up from the last group
  KeysThenSnapshot(e, {TKey::End, TKey::Up, TKey::Up, TKey::Up, TKey::Right},
                   "template_chord_menu_" + tag);
  EXPECT_EQ(e.Overlays().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(AllSkins, TemplateSnapshots, ::testing::Range(0, 5));

} // namespace
} // namespace krelto
