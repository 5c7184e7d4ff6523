/*
 * Builds menu item trees and shows them as a stack of menu overlays, one per open level. A shared
 * session is held by the menu and by every overlay. It records the form and a reference to each
 * level, and closing from a level closes it and all deeper ones. The menu's destructor clears the
 * session's menu pointer, which overlays check before touching items. A chosen item's click is
 * posted and runs only if the menu still exists and still holds the item. Levels taller than the
 * form scroll.
 */
#include "ui/PopupMenu.h"

#include "ui/Form.h"
#include "ui/Overlay.h"
#include "ui/Styles.h"
#include "ui/TextMetrics.h"

#include <algorithm>

namespace krelto {

namespace {
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 7;
constexpr int kBorder = 1;
constexpr int kPadding = 2;      // inside the border, around the rows
constexpr int kCheckColumn = 24; // room for the check mark left of the caption
constexpr int kArrowColumn = 18; // room for the submenu arrow
constexpr int kRightPadding = 10;
constexpr int kMinWidth = 100;
constexpr int kScrollButtonHeight = 14;
constexpr int kSubmenuOverlap = 3;
constexpr int kFontPx = 12;
constexpr int kHotRadius = 2;

TFont MenuFont(bool bold, TColor color) {
  return MakeFont("Segoe UI", kFontPx, bold, color);
}

// Only visible, enabled, non-separator items can take the keyboard highlight.
bool Selectable(const TMenuItem& item) {
  return item.Visible && !item.IsSeparator && item.Enabled;
}

// Identity test over item and all its descendants. It drops a posted click whose item has left the
// tree.
bool Contains(TMenuItem& root, const TMenuItem* item) {
  if (&root == item)
    return true;
  for (auto& c : root.Items())
    if (Contains(*c, item))
      return true;
  return false;
}
} // namespace

// ---------------------------------------------------------------- items

TMenuItem& TMenuItem::Add(std::string caption, intptr_t tag,
                          std::function<void(TMenuItem&)> onClick) {
  auto item = std::make_unique<TMenuItem>(std::move(caption), tag);
  item->OnClick = std::move(onClick);
  return Insert(FItems.size(), std::move(item));
}

TMenuItem& TMenuItem::AddSeparator() {
  auto item = std::make_unique<TMenuItem>();
  item->IsSeparator = true;
  return Insert(FItems.size(), std::move(item));
}

TMenuItem& TMenuItem::Insert(size_t index, std::unique_ptr<TMenuItem> item) {
  // Inserting sets the parent link. An index past the end appends, which is how Add and
  // AddSeparator use it.
  item->FParent = this;
  TMenuItem& ref = *item;
  FItems.insert(FItems.begin() + std::ptrdiff_t(std::min(index, FItems.size())), std::move(item));
  return ref;
}

void TMenuItem::Clear() {
  FItems.clear();
}

// The item itself is not tested. Each child is checked, then its whole subtree, before the next
// sibling.
TMenuItem* TMenuItem::Find(const std::string& name) {
  for (auto& c : FItems) {
    if (c->Name == name)
      return c.get();
    if (TMenuItem* f = c->Find(name))
      return f;
  }
  return nullptr;
}

// ---------------------------------------------------------------- overlays

struct TPopupMenu::TSession {
  TPopupMenu* Menu = nullptr; // nullptr once the menu is destroyed
  TForm* Form = nullptr;
  // Levels[0] is the root overlay and Levels[i] the submenu opened from level i-1. A reference may
  // read null once its overlay is gone.
  std::vector<TControlRef> Levels;

  // Closes each live level from level down and trims the list to level entries; CloseFrom(0) ends
  // the whole menu. Each Close is deferred, so the overlays stay until the current event ends.
  void CloseFrom(size_t level) {
    for (size_t i = level; i < Levels.size(); ++i)
      if (TControl* c = Levels[i].Get())
        c->AsOverlay()->Close(mrNone);
    Levels.resize(std::min(level, Levels.size()));
  }
};

namespace {

class TMenuOverlay : public TOverlay {
 public:
  using TSessionPtr = std::shared_ptr<TPopupMenu::TSession>;
  TMenuOverlay(TSessionPtr session, TMenuItem& parent, size_t level)
      : TOverlay(TOverlayKind::Menu), FSession(std::move(session)), FParentItem(parent),
        FLevel(level) {
    Layout();
  }

