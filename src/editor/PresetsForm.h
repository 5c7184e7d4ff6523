#pragma once
// The preset browser: the presets folder's files by name in three columns, to open, delete or
// show in the file manager. It behaves like a popup: a press anywhere outside it inside the
// editor closes it with Cancel and reaches nothing else. The caller sizes and places it, shows
// it (FormShow) and loads the chosen file (Chosen) when it closes with OK; the browser itself
// only chooses and deletes files. The keyboard works as in every dialog: arrows move in the
// list, Tab goes on to the buttons, Enter is OK, Escape is Cancel.
// Its keys never make the system's warning beep: the editor's window takes every key (on Windows
// it tells the host's dialog manager so), so the browser leaves the system-wide beep setting,
// which other programs share, alone.
//
// Thread rules: editor thread only.
#include "controls/QvlPopupMenu.h"
#include "ui/Overlay.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace krelto {

class TImage;
class TLabel;
class TListBox;
class TQvlGuiPanel;
class TQvlSpTBXSpeedButton;
struct TListItemState;

class TfrmPresets : public TOverlay {
 public:
  TfrmPresets(int width, int height);

  // Ends with the path separator.
  std::string PresetsFolder;
  std::string CurrentPresetName;
  // Names with extension, without folder, sorted without regard to case.
  std::vector<std::string> FileNames;
  // Opens a folder in the desktop's file manager; replaceable for tests.
  std::function<bool(const std::string&)> FolderOpener;
  // SelectedFileName at the moment the browser closed with OK; it outlives the browser.
  std::shared_ptr<std::string> Chosen = std::make_shared<std::string>();

  TQvlGuiPanel* panMain;
  TLabel* lblCaption;
  TListBox* lstPresets;
  TQvlSpTBXSpeedButton* btnOK;
  TQvlSpTBXSpeedButton* btnCancel;
  TQvlPopupMenu popMenu;
  TMenuItem* popMenu_Open;
  TMenuItem* popMenu_Delete;
  TMenuItem* popMenu_Explorer;

  void FormShow();
  void FillList();
  void UpdateButtons();
  std::string SelectedFileName() const;

  void Paint(TCanvas& canvas) override;
  bool MouseDownOutside(TPoint formPos, TMouseButton button, TShiftState shift) override;

  static constexpr int kItemHeight = 20;
  static constexpr int kColumns = 3;

 private:
  void panMainResize();
  void Choose(int modalResult);
  void lstPresetsMouseDown(const TMouseEvent& e);
  void lstPresetsDrawItem(TCanvas& canvas, int index, const TRect& rect,
                          const TListItemState& state);
  void popMenuPopup();
  void popMenu_DeleteClick();
  void popMenu_ExplorerClick();
  std::shared_ptr<const TImage> FTile;
};

} // namespace krelto
