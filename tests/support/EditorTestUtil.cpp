/*
 * Helpers for editor tests that save presets, answer message boxes and pick menu items. Paths such
 * as "Skin/Dark" are split on '/'. ClickMenuPath finds each row by replaying the menu layout
 * (inset, row and separator heights) in the overlay for that level. It hovers to open each
 * submenu, then clicks the last part. ChooseMenuPathByKeys counts the selectable items before each
 * target and sends Home, Down, Right and Enter keys, then runs posted work.
 */
#include "support/EditorTestUtil.h"

#include "core/QvlChunk.h"
#include "ui/Button.h"

#include <sstream>

namespace krelto::test {

void TEditorFixture::SavePresetFile(const std::string& name) {
  TQvlChunk chunk;
  // ASSERT_TRUE returns from this void function on failure, so no file is written.
  ASSERT_TRUE(Core->SavePreset(chunk, nullptr));
  std::filesystem::create_directories(PresetsFolder());
  chunk.SaveToFile(PresetPath(name));
}

bool TEditorFixture::Answer(TMsgDlgBtn button) {
  TMessageDialog* box = MessageBoxShown();
  // ButtonFor is null when the shown box lacks that button.
  if (!box || !box->ButtonFor(button))
    return false;
  Click(Editor(), *box->ButtonFor(button));
  return true;
}

std::vector<std::string> VisibleCaptions(const TMenuItem& parent) {
  std::vector<std::string> captions;
  for (const auto& item : parent.Items())
    if (item->Visible)
      captions.push_back(item->IsSeparator ? "-" : item->Caption);
  return captions;
}

namespace {
// Centre of an item's row in the open level showing `parent`'s items.
bool RowOf(const TOverlay& level, const TMenuItem& parent, const std::string& caption,
           TPoint& centre) {
  // Worked example: for Init, a separator, then Load Preset, Init's centre is at 3 + 11 = 14. The
  // separator then fills 25 to 31, so Load Preset's centre is at 32 + 11 = 43, measured from the
  // level's top.
  int top = kMenuInset;
  for (const auto& item : parent.Items()) {
    if (!item->Visible)
      continue;
    const int h = item->IsSeparator ? kMenuSeparatorHeight : kMenuRowHeight;
    if (!item->IsSeparator && item->Caption == caption) {
      centre = {level.Left() + level.Width() / 2, level.Top() + top + h / 2};
      return true;
    }
    top += h;
  }
  return false;
}

std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream in(path);
  // "Skin/Dark" gives {"Skin", "Dark"}, while an empty path gives no parts, so both callers return
  // true without choosing anything.
  for (std::string part; std::getline(in, part, '/');)
    parts.push_back(part);
  return parts;
}
} // namespace

bool ChooseMenuPathByKeys(TForm& form, TMenuItem& root, const std::string& path) {
  const std::vector<std::string> parts = PathParts(path);
  TMenuItem* parent = &root;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The keys a menu level skips: hidden and disabled items and separators.
    int steps = -1;
    TMenuItem* found = nullptr;
    int selectable = 0;
    // Only visible, enabled, non-separator items count. In [Init, separator, Load (disabled),
    // Save], Save needs one Down.
    for (const auto& item : parent->Items()) {
      if (!item->Visible || item->IsSeparator || !item->Enabled)
        continue;
      if (item->Caption == parts[i]) {
        steps = selectable;
        found = item.get();
        break;
      }
      ++selectable;
    }
    if (!found)
      return false;
    if (i == 0)
      Key(form, TKey::Home); // a submenu opened with Right starts on its first item already
    for (int k = 0; k < steps; ++k)
      Key(form, TKey::Down);
    // Right opens the submenu for an inner part, and Enter chooses the last part.
    Key(form, i + 1 < parts.size() ? TKey::Right : TKey::Enter);
    parent = found;
  }
  // Runs work posted by the chosen item before returning.
  form.RunPosted();
  return true;
}

bool ClickMenuPath(TForm& form, TMenuItem& root, const std::string& path) {
  const std::vector<std::string> parts = PathParts(path);
  // The menu's levels are the overlays above any dialog it was opened from.
  size_t first = 0;
  // Level i of the menu is overlay first + i.
  while (first < form.Overlays().size() && form.Overlays()[first]->Kind() != TOverlayKind::Menu)
    ++first;
  TMenuItem* parent = &root;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Fails when a submenu level did not open.
    if (form.Overlays().size() <= first + i || !parent)
      return false;
    TPoint centre;
    if (!RowOf(*form.Overlays()[first + i], *parent, parts[i], centre))
      return false;
    if (i + 1 < parts.size()) {
      // Hovering the row opens its submenu as the next overlay.
      form.HandleMouseMove(centre);
      TMenuItem* next = nullptr;
      for (const auto& item : parent->Items())
        if (item->Caption == parts[i])
          next = item.get();
      parent = next;
    } else {
      ClickAt(form, centre);
    }
  }
  return true;
}

} // namespace krelto::test