  // Positions the overlay: at `pos`, or when `beside` is set, to the right of it (left when
  // there is no room).
  void Place(TForm& form, TPoint pos, const TRect* beside, int avoidTop) {
    // When the content plus border and padding exceed the form's height, the level takes the full
    // height and scrolls.
    const int maxH = form.Height();
    FScrollable = FContentHeight + 2 * (kBorder + kPadding) > maxH;
    const int h = FScrollable ? maxH : FContentHeight + 2 * (kBorder + kPadding);
    int x = pos.X, y = pos.Y;
    if (beside) {
      // A submenu overlaps its parent row and flips left when the right side would leave the form.
      // Example: a parent 150 wide at x 100 and a submenu 120 wide on a form 300 wide. Then
      // 247+120 > 300, so x = 100-120+3 = -17, later clamped to 0.
      x = beside->Right() - kSubmenuOverlap;
      if (x + FWidth > form.Width())
        x = beside->Left - FWidth + kSubmenuOverlap;
    } else if (x + FWidth > form.Width()) {
      x = form.Width() - FWidth;
    }
    // On bottom overflow, a PopupBelow menu goes above its rectangle if that fits, since avoidTop
    // is the rectangle's top. Otherwise the menu is pushed up to end at the form bottom. Example:
    // form 400, menu 150, button 300..320: y 320 overflows, 300-150 fits, so y = 150.
    if (y + h > maxH)
      y = avoidTop >= 0 && avoidTop - h >= 0 ? avoidTop - h : maxH - h;
    SetBounds(std::max(0, x), std::max(0, y), FWidth, h);
  }

  // False once the TPopupMenu is destroyed. Overlays can outlive it until their deferred close, so
  // handlers check this before reading items.
  bool Alive() const { return FSession->Menu != nullptr; }

  void Paint(TCanvas& canvas) override {
    canvas.FillRect(ClientRect(), StyleColor(TStyleColor::MenuBackground));
    canvas.StrokeRect(ClientRect(), StyleColor(TStyleColor::MenuBorder));
    if (!Alive())
      return;
    // Rows are clipped to the viewport so scrolled rows never cover the scroll buttons or border.
    const TRect view = Viewport();
    {
      TCanvasState state(canvas);
      canvas.ClipRect(view);
      for (size_t i = 0; i < FRows.size(); ++i) {
        const TRect r = RowRect(i);
        if (r.Intersects(view))
          PaintRow(canvas, i, r);
      }
    }
    // Each arrow is greyed when scrolling that way is at its limit.
    if (FScrollable) {
      PaintScrollButton(canvas, {kBorder, kBorder, Width() - 2 * kBorder, kScrollButtonHeight},
                        true, FScroll > 0);
      PaintScrollButton(canvas,
                        {kBorder, Height() - kBorder - kScrollButtonHeight, Width() - 2 * kBorder,
                         kScrollButtonHeight},
                        false, FScroll < MaxScroll());
    }
  }

  void MouseMove(const TMouseEvent& e) override {
    // Any move arms the level so that a later release can choose.
    FArmed = true;
    if (Alive())
      SetHot(RowAt(e.Pos), true);
    TOverlay::MouseMove(e);
  }

  void MouseLeave() override {
    // Keep the highlight of an item whose submenu is open; drop it otherwise.
    if (Alive() && FHot >= 0 && !FRows[size_t(FHot)].Item->HasSubmenu())
      SetHot(-1, false);
    TOverlay::MouseLeave();
  }

  void MouseDown(const TMouseEvent& e) override {
    FArmed = true;
    // A press on a scroll button scrolls one item height and still reaches the base handler.
    if (Alive() && FScrollable) {
      if (e.Pos.Y < kBorder + kScrollButtonHeight)
        ScrollBy(-kItemHeight);
      else if (e.Pos.Y >= Height() - kBorder - kScrollButtonHeight)
        ScrollBy(kItemHeight);
    }
    TOverlay::MouseDown(e);
  }

  void MouseUp(const TMouseEvent& e) override {
    TOverlay::MouseUp(e);
    // The release of the press that opened the menu lands on it when the menu covers its button
    // (a tall menu moved up to fit the form): that release chooses nothing. Pressing here, or
    // dragging here from the button, does.
    if (!Alive() || !FArmed || e.Button == TMouseButton::Middle)
      return;
    const int row = RowAt(e.Pos);
    if (row >= 0)
      Choose(row);
  }

