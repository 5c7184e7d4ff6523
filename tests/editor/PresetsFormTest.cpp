// Saving and loading presets through the editor: the name dialog, the overwrite question, and
// the preset browser with its list, deletion, context menu and outside-click rule.
#include "support/ChordSetupTestUtil.h"

#include "editor/InputDlg.h"
#include "editor/PresetsForm.h"
#include "ui/Edit.h"
#include "ui/ListBox.h"

namespace krelto {
namespace {

using namespace test;

// Each test builds its preset files before opening the editor, except where it opens first on
// purpose.
class Presets : public TEditorFixture {
 protected:
  // The value of Note1 Start serves as the fingerprint of the preset that was saved or loaded.
  float Note1Start() { return (*Core->ParameterValues)["Note1 Start"].Value.Load(); }
  // Saves a preset whose "Note1 Start" tells it apart.
  void MakePreset(const std::string& name, float note1Start = 0) {
    // The parameter is set before saving, so the file holds this value.
    Core->SetParameterByName("Note1 Start", note1Start);
    SavePresetFile(name);
  }
  TfrmInputDlg* NameDialog() { return TopOverlayAs<TfrmInputDlg>(Editor()); }
  // The open browser, also while its menu or a message box is above it.
  TfrmPresets* Browser() {
    // A browser that is already closing is skipped. The tests then treat it as gone, even while it
    // is still among the overlays.
    for (const auto& overlay : Editor().Overlays())
      if (auto* browser = dynamic_cast<TfrmPresets*>(overlay.get()); browser && !browser->Closing())
        return browser;
    return nullptr;
  }
  // Ctrl+A selects the proposed name, so what is typed replaces it. An empty `typed` would type
  // nothing, which is why Delete clears the selection instead.
  void SaveAs(const std::string& typed) {
    ASSERT_TRUE(Choose("Save Preset"));
    ASSERT_NE(NameDialog(), nullptr);
    Key(Editor(), TKey::A, TShiftKey::Ctrl);
    if (typed.empty())
      Key(Editor(), TKey::Delete);
    Type(Editor(), typed);
    Key(Editor(), TKey::Enter);
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (const TListItem& item : Browser()->lstPresets->Items())
      names.push_back(item.Text);
    return names;
  }
  // Returns "" when no item is selected, that is, when ItemIndex is negative.
  std::string Selected() {
    const TListBox& list = *Browser()->lstPresets;
    return list.ItemIndex() < 0 ? "" : list.Items()[size_t(list.ItemIndex())].Text;
  }
  // The centre of the item's rectangle, converted to form coordinates for the click helpers.
  TPoint ItemCentre(int index) {
    TListBox& list = *Browser()->lstPresets;
    const TRect r = list.ItemRect(index);
    return list.ClientToForm({r.Left + r.Width / 2, r.Top + r.Height / 2});
  }
  void RightClickItem(int index) { ClickAt(Editor(), ItemCentre(index), TMouseButton::Right); }
  // Right-clicks the selected item, chooses Delete and answers the question. It returns false if
  // Delete is not found in the menu.
  bool DeleteSelected(TMsgDlgBtn answer) {
    RightClickItem(Browser()->lstPresets->ItemIndex());
    if (!ClickMenuPath(Editor(), Browser()->popMenu.Items(), "Delete"))
      return false;
    return Answer(answer);
  }
};

TEST_F(Presets, SavingCleansTheNameAndWritesTheFile) {
  Core->SetPresetName("Old");
  Open();
  ASSERT_TRUE(Choose("Save Preset"));
  ASSERT_NE(NameDialog(), nullptr);
  EXPECT_EQ(NameDialog()->Caption(), "Save Preset");
  EXPECT_EQ(NameDialog()->txtValue->Text(), "Old");
  Key(Editor(), TKey::Escape);
  // Cancelling did not even create the presets folder.
  EXPECT_FALSE(std::filesystem::exists(PresetsFolder())) << "cancelled: nothing written";

  Host.TakeAutomation();
  // Spaces at both ends are dropped and the slash becomes an underscore, so "  a/b " is saved as
  // "a_b".
  SaveAs("  a/b ");
  EXPECT_TRUE(std::filesystem::exists(PresetPath("a_b")));
  EXPECT_EQ(Core->PresetName(), "a_b");
  EXPECT_EQ(Editor().btnPresets->Caption(), "a_b");
  EXPECT_FALSE(Host.TakeAutomation().empty()) << "the host learns that the state changed";
}

// A name of spaces only clears the current name, shown as "-" on the button, and writes no file.
TEST_F(Presets, ABlankNameClearsThePresetNameAndWritesNothing) {
  Core->SetPresetName("Current");
  Open();
  SaveAs("   ");
  EXPECT_EQ(Core->PresetName(), "");
  EXPECT_EQ(Editor().btnPresets->Caption(), "-");
  EXPECT_FALSE(std::filesystem::exists(PresetsFolder()));
}

// The overwrite question comes first. No keeps both the file and the current name. Yes writes the
// current state (700) and takes on the name.
TEST_F(Presets, SavingOverAnExistingPresetAsksFirst) {
  MakePreset("Lead", 100);
  const std::string before = ReadFile(PresetPath("Lead"));
  Core->SetPresetName("Other");
  Core->SetParameterByName("Note1 Start", 700);
  Open();
  SaveAs("Lead");
  ASSERT_NE(MessageBoxShown(), nullptr);
  EXPECT_EQ(MessageBoxShown()->Text(), "Overwrite existing preset?");
  EXPECT_EQ(MessageBoxShown()->Caption(), "Preset Exists");
  ASSERT_TRUE(Answer(TMsgDlgBtn::No));
  EXPECT_EQ(ReadFile(PresetPath("Lead")), before);
  EXPECT_EQ(Core->PresetName(), "Other");

  SaveAs("Lead");
  ASSERT_TRUE(Answer(TMsgDlgBtn::Yes));
  EXPECT_NE(ReadFile(PresetPath("Lead")), before);
  EXPECT_EQ(Core->PresetName(), "Lead");
  // Resetting the parameter and loading the init preset means that reading 700 afterwards can only
  // come from the file.
  Core->SetParameterByName("Note1 Start", 0);
  Core->LoadInitPreset();
  ASSERT_TRUE(Choose("Load Preset"));
  ASSERT_NE(Browser(), nullptr);
  // The browser opens with the current preset, Lead, selected, so OK loads it.
  Click(Editor(), *Browser()->btnOK);
  EXPECT_EQ(Note1Start(), 700) << "the file holds the state saved over it";
}

// Only presets are listed, sorted without regard to case. The current name is matched the same
// way, so "B" selects "b". notes.txt is left out.
TEST_F(Presets, BrowserOpensCentredSortedWithTheCurrentPresetSelected) {
  for (const char* name : {"b", "A", "init", "c&d"})
    MakePreset(name);
  WriteFile(PresetsFolder() / "notes.txt", "not a preset");
  Core->SetPresetName("B"); // found without regard to case
  Open();
  Click(Editor(), *Editor().btnPresets);
  ASSERT_NE(Browser(), nullptr);
  EXPECT_EQ(Browser()->Bounds(), (TRect{96, 48, 744, 412}));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "b", "c&d", "init"}));
  EXPECT_EQ(Selected(), "b");
  EXPECT_TRUE(Browser()->btnOK->Enabled());
  Click(Editor(), *Browser()->btnCancel);
  EXPECT_EQ(Browser(), nullptr);

  // Idle lets the editor hear of the name that no file carries.
  Core->SetPresetName("gone");
  Idle();
  ASSERT_TRUE(Choose("Load Preset"));
  EXPECT_EQ(Selected(), "A") << "without the current preset the first is selected";
}

