#pragma once
// Popup menus: a tree of items shown as overlays inside the form. Submenus open beside their
// item, a menu taller than the form scrolls, and the keyboard works (arrows, Enter, Escape).
// An item's OnClick runs after the menu has closed.
//
// Thread rules: editor thread only.
#include "ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace krelto {

class TForm;
class TControlRef;
class TPopupMenu;

class TMenuItem {
 public:
  TMenuItem() = default;
  explicit TMenuItem(std::string caption, intptr_t tag = 0)
      : Caption(std::move(caption)), Tag(tag) {}
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  std::string Name;
  std::string Caption;
  intptr_t Tag = 0;
  bool Checked = false;
  bool Bold = false;
  bool Enabled = true;
  bool Visible = true;
  bool IsSeparator = false;
  // Shows the item as a submenu even while it holds no items.
  bool IsSubmenu = false;
  std::function<void(TMenuItem&)> OnClick;
  // Runs each time the item's submenu is about to open, so the owner can fill it anew.
  std::function<void(TMenuItem&)> OnPopup;

  TMenuItem& Add(std::string caption, intptr_t tag = 0,
                 std::function<void(TMenuItem&)> onClick = {});
  TMenuItem& AddSeparator();
  TMenuItem& Insert(size_t index, std::unique_ptr<TMenuItem> item);
  void Clear();
  size_t Count() const { return FItems.size(); }
  TMenuItem& operator[](size_t i) { return *FItems[i]; }
  const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return FItems; }
  TMenuItem* Parent() const { return FParent; }
  bool HasSubmenu() const { return IsSubmenu || !FItems.empty(); }
  // Depth-first search by name; nullptr when absent.
  TMenuItem* Find(const std::string& name);

 private:
  TMenuItem* FParent = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> FItems;
};

class TPopupMenu {
 public:
  TPopupMenu();
  virtual ~TPopupMenu();
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  TMenuItem& Items() { return FRoot; }
  std::string Name;
  // Runs just before the menu opens, so the owner can check, hide or fill items.
  std::function<void(TPopupMenu&)> OnPopup;
  // Runs when the menu has closed, whether or not an item was chosen.
  std::function<void(TPopupMenu&)> OnClose;

  // Opens with its top left at a form position (moved to stay inside the form).
  void Popup(TForm& form, TPoint formPos);
  // Opens below a rectangle (a drop-down button), or above it when there is no room below.
  void PopupBelow(TForm& form, const TRect& formRect);
  bool IsOpen() const;
  void Close();

  // --- used by the menu's overlays
  struct TSession;
  std::shared_ptr<TSession> Session() const { return FSession; }

 private:
  void Open(TForm& form, TPoint pos, int avoidTop);
  TMenuItem FRoot;
  std::shared_ptr<TSession> FSession;
};

} // namespace krelto