  bool MouseWheel(const TMouseEvent& e) override {
    if (Alive() && FScrollable)
      ScrollBy(-e.WheelDelta / kWheelDelta * kItemHeight);
    return true;
  }

  bool KeyDown(const TKeyEvent& e) override {
    // A level whose menu is gone still swallows every key.
    if (!Alive())
      return true;
    switch (e.Key) {
    case TKey::Down:
      MoveHot(+1);
      break;
    case TKey::Up:
      MoveHot(-1);
      break;
    case TKey::Home:
      // Home and End start just outside the row range, so MoveHot lands on the first or last
      // selectable row.
      FHot = -1;
      MoveHot(+1);
      break;
    case TKey::End:
      FHot = int(FRows.size());
      MoveHot(-1);
      break;
    case TKey::Right:
      // Right opens the highlighted item's submenu with its first row highlighted.
      if (FHot >= 0 && FRows[size_t(FHot)].Item->HasSubmenu())
        OpenSubmenu(size_t(FHot), true);
      break;
    case TKey::Left:
      // Left closes this level and deeper ones; on the root it does nothing.
      if (FLevel > 0)
        FSession->CloseFrom(FLevel);
      break;
    case TKey::Escape:
      // This closes this level and all deeper ones; on the root that is the whole menu.
      FSession->CloseFrom(FLevel > 0 ? FLevel : 0);
      break;
    case TKey::Enter:
    case TKey::Space:
      if (FHot >= 0)
        Choose(FHot);
      break;
    default:
      break;
    }
    return true; // an open menu takes every key
  }

  bool MouseDownOutside(TPoint, TMouseButton, TShiftState) override {
    // A press outside every overlay closes the whole menu and is swallowed rather than passed
    // beneath.
    FSession->CloseFrom(0);
    return false;
  }

  void HighlightFirst() {
    FHot = -1;
    MoveHot(+1);
  }

 private:
  struct TRow {
    TMenuItem* Item;
    int Top; // in content coordinates
    int Height;
  };

  // Runs only in the constructor, so a level shows its items as they were when it opened. Rows
  // stack visible items; width fits the widest caption plus fixed columns, never below kMinWidth.
  // Example: a widest caption of 80 gives 6+24+80+10+18 = 138.
  void Layout() {
    FRows.clear();
    int y = 0, textW = 0;
    for (auto& item : FParentItem.Items()) {
      if (!item->Visible)
        continue;
      const int h = item->IsSeparator ? kSeparatorHeight : kItemHeight;
      FRows.push_back({item.get(), y, h});
      y += h;
      if (!item->IsSeparator)
        textW = std::max(textW, GetTextWidth(MenuFont(item->Bold, kBlack), item->Caption));
    }
    FContentHeight = y;
    FWidth = std::max(kMinWidth, 2 * (kBorder + kPadding) + kCheckColumn + textW + kRightPadding +
                                     kArrowColumn);
  }

  // This is the area inside border and padding, less the scroll buttons when scrollable. Its
  // height never goes negative.
  TRect Viewport() const {
    const int top = kBorder + kPadding + (FScrollable ? kScrollButtonHeight : 0);
    const int bottom = Height() - kBorder - kPadding - (FScrollable ? kScrollButtonHeight : 0);
    return {kBorder, top, Width() - 2 * kBorder, std::max(0, bottom - top)};
  }
  // Example: 30 rows of 22 give 660 of content in a form 400 high. The viewport is 400-6-28 = 366,
  // so the scroll runs from 0 to 294.
  int MaxScroll() const { return std::max(0, FContentHeight - Viewport().Height); }

  TRect RowRect(size_t i) const {
    const TRect view = Viewport();
    // Row top is the viewport top plus the row's content offset, less the scroll.
    return {kBorder + kPadding, view.Top + FRows[i].Top - FScroll,
            Width() - 2 * (kBorder + kPadding), FRows[i].Height};
  }

  // Border, padding, scroll buttons and separators hit no row.
  int RowAt(TPoint p) const {
    if (!Viewport().Contains(p))
      return -1;
    for (size_t i = 0; i < FRows.size(); ++i)
      if (RowRect(i).Contains(p))
        return FRows[i].Item->IsSeparator ? -1 : int(i);
    return -1;
  }

