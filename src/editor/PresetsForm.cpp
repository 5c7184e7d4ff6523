/*
 * Builds the preset browser overlay, lays out its panel, list and buttons, and routes list,
 * button, menu and outside-press events into one exit, Choose, which writes the selected path to
 * Chosen only on OK and closes only once. FormShow fills the list from the presets folder and then
 * reselects the current preset. Each list item's data is its index into FileNames, and deletion
 * uses that index to find the file. UpdateButtons enables OK only while a row is selected, and the
 * popup menu copies that state for Open and Delete.
 */
#include "editor/PresetsForm.h"

#include "Units/QvlFiles.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlImages.h"
#include "controls/QvlSpTBXSpeedButton.h"
#include "Units/QvlDataFolders.h"
#include "editor/QvlShell.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/MessageBox.h"

#include <algorithm>

namespace krelto {

namespace {
constexpr int kPanelMargin = 1;
constexpr double kPanelRadius = 5;
constexpr int kPanelBorderWidth = 2;
constexpr int kCaptionTop = 6;
constexpr int kCaptionFontPx = 16;
constexpr int kListLeft = 12;
constexpr int kListTop = 36;
constexpr int kListInset = 24; // list width = browser width - this
constexpr int kListFontPx = 12;
constexpr int kTextInset = 4;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kBottomMargin = 10;
} // namespace

TfrmPresets::TfrmPresets(int width, int height)
    : TOverlay(TOverlayKind::Dialog), FolderOpener(&OpenFolderInExplorer),
      FTile(LoadQvlImage(kImageEditorBackground)) {
  SetSize(width, height);
  const TFont buttonFont = MakeFont("Segoe UI", kListFontPx, true);

  panMain = &Add<TQvlGuiPanel>();
  panMain->BorderRadius = kPanelRadius;
  panMain->BorderWidth = kPanelBorderWidth;
  panMain->BorderVisible = false;
  panMain->Loaded();

  lblCaption = &panMain->Add<TLabel>("Load Preset");
  lblCaption->SetAutoSize(false);
  lblCaption->SetAlignment(THorzAlign::Center);
  lblCaption->SetFont(MakeFont("Tahoma", kCaptionFontPx, true));

  lstPresets = &panMain->Add<TListBox>();
  lstPresets->SetItemHeight(kItemHeight);
  lstPresets->SetColumns(kColumns);
  lstPresets->SetFont(MakeFont("Segoe UI", kListFontPx, true));
  lstPresets->PopupMenu = &popMenu;
  lstPresets->OnDrawItem = [this](TListBox&, TCanvas& canvas, int index, const TRect& rect,
                                  const TListItemState& state) {
    lstPresetsDrawItem(canvas, index, rect, state);
  };
  lstPresets->OnMouseDown = [this](TControl&, const TMouseEvent& e) { lstPresetsMouseDown(e); };
  lstPresets->OnClick = [this](TControl&) { UpdateButtons(); };
  // With no selection OK is disabled, so a double-click on an empty list chooses nothing.
  lstPresets->OnDblClick = [this](TControl&) {
    if (btnOK->Enabled())
      Choose(mrOk);
  };

  btnOK = &panMain->Add<TQvlSpTBXSpeedButton>("OK");
  btnCancel = &panMain->Add<TQvlSpTBXSpeedButton>("Cancel");
  for (TQvlSpTBXSpeedButton* b : {btnOK, btnCancel}) {
    b->SetSize(kButtonWidth, kButtonHeight);
    b->SetFont(buttonFont);
    b->DropDownArrow = false;
    b->TabStop = true; // Tab goes from the list to the buttons, as in every dialog
  }
  btnOK->Default = true; // Enter, wherever the focus is (while a preset is selected)
  btnCancel->Cancel = true;
  btnOK->OnClick = [this](TControl&) { Choose(mrOk); };
  btnCancel->OnClick = [this](TControl&) { Choose(mrCancel); };

  popMenu.Name = "popMenu";
  popMenu_Open = &popMenu.Items().Add("Open", 0, [this](TMenuItem&) { Choose(mrOk); });
  popMenu_Delete = &popMenu.Items().Add("Delete", 0, [this](TMenuItem&) { popMenu_DeleteClick(); });
  popMenu.Items().AddSeparator();
  popMenu_Explorer =
      &popMenu.Items().Add("Show in Explorer", 0, [this](TMenuItem&) { popMenu_ExplorerClick(); });
  popMenu.OnPopup = [this](TPopupMenu&) { popMenuPopup(); };

  // Layout reads Width and Height, so it must run after SetSize above.
  panMainResize();
  UpdateButtons();
}

// Worked example for a 400 by 300 browser: panel at 1,1 sized 398 by 298; list at 12,36 and 376
// wide; Cancel left = 12+376-80-1 = 307; button top = 300-26-10 = 264; OK left = 307-80-10 = 217;
// list height = 264-36-10 = 218.
void TfrmPresets::panMainResize() {
  const int w = Width(), h = Height();
  panMain->SetBounds(kPanelMargin, kPanelMargin, w - 2 * kPanelMargin, h - 2 * kPanelMargin);
  lblCaption->SetBounds(0, kCaptionTop, panMain->Width(),
                        kListTop - kCaptionTop - kPanelMargin * 2);
  // The list keeps its old height here because its final height depends on the button top computed
  // below.
  lstPresets->SetBounds(kListLeft, kListTop, w - kListInset, lstPresets->Height());
  const int cancelLeft = lstPresets->Left() + lstPresets->Width() - kButtonWidth - 1;
  const int top = h - kButtonHeight - kBottomMargin;
  btnCancel->SetPos(cancelLeft, top);
  btnOK->SetPos(cancelLeft - kButtonWidth - kButtonGap, top);
  lstPresets->SetSize(lstPresets->Width(), top - kListTop - kBottomMargin);
}

void TfrmPresets::Paint(TCanvas& canvas) {
  canvas.TileImage(*FTile, ClientRect());
}

void TfrmPresets::FormShow() {
  FillList();
  // When no row matches the current name, the first row that FillList selected stays selected.
  const int current = lstPresets->IndexOfText(CurrentPresetName);
  if (current >= 0)
    lstPresets->SetItemIndex(current);
  UpdateButtons();
}

void TfrmPresets::FillList() {
  lstPresets->Clear();
  FileNames.clear();
  // The list shows FileNames in order, and each item keeps its FileNames index as data so a
  // visible row can be mapped back to its file.
  ListFiles(PresetsFolder + "*" + kPresetExtension, FileNames);
  for (size_t i = 0; i < FileNames.size(); ++i)
    lstPresets->AddItem(FileNameWithoutExt(FileNames[i]), intptr_t(i));
  // Selecting the first row keeps OK enabled whenever any preset exists.
  if (lstPresets->Count() > 0)
    lstPresets->SetItemIndex(0);
  UpdateButtons();
}

void TfrmPresets::UpdateButtons() {
  btnOK->SetEnabled(lstPresets->ItemIndex() >= 0);
}

std::string TfrmPresets::SelectedFileName() const {
  const int i = lstPresets->ItemIndex();
  if (i < 0)
    return {};
  // PresetsFolder ends with a separator, so folder "p/" and row "Bass" give "p/Bass" followed by
  // kPresetExtension.
  return PresetsFolder + lstPresets->Items()[size_t(i)].Text + kPresetExtension;
}

void TfrmPresets::Choose(int modalResult) {
  // A second request after closing has begun, such as a double-click followed by Enter, neither
  // overwrites Chosen nor closes again.
  if (Closing())
    return;
  if (modalResult == mrOk)
    *Chosen = SelectedFileName();
  Close(modalResult);
}

bool TfrmPresets::MouseDownOutside(TPoint, TMouseButton, TShiftState) {
  // A press that began inside keeps the mouse captured there, so a drag out never gets here.
  // The press only closes the browser: what lies beneath was not visible to aim at, and an
  // edit made there unseen would be lost work.
  Choose(mrCancel);
  return false;
}

void TfrmPresets::lstPresetsMouseDown(const TMouseEvent& e) {
  // Only the right button is handled here, so the context menu acts on the row under the pointer;
  // a press on empty space keeps the current selection.
  if (e.Button != TMouseButton::Right)
    return;
  const int index = lstPresets->ItemAtPos(e.Pos);
  if (index >= 0) {
    lstPresets->SetItemIndex(index);
    UpdateButtons();
  }
}

void TfrmPresets::lstPresetsDrawItem(TCanvas& canvas, int index, const TRect& rect,
                                     const TListItemState& state) {
  canvas.FillRect(rect, state.Background);
  TFont font = lstPresets->Font();
  font.Color = state.TextColor;
  // Our canvas draws "&" as it is: names keep their ampersands.
  canvas.DrawText(lstPresets->Items()[size_t(index)].Text,
                  {rect.Left + kTextInset, rect.Top, rect.Width - 2 * kTextInset, rect.Height},
                  font, {THorzAlign::Left, TVertAlign::Center, false, true});
}

void TfrmPresets::popMenuPopup() {
  // Open and Delete follow OK's state, so both are disabled when no row is selected.
  popMenu_Open->Enabled = btnOK->Enabled();
  popMenu_Delete->Enabled = btnOK->Enabled();
}

void TfrmPresets::popMenu_DeleteClick() {
  const int position = lstPresets->ItemIndex();
  if (position < 0)
    return;
  // Data holds the FileNames index set in FillList; an index outside FileNames returns before any
  // question is asked.
  const auto fileIndex = size_t(lstPresets->Items()[size_t(position)].Data);
  if (fileIndex >= FileNames.size())
    return;
  // Copied, because FillList clears FileNames before the callback finishes using the name.
  const std::string fileName = FileNames[fileIndex];
  // The confirmation callback runs later; self.Get() is null if the browser has been destroyed by
  // then, and the callback then does nothing.
  TControlRef self = Ref();
  ShowMessageBox(Form(), "Delete \"" + FileNameWithoutExt(fileName) + "\"?", "Delete Preset",
                 TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No},
                 [this, self, fileName, position](int result) {
                   if (result != mrYes || !self.Get())
                     return;
                   DeleteFile(PresetsFolder + fileName); // a file that stays is listed again
                   FillList();
                   // Keeps the same row number, clamped to the list: deleting row 4 of 5 leaves 4
                   // rows and selects row 3.
                   if (lstPresets->Count() > 0)
                     lstPresets->SetItemIndex(std::min(position, lstPresets->Count() - 1));
                   UpdateButtons();
                 });
}

void TfrmPresets::popMenu_ExplorerClick() {
  // The folder is created first so the file manager has a folder to open even before any preset
  // has been saved.
  ForceDirectories(PresetsFolder);
  if (FolderOpener)
    FolderOpener(PresetsFolder);
}

} // namespace krelto
