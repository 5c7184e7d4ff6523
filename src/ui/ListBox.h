#pragma once
// An owner-drawn list box with items in one or more columns (items run down a column, then on to
// the next), single selection, double-click and right-click, and horizontal scrolling by column
// when the items do not fit.
//
// Thread rules: editor thread only.
#include "ui/Control.h"

#include <vector>

namespace krelto {

struct TListItem {
  std::string Text;
  intptr_t Data = 0;
};

// What an owner-draw handler needs: the colours the list would use for the item.
struct TListItemState {
  bool Selected = false;
  bool Focused = false;
  TColor Background;
  TColor TextColor;
};

class TListBox : public TControl {
 public:
  TListBox();
  const std::vector<TListItem>& Items() const { return FItems; }
  void AddItem(std::string text, intptr_t data = 0);
  void Clear();
  int Count() const { return int(FItems.size()); }

  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index); // -1 clears; scrolls the item into view; no OnClick
  void SetItemHeight(int height);
  void SetColumns(int columns);
  // Index of the first item whose text equals `text`, ignoring case (ASCII); -1 when none.
  int IndexOfText(const std::string& text) const;
  // Item under a client point; -1 beside the items.
  int ItemAtPos(TPoint pos) const;
  TRect ItemRect(int index) const;

  // Draws one item; without it the item's text is drawn on the state's colours.
  std::function<void(TListBox&, TCanvas&, int index, const TRect& rect, const TListItemState&)>
      OnDrawItem;

  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;
  void MouseMove(const TMouseEvent& e) override;
  bool MouseWheel(const TMouseEvent& e) override;
  bool KeyDown(const TKeyEvent& e) override;
  void Click() override {} // OnClick fires when the user changes the selection

  static constexpr int kScrollBarHeight = 8;
  static constexpr int kTextIndent = 4;

 private:
  int RowsPerColumn() const;
  int ColumnWidth() const;
  int TotalColumns() const;
  bool NeedsScrollBar() const;
  void EnsureVisible(int index);
  void SelectByUser(int index);
  std::vector<TListItem> FItems;
  int FItemIndex = -1;
  int FItemHeight = kDefaultItemHeight;
  int FColumns = 1;
  int FFirstColumn = 0; // leftmost column shown

  static constexpr int kDefaultItemHeight = 16;
};

} // namespace krelto
