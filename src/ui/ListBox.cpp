/*
 * Lays items out in equal-width columns, filling each column top to bottom before the next, and
 * scrolls sideways by whole columns. Rows per column, column width and whether a scroll bar is
 * needed are recomputed from the current size on every call. Only the items, the selection, the
 * item height, the column count and FFirstColumn are stored. Selection changes made by the user go
 * through SelectByUser, which raises OnClick; SetItemIndex does not.
 */
#include "ui/ListBox.h"

#include "ui/Styles.h"

#include <algorithm>
#include <cctype>

namespace krelto {

namespace {
constexpr int kBorder = 1;
constexpr int kThumbRadius = 3;
} // namespace

TListBox::TListBox() {
  TabStop = true;
}

void TListBox::AddItem(std::string text, intptr_t data) {
  FItems.push_back({std::move(text), data});
  Invalidate();
}

void TListBox::Clear() {
  FItems.clear();
  FItemIndex = -1;
  FFirstColumn = 0;
  Invalidate();
}

void TListBox::SetItemIndex(int index) {
  // Any index out of range, including every index into an empty list, becomes -1.
  index = index < 0 || index >= Count() ? -1 : index;
  if (index == FItemIndex)
    return;
  FItemIndex = index;
  if (index >= 0)
    EnsureVisible(index);
  Invalidate();
}

void TListBox::SetItemHeight(int height) {
  FItemHeight = std::max(1, height);
  Invalidate();
}

void TListBox::SetColumns(int columns) {
  FColumns = std::max(1, columns);
  Invalidate();
}

int TListBox::IndexOfText(const std::string& text) const {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
  };
  const std::string wanted = lower(text);
  for (int i = 0; i < Count(); ++i)
    if (lower(FItems[size_t(i)].Text) == wanted)
      return i;
  return -1;
}

int TListBox::RowsPerColumn() const {
  const int full = (Height() - 2 * kBorder) / FItemHeight;
  const int withBar = (Height() - 2 * kBorder - kScrollBarHeight) / FItemHeight;
  // The bar is needed when the shown columns cannot hold every item at full height, and it then
  // takes kScrollBarHeight from the rows. With height 100 and item height 16 there are 6 rows, or
  // 5 with the bar, so 10 items in one column get 5 rows and a bar.
  const bool bar = FColumns * std::max(1, full) < Count();
  return std::max(1, bar ? withBar : full);
}

int TListBox::ColumnWidth() const {
  return std::max(1, (Width() - 2 * kBorder) / FColumns);
}

int TListBox::TotalColumns() const {
  // Rounded-up division; an empty list gives 0 columns.
  return (Count() + RowsPerColumn() - 1) / RowsPerColumn();
}

bool TListBox::NeedsScrollBar() const {
  return TotalColumns() > FColumns;
}

TRect TListBox::ItemRect(int index) const {
  const int rows = RowsPerColumn();
  // The column is counted from the leftmost shown column, so items scrolled out of view get
  // rectangles outside the client area.
  const int col = index / rows - FFirstColumn, row = index % rows;
  return {kBorder + col * ColumnWidth(), kBorder + row * FItemHeight, ColumnWidth(), FItemHeight};
}

int TListBox::ItemAtPos(TPoint pos) const {
  if (pos.X < kBorder || pos.Y < kBorder || pos.X >= Width() - kBorder)
    return -1;
  const int rows = RowsPerColumn();
  const int row = (pos.Y - kBorder) / FItemHeight;
  // Points below the last full row, such as on the scroll bar, hit no item.
  if (row >= rows)
    return -1;
  const int col = (pos.X - kBorder) / ColumnWidth() + FFirstColumn;
  const int index = col * rows + row;
  return index < Count() ? index : -1;
}

void TListBox::EnsureVisible(int index) {
  // Scrolls by the fewest columns that bring the item's column into view.
  const int col = index / RowsPerColumn();
  if (col < FFirstColumn)
    FFirstColumn = col;
  else if (col >= FFirstColumn + FColumns)
    FFirstColumn = col - FColumns + 1;
  Invalidate();
}

void TListBox::SelectByUser(int index) {
  // The current item or an invalid index fires no OnClick, but a valid item is still scrolled into
  // view.
  if (index < 0 || index >= Count() || index == FItemIndex) {
    if (index >= 0 && index < Count())
      EnsureVisible(index);
    return;
  }
  SetItemIndex(index);
  if (OnClick)
    OnClick(*this);
}

