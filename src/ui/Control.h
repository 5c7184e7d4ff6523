#pragma once
// The retained control tree. A control has bounds in its parent's client pixels, owns its
// children, and receives typed events from its form. Interaction logic lives in the control;
// painting goes through the canvas only.
//
// Thread rules: editor thread only (the thread that owns the control's form).
#include "ui/Canvas.h"
#include "ui/Events.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace krelto {

class TForm;
class TOverlay;
class TPopupMenu;
class TControl;

// A non-owning reference that notices when its control is destroyed.
class TControlRef {
 public:
  TControlRef() = default;
  explicit TControlRef(std::weak_ptr<TControl*> ref) : FRef(std::move(ref)) {}
  TControl* Get() const {
    auto p = FRef.lock();
    return p ? *p : nullptr;
  }

 private:
  std::weak_ptr<TControl*> FRef;
};

class TControl {
 public:
  TControl();
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // --- tree
  // Creates a child owned by this control; it is painted above the children added before it.
  template <class T, class... Args> T& Add(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *child;
    AdoptChild(std::move(child));
    return ref;
  }
  void AdoptChild(std::unique_ptr<TControl> child);
  // Destroys a child. Must not be called from inside one of that child's own handlers.
  void RemoveChild(TControl& child);
  TControl* Parent() const { return FParent; }
  const std::vector<std::unique_ptr<TControl>>& Children() const { return FChildren; }
  TForm* Form() const { return FForm; }
  // The overlay this control lives in, or nullptr for the form's own tree.
  TOverlay* OwnerOverlay();
  virtual TOverlay* AsOverlay() { return nullptr; }
  TControlRef Ref() const { return TControlRef(FSelf); }

  // --- geometry (parent client pixels)
  const TRect& Bounds() const { return FBounds; }
  int Left() const { return FBounds.Left; }
  int Top() const { return FBounds.Top; }
  int Width() const { return FBounds.Width; }
  int Height() const { return FBounds.Height; }
  TRect ClientRect() const { return {0, 0, FBounds.Width, FBounds.Height}; }
  void SetBounds(const TRect& bounds);
  void SetBounds(int left, int top, int width, int height) {
    SetBounds({left, top, width, height});
  }
  void SetPos(int left, int top) { SetBounds({left, top, FBounds.Width, FBounds.Height}); }
  void SetSize(int width, int height) { SetBounds({FBounds.Left, FBounds.Top, width, height}); }
  TPoint ClientToForm(TPoint p) const;
  TPoint FormToClient(TPoint p) const;
  TRect FormRect() const;

  // --- state
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  // Visible itself and through all parents, inside a form.
  bool IsShowing() const;
  // Enabled itself and through all parents.
  bool IsEnabledInTree() const;
  bool TabStop = false;
  virtual bool CanFocus() const;
  bool Focused() const;
  bool SetFocus();
  // Non-focusable buttons (toolbar style) keep the focus where it was when clicked.
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& font);

  std::string Name;
  intptr_t Tag = 0;
  TCursor Cursor = TCursor::Default; // shown while the pointer is over the control
  TPopupMenu* PopupMenu = nullptr;   // context menu; not owned

  void Invalidate();
  void InvalidateRect(const TRect& local);

  // --- events for owners (fired by the default handlers below)
  std::function<void(TControl&, const TMouseEvent&)> OnMouseDown, OnMouseUp, OnMouseMove;
  std::function<void(TControl&)> OnMouseEnter, OnMouseLeave, OnClick, OnDblClick;
  std::function<void(TControl&)> OnEnter, OnExit; // focus gained and lost
  std::function<void(TControl&, const TMouseEvent&, bool& handled)> OnMouseWheel;
  // A context menu is requested at `pos` (client coordinates); set handled to suppress the menu.
  std::function<void(TControl&, TPoint pos, bool& handled)> OnContextPopup;
  // Runs before the control's own key handling; set the key to TKey::None to consume it.
  std::function<void(TControl&, TKeyEvent&)> OnKeyDown;

  // --- handlers the form calls; subclasses override and call the base to keep the events
  virtual void Paint(TCanvas& canvas);
  virtual bool HitTest(TPoint local) const { return ClientRect().Contains(local); }
  virtual void MouseDown(const TMouseEvent& e);
  virtual void MouseUp(const TMouseEvent& e);
  virtual void MouseMove(const TMouseEvent& e);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual bool MouseWheel(const TMouseEvent& e); // true when handled
  virtual void Click();
  virtual void DblClick();
  virtual bool ContextPopup(TPoint local); // true when handled (a menu opened or the owner took it)
  virtual bool KeyDown(const TKeyEvent& e); // true when handled
  virtual void KeyUp(const TKeyEvent& e);
  virtual bool KeyChar(const std::string& text); // typed text (UTF-8); true when handled
  virtual void FocusChanged(bool focused);
  // Default and cancel buttons answer Enter and Escape for their form or dialog.
  virtual bool IsDefaultButton() const { return false; }
  virtual bool IsCancelButton() const { return false; }

 protected:
  virtual void Resized() {}
  virtual void FontChanged() {}
  virtual void StateChanged() {} // visible or enabled changed

 private:
  friend class TForm;
  void AttachToForm(TForm* form);
  void InheritFont(const TFont& font);

  TControl* FParent = nullptr;
  TForm* FForm = nullptr;
  std::vector<std::unique_ptr<TControl>> FChildren;
  std::shared_ptr<TControl*> FSelf;
  TRect FBounds;
  TFont FFont;
  bool FParentFont = true;
  bool FVisible = true;
  bool FEnabled = true;
};

} // namespace krelto