  void PaintRow(TCanvas& canvas, size_t i, const TRect& r) {
    const TMenuItem& item = *FRows[i].Item;
    if (item.IsSeparator) {
      const int y = r.Top + r.Height / 2;
      canvas.Line(r.Left + kCheckColumn, y, r.Right() - kPadding, y,
                  StyleColor(TStyleColor::MenuSeparator));
      return;
    }
    // Disabled rows are never painted hot, even when highlighted.
    const bool hot = int(i) == FHot && item.Enabled;
    if (hot)
      canvas.FillRoundRect(r, kHotRadius, StyleColor(TStyleColor::MenuHot));
    const TColor text = !item.Enabled ? StyleColor(TStyleColor::MenuDisabledText)
                        : hot         ? StyleColor(TStyleColor::MenuHotText)
                                      : StyleColor(TStyleColor::MenuText);
    if (item.Checked) {
      const int cx = r.Left + kCheckColumn / 2, cy = r.Top + r.Height / 2;
      canvas.Polyline({{cx - 5, cy}, {cx - 2, cy + 3}, {cx + 4, cy - 4}}, text, 2);
    }
    canvas.DrawText(item.Caption,
                    {r.Left + kCheckColumn, r.Top, r.Width - kCheckColumn - kArrowColumn, r.Height},
                    MenuFont(item.Bold, text), {THorzAlign::Left, TVertAlign::Center});
    if (item.HasSubmenu()) {
      const int ax = r.Right() - kArrowColumn / 2 - 2, ay = r.Top + r.Height / 2;
      canvas.FillPolygon({{ax - 2, ay - 4}, {ax + 2, ay}, {ax - 2, ay + 4}}, text);
    }
  }

  void PaintScrollButton(TCanvas& canvas, const TRect& r, bool up, bool active) {
    canvas.FillRect(r, StyleColor(TStyleColor::MenuBackground));
    const TColor c =
        active ? StyleColor(TStyleColor::MenuText) : StyleColor(TStyleColor::MenuDisabledText);
    const int cx = r.Left + r.Width / 2, cy = r.Top + r.Height / 2;
    if (up)
      canvas.FillPolygon({{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}}, c);
    else
      canvas.FillPolygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}}, c);
  }

  void ScrollBy(int dy) {
    // Scroll is clamped to 0..MaxScroll. Any change closes deeper levels, because their anchor row
    // has moved.
    const int s = std::clamp(FScroll + dy, 0, MaxScroll());
    if (s != FScroll) {
      FScroll = s;
      FSession->CloseFrom(FLevel + 1);
      Invalidate();
    }
  }

  // Scrolls the least distance that shows the whole row: up to its top, or down until its bottom
  // meets the viewport bottom.
  void EnsureVisible(size_t i) {
    if (!FScrollable)
      return;
    const int viewH = Viewport().Height;
    if (FRows[i].Top < FScroll)
      ScrollBy(FRows[i].Top - FScroll);
    else if (FRows[i].Top + FRows[i].Height > FScroll + viewH)
      ScrollBy(FRows[i].Top + FRows[i].Height - FScroll - viewH);
  }

  void SetHot(int row, bool openSubmenu) {
    if (row != FHot) {
      FHot = row;
      Invalidate();
    }
    if (!openSubmenu)
      return;
    // An enabled submenu item opens its level, and any other row closes deeper levels. Row -1
    // leaves them as they are.
    if (row >= 0 && FRows[size_t(row)].Item->HasSubmenu() && FRows[size_t(row)].Item->Enabled)
      OpenSubmenu(size_t(row), false);
    else if (row >= 0)
      FSession->CloseFrom(FLevel + 1);
  }

  // Tries each row at most once, wrapping at either end; with nothing highlighted it starts at the
  // first or last row. Example: 4 rows, FHot 3, step +1 gives (3+1+4)%4 = 0. With no selectable
  // row the highlight stays put.
  void MoveHot(int step) {
    const int n = int(FRows.size());
    int i = FHot;
    for (int k = 0; k < n; ++k) {
      i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
      if (Selectable(*FRows[size_t(i)].Item)) {
        FHot = i;
        EnsureVisible(size_t(i));
        Invalidate();
        return;
      }
    }
  }

  void OpenSubmenu(size_t row, bool highlightFirst);

  void Choose(int row) {
    TMenuItem* item = FRows[size_t(row)].Item;
    // A disabled item does nothing, and a submenu item opens its level.
    if (!item->Enabled)
      return;
    if (item->HasSubmenu()) {
      OpenSubmenu(size_t(row), false);
      return;
    }
    // The session copy keeps the session alive for the posted handler, which runs after the menu
    // has closed.
    auto session = FSession;
    session->CloseFrom(0);
    Form()->Post([session, item] {
      if (session->Menu && Contains(session->Menu->Items(), item) && item->OnClick)
        item->OnClick(*item);
    });
  }

  TSessionPtr FSession;
  TMenuItem& FParentItem;
  size_t FLevel;
  std::vector<TRow> FRows;
  int FContentHeight = 0;
  int FWidth = kMinWidth;
  int FScroll = 0;
  bool FScrollable = false;
  // The pointer moved or pressed on this level since it opened.
  bool FArmed = false;
  int FHot = -1;
  // This is the item whose submenu this level last opened. While the next level is live, it marks
  // that submenu as already open.
  TMenuItem* FOpenSub = nullptr;
};