void TListBox::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  canvas.FillRect(r, StyleColor(TStyleColor::ListBackground));
  const int rows = RowsPerColumn();
  const int first = FFirstColumn * rows;
  const int last = std::min(Count(), (FFirstColumn + FColumns) * rows);
  {
    TCanvasState state(canvas);
    // Painting is clipped inside the border, and each item to its own rectangle, so owner drawing
    // and long text stay within their item.
    canvas.ClipRect(r.Inflate(-kBorder));
    for (int i = first; i < last; ++i) {
      const TRect ir = ItemRect(i);
      TListItemState st;
      st.Selected = i == FItemIndex;
      st.Focused = st.Selected && Focused();
      st.Background = st.Selected ? StyleColor(TStyleColor::Selection)
                                  : StyleColor(TStyleColor::ListBackground);
      st.TextColor =
          st.Selected ? StyleColor(TStyleColor::SelectionText) : StyleColor(TStyleColor::ListText);
      TCanvasState item(canvas);
      canvas.ClipRect(ir);
      if (OnDrawItem) {
        OnDrawItem(*this, canvas, i, ir, st);
      } else {
        canvas.FillRect(ir, st.Background);
        TFont font = Font();
        font.Color = st.TextColor;
        canvas.DrawText(FItems[size_t(i)].Text,
                        {ir.Left + kTextIndent, ir.Top, ir.Width - 2 * kTextIndent, ir.Height},
                        font, {THorzAlign::Left, TVertAlign::Center});
      }
    }
  }
  if (NeedsScrollBar()) {
    const int trackW = Width() - 2 * kBorder;
    const int total = TotalColumns();
    // The thumb's width is the shown share of all columns, at least 16 pixels. With a 198-pixel
    // track and one column shown of 4, it is 49 wide, and at column 3 it sits at 1 + 149 * 3 / 3 =
    // 150.
    const int thumbW = std::max(kScrollBarHeight * 2, trackW * FColumns / total);
    const int thumbX = kBorder + (trackW - thumbW) * FFirstColumn / std::max(1, total - FColumns);
    canvas.FillRoundRect(
        {thumbX, Height() - kBorder - kScrollBarHeight + 1, thumbW, kScrollBarHeight - 2},
        kThumbRadius, StyleColor(TStyleColor::ScrollThumb));
  }
  canvas.StrokeRect(r, Focused() ? StyleColor(TStyleColor::FocusFrame)
                                 : StyleColor(TStyleColor::Border));
}

void TListBox::MouseDown(const TMouseEvent& e) {
  if (e.Button == TMouseButton::Left) {
    if (NeedsScrollBar() && e.Pos.Y >= Height() - kBorder - kScrollBarHeight) {
      // A press on the scroll bar pages towards the press.
      const int trackW = Width() - 2 * kBorder;
      // Centres the view on the column under the press. For example, x 100 on a 198-pixel track
      // with 4 columns gives column 2, the clamp allows 0 to 3, and with one column shown
      // FFirstColumn becomes 2.
      const int target = (e.Pos.X - kBorder) * TotalColumns() / std::max(1, trackW);
      FFirstColumn = std::clamp(target - FColumns / 2, 0, TotalColumns() - FColumns);
      Invalidate();
    } else {
      SelectByUser(ItemAtPos(e.Pos));
    }
  }
  TControl::MouseDown(e);
}

void TListBox::MouseMove(const TMouseEvent& e) {
  // Dragging with the left button moves the selection along, except over the scroll bar strip.
  if (e.Shift.Has(TShiftKey::Left) && e.Pos.Y < Height() - kBorder - kScrollBarHeight) {
    const int index = ItemAtPos(e.Pos);
    if (index >= 0)
      SelectByUser(index);
  }
  TControl::MouseMove(e);
}

bool TListBox::MouseWheel(const TMouseEvent& e) {
  if (!TControl::MouseWheel(e) && NeedsScrollBar()) {
    // One wheel notch scrolls one column, and a positive delta scrolls towards the first column.
    FFirstColumn =
        std::clamp(FFirstColumn - e.WheelDelta / kWheelDelta, 0, TotalColumns() - FColumns);
    Invalidate();
  }
  return true;
}

bool TListBox::KeyDown(const TKeyEvent& e) {
  if (Count() == 0)
    return false;
  const int rows = RowsPerColumn();
  // Up and Down with nothing selected pick the first item. Left and Right move by a whole column
  // of rows, and the result is clamped into the list.
  int i = FItemIndex < 0 ? 0 : FItemIndex;
  switch (e.Key) {
  case TKey::Up:
    i = FItemIndex < 0 ? 0 : i - 1;
    break;
  case TKey::Down:
    i = FItemIndex < 0 ? 0 : i + 1;
    break;
  case TKey::Left:
    i -= rows;
    break;
  case TKey::Right:
    i += rows;
    break;
  case TKey::Home:
    i = 0;
    break;
  case TKey::End:
    i = Count() - 1;
    break;
  default:
    return false;
  }
  SelectByUser(std::clamp(i, 0, Count() - 1));
  return true;
}

} // namespace krelto