TEST_F(Presets, OkOrADoubleClickLoadsTheChosenPreset) {
  MakePreset("Slow", 400);
  MakePreset("Fast", 20);
  Core->LoadInitPreset();
  Open();
  ASSERT_TRUE(Choose("Load Preset"));
  // The sorted list is Fast, Slow, so index 1 is Slow.
  ClickAt(Editor(), ItemCentre(1)); // "Slow"
  Click(Editor(), *Browser()->btnOK);
  EXPECT_EQ(Browser(), nullptr);
  EXPECT_EQ(Note1Start(), 400);
  EXPECT_EQ(Core->PresetName(), "Slow");
  EXPECT_EQ(Editor().btnPresets->Caption(), "Slow");

  Click(Editor(), *Editor().btnPresets);
  DoubleClickAt(Editor(), ItemCentre(0)); // "Fast"
  EXPECT_EQ(Browser(), nullptr);
  EXPECT_EQ(Note1Start(), 20);
  EXPECT_EQ(Core->PresetName(), "Fast");
}

// OK on a file that is not a preset loads nothing. The error appears as a message box.
TEST_F(Presets, AFileThatIsNoPresetIsReportedAndChangesNothing) {
  WriteFile(PresetPath("Broken"), "garbage");
  Core->SetParameterByName("Note1 Start", 300);
  Open();
  ASSERT_TRUE(Choose("Load Preset"));
  Click(Editor(), *Browser()->btnOK);
  Idle(); // the core's answer shows at the editor's next idle
  ASSERT_NE(MessageBoxShown(), nullptr);
  EXPECT_EQ(MessageBoxShown()->Caption(), "Load Preset");
  // rfind from position 0 checks only that the text starts with this prefix. The quoted file name
  // follows it.
  EXPECT_EQ(MessageBoxShown()->Text().rfind("Error loading preset from file.\r\n\r\n\"", 0), 0u)
      << MessageBoxShown()->Text();
  EXPECT_EQ(Note1Start(), 300);
}