void TMenuOverlay::OpenSubmenu(size_t row, bool highlightFirst) {
  TMenuItem* item = FRows[row].Item;
  TForm* form = Form();
  // A submenu counts as open when the next level exists, still has its overlay, and belongs to
  // this item. Opening it again would rebuild it and rerun OnPopup.
  const bool open = FSession->Levels.size() > FLevel + 1 && FSession->Levels[FLevel + 1].Get() &&
                    FOpenSub == item;
  if (!open) {
    // Trimming first makes the push below land at index FLevel + 1.
    FSession->CloseFrom(FLevel + 1);
    FOpenSub = item;
    // OnPopup runs before the overlay is built, because Layout reads the items only in the
    // constructor.
    if (item->OnPopup)
      item->OnPopup(*item);
    auto sub = std::make_unique<TMenuOverlay>(FSession, *item, FLevel + 1);
    // In form coordinates the anchor spans the parent's width. It is lifted by border and padding
    // so the submenu's first row lines up with the parent row.
    const TRect rowRect = RowRect(row).Offset(Left(), Top());
    const TRect beside{Left(), rowRect.Top - kBorder - kPadding, Width(), rowRect.Height};
    sub->Place(*form, {beside.Left, beside.Top}, &beside, -1);
    FSession->Levels.push_back(form->PushOverlay(std::move(sub)).Ref());
  }
  // The cast holds because Levels stores only menu overlays.
  if (highlightFirst)
    if (auto* sub = static_cast<TMenuOverlay*>(FSession->Levels[FLevel + 1].Get()))
      sub->HighlightFirst();
}

} // namespace

// ---------------------------------------------------------------- menu

TPopupMenu::TPopupMenu() : FSession(std::make_shared<TSession>()) {
  FSession->Menu = this;
}

TPopupMenu::~TPopupMenu() {
  // Clearing Menu tells overlays awaiting their deferred close, and posted clicks, that the menu
  // is gone.
  FSession->CloseFrom(0);
  FSession->Menu = nullptr;
}

bool TPopupMenu::IsOpen() const {
  // The menu counts as open only while the root level exists and is not already closing.
  return !FSession->Levels.empty() && FSession->Levels[0].Get() &&
         !FSession->Levels[0].Get()->AsOverlay()->Closing();
}

void TPopupMenu::Close() {
  FSession->CloseFrom(0);
}

void TPopupMenu::Popup(TForm& form, TPoint formPos) {
  Open(form, formPos, -1);
}

void TPopupMenu::PopupBelow(TForm& form, const TRect& formRect) {
  Open(form, {formRect.Left, formRect.Bottom()}, formRect.Top);
}

void TPopupMenu::Open(TForm& form, TPoint pos, int avoidTop) {
  // Any current session is closed first. OnPopup runs before the visibility check, so it can show
  // or add items.
  Close();
  if (OnPopup)
    OnPopup(*this);
  // With no visible root item, no overlay is pushed.
  if (std::none_of(FRoot.Items().begin(), FRoot.Items().end(), [](auto& i) { return i->Visible; }))
    return;
  auto overlay = std::make_unique<TMenuOverlay>(FSession, FRoot, 0);
  overlay->Place(form, pos, nullptr, avoidTop);
  auto session = FSession;
  // Only the root overlay reports to the menu's OnClose, and only while the menu exists.
  overlay->OnClose = [session](int) {
    if (session->Menu && session->Menu->OnClose)
      session->Menu->OnClose(*session->Menu);
  };
  FSession->Form = &form;
  // Levels restarts with the root alone.
  FSession->Levels.assign(1, form.PushOverlay(std::move(overlay)).Ref());
}

} // namespace krelto
