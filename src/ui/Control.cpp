/*
 * The control tree. Each control owns its children, knows its parent and form, and shares a
 * pointer cell with every TControlRef so those references notice its destruction. Bounds are
 * relative to the parent: ClientToForm sums offsets up to the form, and every invalidation becomes
 * a form rectangle. Visibility, enablement and inherited fonts act through the parent chain.
 * Hiding or disabling reports to the form. Default handlers only fire the owner's std::function
 * events, so overrides call the base.
 */
#include "ui/Control.h"

#include "ui/Form.h"
#include "ui/Overlay.h"
#include "ui/PopupMenu.h"

#include <algorithm>

namespace krelto {

TControl::TControl() : FSelf(std::make_shared<TControl*>(this)) {}

TControl::~TControl() {
  *FSelf = nullptr;
  FChildren.clear(); // children first, while this control still answers for them
  if (FForm && FForm != this)
    FForm->ForgetControl(*this);
}

void TControl::AdoptChild(std::unique_ptr<TControl> child) {
  child->FParent = this;
  // A child that never set its own font takes the parent's font, and InheritFont passes it on to
  // its own children.
  if (child->FParentFont)
    child->InheritFont(FFont);
  // The whole subtree joins this control's form, or none.
  child->AttachToForm(FForm);
  TControl& ref = *child;
  FChildren.push_back(std::move(child));
  ref.Invalidate();
}

void TControl::RemoveChild(TControl& child) {
  auto it = std::find_if(FChildren.begin(), FChildren.end(),
                         [&](const auto& c) { return c.get() == &child; });
  if (it == FChildren.end())
    return;
  // Invalidated before erasing, while the child is still alive and attached, so its old area gets
  // repainted.
  child.Invalidate();
  FChildren.erase(it);
}

void TControl::AttachToForm(TForm* form) {
  FForm = form;
  for (auto& c : FChildren)
    c->AttachToForm(form);
}

TOverlay* TControl::OwnerOverlay() {
  TControl* c = this;
  while (c->FParent)
    c = c->FParent;
  // The root answers AsOverlay: an overlay returns itself, the form's tree returns null.
  return c->AsOverlay();
}

void TControl::SetBounds(const TRect& bounds) {
  if (bounds == FBounds)
    return;
  // Invalidated both before and after the change, so the old and new areas repaint; Resized runs
  // only when the size changes, not on a plain move.
  Invalidate();
  const bool resized = bounds.Width != FBounds.Width || bounds.Height != FBounds.Height;
  FBounds = bounds;
  Invalidate();
  if (resized)
    Resized();
}

TPoint TControl::ClientToForm(TPoint p) const {
  for (const TControl* c = this; c; c = c->FParent) {
    // The form's own offset is not added. For example, point (0,0) in a child at (10,5) inside a
    // panel at (20,30) gives (30,35).
    if (c == FForm)
      break;
    p = p + TPoint{c->FBounds.Left, c->FBounds.Top};
  }
  return p;
}

TPoint TControl::FormToClient(TPoint p) const {
  return p - ClientToForm({0, 0});
}

TRect TControl::FormRect() const {
  const TPoint o = ClientToForm({0, 0});
  return {o.X, o.Y, FBounds.Width, FBounds.Height};
}

void TControl::SetVisible(bool visible) {
  if (visible == FVisible)
    return;
  // When hiding, invalidate before clearing the flag, because InvalidateRect ignores hidden
  // controls; when showing, invalidate after setting it.
  if (!visible)
    Invalidate();
  FVisible = visible;
  if (visible)
    Invalidate();
  if (!visible && FForm)
    FForm->ControlHidden(*this);
  StateChanged();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == FEnabled)
    return;
  FEnabled = enabled;
  if (!enabled && FForm)
    FForm->ControlHidden(*this);
  Invalidate();
  StateChanged();
}

bool TControl::IsShowing() const {
  const TControl* c = this;
  for (; c->FParent; c = c->FParent)
    if (!c->FVisible)
      return false;
  // The root must be visible and be either the form or an overlay, so a detached subtree never
  // counts as showing.
  return c->FVisible && FForm && (c == FForm || const_cast<TControl*>(c)->AsOverlay());
}

bool TControl::IsEnabledInTree() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FEnabled)
      return false;
  return true;
}

bool TControl::CanFocus() const {
  return TabStop && IsShowing() && IsEnabledInTree();
}

bool TControl::Focused() const {
  return FForm && FForm->FocusedControl() == this;
}

bool TControl::SetFocus() {
  return FForm && FForm->FocusControl(this);
}

void TControl::SetFont(const TFont& font) {
  // Cleared even when the font is unchanged, so an equal font still stops the control from
  // following its parent.
  FParentFont = false;
  if (font == FFont)
    return;
  InheritFont(font);
  FParentFont = false;
}

void TControl::InheritFont(const TFont& font) {
  FFont = font;
  // Children with their own font keep it and shield their whole subtree.
  for (auto& c : FChildren)
    if (c->FParentFont)
      c->InheritFont(font);
  FontChanged();
  Invalidate();
}

void TControl::Invalidate() {
  InvalidateRect(ClientRect());
}

void TControl::InvalidateRect(const TRect& local) {
  // Only this control's own visibility is checked here, not its parents'.
  if (!FForm || !FVisible)
    return;
  FForm->InvalidateFormRect(local.Offset(ClientToForm({0, 0}).X, ClientToForm({0, 0}).Y));
}

void TControl::Paint(TCanvas&) {}

void TControl::MouseDown(const TMouseEvent& e) {
  if (OnMouseDown)
    OnMouseDown(*this, e);
}
void TControl::MouseUp(const TMouseEvent& e) {
  if (OnMouseUp)
    OnMouseUp(*this, e);
}
void TControl::MouseMove(const TMouseEvent& e) {
  if (OnMouseMove)
    OnMouseMove(*this, e);
}
void TControl::MouseEnter() {
  if (OnMouseEnter)
    OnMouseEnter(*this);
}
void TControl::MouseLeave() {
  if (OnMouseLeave)
    OnMouseLeave(*this);
}
bool TControl::MouseWheel(const TMouseEvent& e) {
  bool handled = false;
  if (OnMouseWheel)
    OnMouseWheel(*this, e, handled);
  return handled;
}
void TControl::Click() {
  if (OnClick)
    OnClick(*this);
}
void TControl::DblClick() {
  if (OnDblClick)
    OnDblClick(*this);
}

bool TControl::ContextPopup(TPoint local) {
  bool handled = false;
  if (OnContextPopup)
    OnContextPopup(*this, local, handled);
  if (handled)
    return true;
  // The owner's handler comes first; the menu opens at the form position of the click.
  if (PopupMenu && FForm) {
    PopupMenu->Popup(*FForm, ClientToForm(local));
    return true;
  }
  return false;
}

bool TControl::KeyDown(const TKeyEvent&) {
  return false;
}
void TControl::KeyUp(const TKeyEvent&) {}
bool TControl::KeyChar(const std::string&) {
  return false;
}

void TControl::FocusChanged(bool focused) {
  // Repaints so any focus frame appears or disappears.
  Invalidate();
  if (focused && OnEnter)
    OnEnter(*this);
  if (!focused && OnExit)
    OnExit(*this);
}

} // namespace krelto