// No keeps the file. Yes removes it and selects the item now at the same index, or the new last
// item. An empty list disables OK, and its menu disables Open and Delete but not Show in Explorer.
TEST_F(Presets, DeletingAsksAndThenSelectsTheSamePositionOrTheNewLast) {
  for (const char* name : {"a", "b", "c"})
    MakePreset(name);
  Open();
  ASSERT_TRUE(Choose("Load Preset"));
  Browser()->lstPresets->SetItemIndex(1);
  ASSERT_TRUE(DeleteSelected(TMsgDlgBtn::No));
  EXPECT_EQ(Listed().size(), 3u);
  EXPECT_TRUE(std::filesystem::exists(PresetPath("b")));

  RightClickItem(1);
  ASSERT_TRUE(ClickMenuPath(Editor(), Browser()->popMenu.Items(), "Delete"));
  ASSERT_NE(MessageBoxShown(), nullptr);
  EXPECT_EQ(MessageBoxShown()->Text(), "Delete \"b\"?");
  EXPECT_EQ(MessageBoxShown()->Caption(), "Delete Preset");
  ASSERT_TRUE(Answer(TMsgDlgBtn::Yes));
  EXPECT_FALSE(std::filesystem::exists(PresetPath("b")));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Selected(), "c") << "the item that moved into the deleted one's place";

  // "c" now sits at index 1, the last position, so after it is deleted "a" is selected.
  ASSERT_TRUE(DeleteSelected(TMsgDlgBtn::Yes)); // the last item
  EXPECT_EQ(Selected(), "a");
  ASSERT_TRUE(DeleteSelected(TMsgDlgBtn::Yes)); // the only item
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(Browser()->btnOK->Enabled());
  ClickAt(Editor(), CentreOf(*Browser()->lstPresets), TMouseButton::Right);
  ASSERT_TRUE(Browser()->popMenu.IsOpen());
  EXPECT_FALSE(Browser()->popMenu_Open->Enabled);
  EXPECT_FALSE(Browser()->popMenu_Delete->Enabled);
  EXPECT_TRUE(Browser()->popMenu_Explorer->Enabled);
}

// Deleting the current preset and then cancelling clears the preset name and the button caption.
TEST_F(Presets, CancellingAfterDeletingTheCurrentPresetClearsTheButton) {
  MakePreset("Mine");
  Core->SetPresetName("Mine");
  Open();
  ASSERT_EQ(Editor().btnPresets->Caption(), "Mine");
  ASSERT_TRUE(Choose("Load Preset"));
  ASSERT_TRUE(DeleteSelected(TMsgDlgBtn::Yes));
  Click(Editor(), *Browser()->btnCancel);
  EXPECT_EQ(Core->PresetName(), "");
  EXPECT_EQ(Editor().btnPresets->Caption(), "-");
}

// A right-click on an item selects it before the menu opens. A right-click beside the items keeps
// the selection.
TEST_F(Presets, ARightClickSelectsTheItemUnderTheMouseOnly) {
  for (const char* name : {"one", "two"})
    MakePreset(name);
  Open();
  ASSERT_TRUE(Choose("Load Preset"));
  ASSERT_EQ(Selected(), "one");
  RightClickItem(1);
  EXPECT_EQ(Selected(), "two");
  ASSERT_TRUE(Browser()->popMenu.IsOpen());
  Key(Editor(), TKey::Escape);
  const TListBox& list = *Browser()->lstPresets;
  ClickAt(Editor(), list.ClientToForm({list.Width() - 5, list.Height() - 5}),
          TMouseButton::Right); // beside the items
  EXPECT_EQ(Selected(), "two");
}

// Only a full click outside closes the browser, as Cancel. That click reaches no control below it.
TEST_F(Presets, AClickOutsideClosesWithCancelAndReachesNothingElse) {
  MakePreset("x", 55);
  Core->SetParameterByName("Note1 Start", 0);
  Open();
  ASSERT_TRUE(Choose("Load Preset"));
  // A drag from inside to outside keeps the browser open.
  Editor().HandleMouseDown(ItemCentre(0), TMouseButton::Left);
  Editor().HandleMouseMove({10, 10});
  Editor().HandleMouseUp({10, 10}, TMouseButton::Left);
  ASSERT_NE(Browser(), nullptr);

  // On the chord keyboard below the browser: nothing is pinned and the host sees no change.
  TQvlGuiMidiKeys& chordKeys = *Editor().MidiKeysChord;
  // The pinned keys are copied before the click, so the check can show that the click changed none
  // of them.
  const std::vector<int> pinned(chordKeys.PinnedKeys().begin(), chordKeys.PinnedKeys().end());
  const TPoint key = KeyPoint(chordKeys, 24);
  // Key 24 lies outside the browser, so the click really is an outside click.
  ASSERT_FALSE(Browser()->Bounds().Contains(key));
  ASSERT_FALSE(chordKeys.IsPinned(24));
  Host.TakeAutomation();
  ClickAt(Editor(), key);
  EXPECT_EQ(Browser(), nullptr);
  EXPECT_EQ(std::vector<int>(chordKeys.PinnedKeys().begin(), chordKeys.PinnedKeys().end()), pinned);
  EXPECT_TRUE(Host.TakeAutomation().empty());

  // On the heading's menu button: the menu stays shut.
  ASSERT_TRUE(Choose("Load Preset"));
  // The click that closes the browser is used up, so the main menu does not open.
  Click(Editor(), *Editor().btnMenu);
  EXPECT_EQ(Browser(), nullptr);
  EXPECT_FALSE(Editor().ddmMenu.IsOpen());
  EXPECT_EQ(Note1Start(), 0) << "closed with Cancel";
}

// Focus starts on the list. Tab moves list, then OK, then Cancel, then back to the list. Enter and
// Space press the focused button. In the list, Enter acts as OK.
TEST_F(Presets, TheKeyboardWorksAsInEveryDialog) {
  MakePreset("one", 11);
  MakePreset("two", 22);
  Core->SetParameterByName("Note1 Start", 0);
  Open();
  TfrmEditor& e = Editor();
  struct TCase {
    std::vector<TKey> Keys;
    float Loaded; // Note1 Start afterwards; 0: nothing loaded
  };
  const TCase cases[] = {
      {{TKey::Enter}, 11},                      // OK on the preset selected
      {{TKey::Down, TKey::Enter}, 22},          // arrows move in the list first
      {{TKey::Escape}, 0},                      // Cancel
      {{TKey::Tab, TKey::Tab, TKey::Enter}, 0}, // Tab to Cancel, Enter presses it
      {{TKey::Tab, TKey::Space}, 11},           // Tab to OK, Space presses it
      {{TKey::Tab, TKey::Tab, TKey::Tab, TKey::Down, TKey::Enter}, 22}, // round to the list
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Keys.size() << " keys, then " << c.Loaded);
    Core->SetParameterByName("Note1 Start", 0);
    Core->SetPresetName(""); // the browser opens on the first preset
    Idle();                  // once the editor has heard of it
    ASSERT_TRUE(Choose("Load Preset"));
    ASSERT_NE(Browser(), nullptr);
    EXPECT_EQ(e.FocusedControl(), Browser()->lstPresets);
    for (TKey k : c.Keys)
      Key(e, k);
    EXPECT_EQ(Browser(), nullptr) << "closed";
    EXPECT_EQ(Note1Start(), c.Loaded);
  }

  // The focus shows on the button Tab reached.
  ASSERT_TRUE(Choose("Load Preset"));
  Key(e, TKey::Tab);
  EXPECT_EQ(e.FocusedControl(), Browser()->btnOK);
  Key(e, TKey::Tab);
  EXPECT_EQ(e.FocusedControl(), Browser()->btnCancel);
  Key(e, TKey::Escape);

  // Without a preset Enter does nothing, Escape still cancels.
  std::filesystem::remove_all(PresetsFolder());
  ASSERT_TRUE(Choose("Load Preset"));
  Key(e, TKey::Enter);
  ASSERT_NE(Browser(), nullptr);
  Key(e, TKey::Escape);
  EXPECT_EQ(Browser(), nullptr);
}

// Show in Explorer creates the presets folder. The test expects the core's folder path to be the
// only entry in Opened.
TEST_F(Presets, ShowInExplorerMakesTheFolderAndOpensIt) {
  Open();
  ASSERT_TRUE(Choose("Load Preset"));
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(Browser()->btnOK->Enabled());
  ClickAt(Editor(), CentreOf(*Browser()->lstPresets), TMouseButton::Right);
  ASSERT_TRUE(ClickMenuPath(Editor(), Browser()->popMenu.Items(), "Show in Explorer"));
  EXPECT_TRUE(std::filesystem::is_directory(PresetsFolder()));
  EXPECT_EQ(Opened, std::vector<std::string>{Core->PresetsFolder});
}

} // namespace
} // namespace krelto
