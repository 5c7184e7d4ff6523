/*
 * Turns raw window input into control events, tracks focus, hover, capture and the current press,
 * stacks overlays above the form's own tree, gathers dirty rectangles for painting, and runs
 * timers and posted actions. Every Handle* entry and Idle wrap their work in BeginEvent/EndEvent.
 * Only when the outermost wrapper closes do posted actions run and the cursor get synced, so an
 * overlay closed during an event goes away after it. Input goes to the capture control, or else to
 * the deepest hit, and only if Reachable accepts its layer (the form or an overlay, found by
 * LayerOf). FFocus, FHover, FCapture and FPressTarget are raw pointers, cleared by ForgetControl
 * and ControlHidden.
 */
#include "ui/Form.h"

#include "ui/InputState.h"
#include "ui/MessageBox.h"
#include "ui/Overlay.h"
#include "ui/Styles.h"
#include "ui/Timer.h"

#include <algorithm>
#include <utility>

namespace krelto {

namespace {

constexpr int kMaxPostedRounds = 64; // posted actions that keep posting stop after this many rounds

TShiftKey ButtonFlag(TMouseButton button) {
  switch (button) {
  case TMouseButton::Left:
    return TShiftKey::Left;
  case TMouseButton::Right:
    return TShiftKey::Right;
  case TMouseButton::Middle:
    return TShiftKey::Middle;
  default:
    // TMouseButton::None maps to no bit, so With and Without leave the button set unchanged.
    return TShiftKey(0);
  }
}

TShiftState ModifiersOnly(TShiftState s) {
  return TShiftState::FromBits(s.Bits() & (unsigned(TShiftKey::Shift) | unsigned(TShiftKey::Ctrl) |
                                           unsigned(TShiftKey::Alt)));
}

bool IsInside(const TControl* c, const TControl* ancestor) {
  for (; c; c = c->Parent())
    if (c == ancestor)
      return true;
  return false;
}

// Children are searched last first, so the one painted on top wins. A child that reports no hit
// lets the search go on to its siblings and then to the parent's own HitTest; the point is moved
// into each child's coordinates.
TControl* DeepHit(TControl& c, TPoint local) {
  const auto& kids = c.Children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    TControl& k = **it;
    if (k.Visible() && k.Bounds().Contains(local))
      if (TControl* hit = DeepHit(k, local - TPoint{k.Left(), k.Top()}))
        return hit;
  }
  return c.HitTest(local) ? &c : nullptr;
}

// Preorder walk: the tab order is the tree order. The layer itself is included when it can take
// focus, and invisible subtrees are skipped whole.
void CollectTabStops(TControl& c, std::vector<TControl*>& out) {
  if (c.CanFocus())
    out.push_back(&c);
  for (auto& k : c.Children())
    if (k->Visible())
      CollectTabStops(*k, out);
}

} // namespace

TForm::TForm(int clientWidth, int clientHeight)
    : FClock([] { return std::chrono::steady_clock::now(); }),
      FClipboard(std::make_shared<TMemoryClipboard>()) {
  AttachToForm(this);
  SetBounds(0, 0, clientWidth, clientHeight);
  SetFont(MakeFont("Tahoma", 11));
  detail::RegisterForm(*this);
}

TForm::~TForm() {
  // FDestroying is set first so Post drops any action queued while children and overlays are torn
  // down. Timers that outlive the form get a null form instead of a dangling one.
  FDestroying = true;
  detail::UnregisterForm(*this);
  FPosted.clear();
  DiscardOverlays();
  while (!Children().empty())
    RemoveChild(*Children().back());
  for (TTimer* t : FTimers)
    if (t)
      t->FForm = nullptr;
  FTimers.clear();
}

// ---------------------------------------------------------------- input

void TForm::BeginEvent(TShiftState shift) {
  ++FEventDepth;
  detail::SetEventShift(shift);
}

void TForm::EndEvent() {
  // Only the outermost event runs posted actions, so nested events never start them halfway
  // through an outer handler.
  if (--FEventDepth == 0) {
    RunPosted();
    SyncCursor();
  }
}

void TForm::SetScreenCursor(TCursor cursor) {
  FScreenCursor = cursor;
  SyncCursor();
}

TCursor TForm::CurrentCursor() const {
  // A screen cursor overrides everything. During a drag the capture control's cursor wins even
  // when the pointer is over another control.
  if (FScreenCursor != TCursor::Default)
    return FScreenCursor;
  if (const TControl* c = FCapture ? FCapture : FHover)
    return c->Cursor;
  return TCursor::Default;
}

void TForm::SyncCursor() {
  const TCursor now = CurrentCursor();
  if (now == FShownCursor)
    return;
  FShownCursor = now;
  if (OnCursorChanged)
    OnCursorChanged(now);
}

TControl* TForm::LayerOf(TControl* control) {
  if (!control)
    return nullptr;
  while (control->Parent())
    control = control->Parent();
  return control;
}

TControl& TForm::ActiveLayer() {
  if (TOverlay* top = TopOverlay())
    return *top;
  return *this;
}

// Overlays that are closing stay in the list until their posted removal runs, but they no longer
// count as the top overlay.
TOverlay* TForm::TopOverlay() const {
  for (auto it = FOverlays.rbegin(); it != FOverlays.rend(); ++it)
    if (!(*it)->Closing())
      return it->get();
  return nullptr;
}

TControl* TForm::ControlAt(TPoint pos) {
  for (auto it = FOverlays.rbegin(); it != FOverlays.rend(); ++it) {
    TOverlay& o = **it;
    // Once an overlay covers the point, the search stops there even if DeepHit finds nothing, so
    // the press never falls through to the controls beneath.
    if (!o.Closing() && o.Visible() && o.Bounds().Contains(pos))
      return DeepHit(o, pos - TPoint{o.Left(), o.Top()});
  }
  return DeepHit(*this, pos);
}

namespace {
// Whether input may reach a control while overlays are open: the top overlay's own controls, and
// any level of an open menu while a menu is on top.
bool Reachable(TForm& form, TControl* layer) {
  TOverlay* top = form.TopOverlay();
  if (!top || layer == top)
    return true;
  TOverlay* o = layer ? layer->AsOverlay() : nullptr;
  // While a menu is on top, the other open menu levels (such as a submenu's parent) still receive
  // input.
  return top->Kind() == TOverlayKind::Menu && o && o->Kind() == TOverlayKind::Menu;
}
} // namespace

void TForm::UpdateHover(TPoint pos) {
  TControl* hit = FMouseInside ? ControlAt(pos) : nullptr;
  // A control that is unreachable or disabled counts as no hover at all.
  if (hit && (!Reachable(*this, LayerOf(hit)) || !hit->IsEnabledInTree()))
    hit = nullptr;
  if (hit == FHover)
    return;
  TControl* old = FHover;
  FHover = hit;
  if (old)
    old->MouseLeave();
  // MouseLeave may itself change FHover; MouseEnter is then skipped for the control that is no
  // longer hovered.
  if (FHover == hit && hit)
    hit->MouseEnter();
}

void TForm::HandleMouseDown(TPoint pos, TMouseButton button, TShiftState shift, bool doubleClick) {
  if (FButtons.Bits() == 0)
    FPressSwallowed = false; // a new press
  FButtons = FButtons.With(ButtonFlag(button));
  TShiftState state = ModifiersOnly(shift) | FButtons;
  if (doubleClick)
    state = state.With(TShiftKey::Double);
  BeginEvent(state);
  FMousePos = pos;
  FMouseInside = true;
  TControl* target = FCapture ? FCapture : ControlAt(pos);
  if (FPressSwallowed) {
    EndEvent(); // another button of a press that went nowhere
    return;
  }
  // A press outside the top overlay lets the overlay decide. On false the whole press is
  // swallowed. On true the posted close actions run at once, and the target is found again against
  // the overlays that are left.
  if (!FCapture && TopOverlay() && !Reachable(*this, LayerOf(target))) {
    if (!TopOverlay()->MouseDownOutside(pos, button, state)) {
      FPressSwallowed = true;
      EndEvent();
      return;
    }
    RunPosted(); // let the overlay that gave way close before the press goes on
    target = ControlAt(pos);
    if (TopOverlay() && !Reachable(*this, LayerOf(target))) {
      FPressSwallowed = true;
      EndEvent();
      return;
    }
  }
  UpdateHover(pos);
  if (target && target->IsEnabledInTree()) {
    // The middle button never moves focus. FPressFocusing is set during FocusControl so focus
    // handlers can tell that a press brought the focus.
    if (button != TMouseButton::Middle && target->CanFocus()) {
      FPressFocusing = target;
      FocusControl(target);
      FPressFocusing = nullptr;
    }
    // MouseDown may destroy the target, so DblClick is sent only if the ref still resolves.
    TControlRef ref = target->Ref();
    if (!FCapture)
      FCapture = target;
    FPressTarget = target;
    FPressButton = button;
    target->MouseDown({target->FormToClient(pos), button, state, 0});
    if (doubleClick && ref.Get())
      target->DblClick();
  }
  EndEvent();
}

void TForm::HandleMouseUp(TPoint pos, TMouseButton button, TShiftState shift) {
  FButtons = FButtons.Without(ButtonFlag(button));
  const TShiftState state = ModifiersOnly(shift) | FButtons;
  BeginEvent(state);
  FMousePos = pos;
  TControl* target = FCapture ? FCapture : ControlAt(pos);
  if ((!FCapture && !Reachable(*this, LayerOf(target))) || FPressSwallowed)
    target = nullptr;
  // Taken before the press state is cleared below; a click needs the same button that started the
  // press.
  TControl* pressed = FPressButton == button ? FPressTarget : nullptr;
  // Capture and the press end only when every button is up.
  if (FButtons.Bits() == 0) {
    FCapture = nullptr;
    FPressTarget = nullptr;
    FPressSwallowed = false;
  }
  if (target && target->IsEnabledInTree()) {
    TControlRef ref = target->Ref();
    const TPoint local = target->FormToClient(pos);
    target->MouseUp({local, button, state, 0});
    // A click needs the release to land inside the control's hit area, with nothing covering it,
    // and the control to still exist after MouseUp.
    const bool inside = ref.Get() && target->HitTest(local) && ControlAt(pos) == target;
    if (inside && pressed == target && button == TMouseButton::Left)
      target->Click();
    if (inside && pressed == target && button == TMouseButton::Right) {
      // The context menu request climbs the parents until one of them opens a popup.
      for (TControl* c = target; c; c = c->Parent())
        if (c->ContextPopup(c->FormToClient(pos)))
          break;
    }
  }
  UpdateHover(pos);
  EndEvent();
}

void TForm::HandleMouseMove(TPoint pos, TShiftState shift) {
  const TShiftState state = ModifiersOnly(shift) | FButtons;
  BeginEvent(state);
  FMousePos = pos;
  FMouseInside = true;
  UpdateHover(pos);
  TControl* target = FCapture ? FCapture : ControlAt(pos);
  if ((!FCapture && !Reachable(*this, LayerOf(target))) || FPressSwallowed)
    target = nullptr;
  if (target && target->IsEnabledInTree())
    target->MouseMove({target->FormToClient(pos), TMouseButton::None, state, 0});
  EndEvent();
}

void TForm::HandleMouseWheel(TPoint pos, int delta, TShiftState shift) {
  const TShiftState state = ModifiersOnly(shift) | FButtons;
  BeginEvent(state);
  FMousePos = pos;
  FMouseInside = true;
  // Like windows: the wheel goes to the focused control and climbs to its parents until handled.
  TControl& layer = ActiveLayer();
  // The focused control gets the wheel only when it sits in the active layer. Otherwise the
  // control under the pointer in that layer gets it, and failing that the layer itself.
  TControl* target = FFocus && LayerOf(FFocus) == &layer ? FFocus : nullptr;
  if (!target) {
    TControl* hit = ControlAt(pos);
    target = hit && LayerOf(hit) == &layer ? hit : &layer;
  }
  for (TControl* c = target; c; c = c->Parent())
    if (c->IsEnabledInTree() &&
        c->MouseWheel({c->FormToClient(pos), TMouseButton::None, state, delta}))
      break;
  EndEvent();
}

void TForm::HandleMouseLeave() {
  // Leaving keeps the held buttons in the modifier state.
  BeginEvent(FButtons);
  FMouseInside = false;
  UpdateHover(FMousePos);
  EndEvent();
}

void TForm::HandleFocusLost() {
  BeginEvent({});
  CancelPress();
  EndEvent();
}

void TForm::CancelPress() {
  TControl* target = FCapture ? FCapture : FPressTarget;
  const TMouseButton button = FPressButton;
  // Forgotten first: what the release sets off may open an overlay, which cancels again.
  FCapture = nullptr;
  FPressTarget = nullptr;
  FPressButton = TMouseButton::None;
  FButtons = {};
  FPressSwallowed = false;
  if (!target || button == TMouseButton::None)
    return;
  const TPoint outside{-1, -1};
  // The release arrives at (-1,-1) with no buttons or modifiers, so the control sees it outside
  // itself.
  target->MouseUp({outside, button, {}, 0});
}

void TForm::HandleKeyDown(TKey key, TShiftState shift) {
  const TShiftState state = ModifiersOnly(shift) | FButtons;
  BeginEvent(state);
  TControl& layer = ActiveLayer();
  TControl* target = FFocus && LayerOf(FFocus) == &layer ? FFocus : nullptr;
  TKeyEvent e{key, state};
  bool handled = false;
  if (target && target->OnKeyDown) {
    target->OnKeyDown(*target, e);
    // An OnKeyDown handler consumes the key by setting Key to TKey::None.
    handled = e.Key == TKey::None;
  }
  if (!handled && target)
    handled = target->KeyDown(e);
  // An overlay layer gets the key after the focused control does; the form itself is not asked.
  if (!handled && &layer != this)
    handled = layer.KeyDown(e);
  if (!handled)
    HandleLayerKeys(layer, e);
  EndEvent();
}

void TForm::HandleKeyUp(TKey key, TShiftState shift) {
  BeginEvent(ModifiersOnly(shift) | FButtons);
  if (FFocus)
    FFocus->KeyUp({key, ModifiersOnly(shift) | FButtons});
  EndEvent();
}

void TForm::HandleChar(const std::string& text, TShiftState shift) {
  BeginEvent(ModifiersOnly(shift) | FButtons);
  TControl& layer = ActiveLayer();
  if (FFocus && LayerOf(FFocus) == &layer)
    FFocus->KeyChar(text);
  EndEvent();
}

bool TForm::HandleLayerKeys(TControl& layer, const TKeyEvent& e) {
  // Depth-first search: an invisible control hides its whole subtree, and the first match wins.
  auto findButton = [&](bool wantDefault) -> TControl* {
    std::vector<TControl*> stack{&layer};
    while (!stack.empty()) {
      TControl* c = stack.back();
      stack.pop_back();
      if (!c->Visible())
        continue;
      if ((wantDefault ? c->IsDefaultButton() : c->IsCancelButton()) && c->IsShowing() &&
          c->IsEnabledInTree())
        return c;
      for (auto& k : c->Children())
        stack.push_back(k.get());
    }
    return nullptr;
  };
  switch (e.Key) {
  case TKey::Tab: {
    const auto order = TabOrder(layer);
    if (order.empty())
      return false;
    auto it = std::find(order.begin(), order.end(), FFocus);
    // With 3 tab stops and focus at index 2, Tab gives 0 and Shift+Tab gives 1. With no focus in
    // the layer, Tab goes to the first stop and Shift+Tab to the last.
    size_t i = it == order.end() ? 0 : size_t(it - order.begin());
    if (it != order.end())
      i = e.Shift.Shift() ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
    else if (e.Shift.Shift())
      i = order.size() - 1;
    FocusControl(order[i]);
    return true;
  }
  case TKey::Enter:
    if (TControl* b = findButton(true)) {
      b->Click();
      return true;
    }
    return false;
  case TKey::Escape:
    if (TControl* b = findButton(false)) {
      b->Click();
      return true;
    }
    return false;
  case TKey::Apps:
  case TKey::F10:
    // The Apps key alone, or Shift+F10, opens the context menu at the centre of the focused
    // control.
    if (FFocus && (e.Key == TKey::Apps || e.Shift.Shift())) {
      const TPoint centre{FFocus->Width() / 2, FFocus->Height() / 2};
      for (TControl* c = FFocus; c; c = c->Parent())
        if (c->ContextPopup(c->FormToClient(FFocus->ClientToForm(centre))))
          return true;
    }
    return false;
  default:
    return false;
  }
}

void TForm::Idle() {
  // The depth is raised so posted actions queued by timer callbacks run once, at the EndEvent
  // below.
  ++FEventDepth;
  detail::ShowQueuedMessages(*this);
  const long long now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Now().time_since_epoch()).count();
  // The count is fixed before the loop, so timers registered during a callback wait for the next
  // Idle. ForgetTimer puts null in place of an entry, so the indices stay valid until the erase.
  const size_t count = FTimers.size();
  for (size_t i = 0; i < count; ++i) {
    TTimer* t = FTimers[i];
    if (!t || !t->FEnabled || t->FIntervalMs <= 0 || now < t->FDeadlineNs)
      continue;
    // The deadline is counted from now, not from the old deadline, so a late timer fires once
    // rather than catching up.
    t->FDeadlineNs =
        now + std::chrono::nanoseconds(std::chrono::milliseconds(t->FIntervalMs)).count();
    if (t->OnTimer)
      t->OnTimer(*t);
  }
  std::erase(FTimers, nullptr);
  EndEvent(); // a timer may have hidden the control under the pointer
}

void TForm::TakeKeyboardFocus() {
  if (OnTakeKeyboardFocus)
    OnTakeKeyboardFocus();
}

void TForm::FlushMouseMessages() {
  if (OnFlushMouseMessages)
    OnFlushMouseMessages();
}

// ---------------------------------------------------------------- painting

void TForm::InvalidateFormRect(const TRect& rect) {
  TRect r = rect.Intersect(ClientRect());
  if (r.IsEmpty())
    return;
  // FDirty is the bounding box of every rectangle, used by TakeDirty and as the fallback below.
  FDirty = FDirty.Union(r);
  // Rectangles that overlap or touch become one, so no pixel is painted twice in a repaint.
  for (size_t i = 0; i < FDirtyRects.size();) {
    // Inflating by 1 also merges rectangles that only touch. The scan restarts at 0 after each
    // merge because the grown rectangle may now meet earlier ones.
    if (FDirtyRects[i].Inflate(1).Intersects(r)) {
      r = r.Union(FDirtyRects[i]);
      FDirtyRects.erase(FDirtyRects.begin() + std::ptrdiff_t(i));
      i = 0;
    } else {
      ++i;
    }
  }
  FDirtyRects.push_back(r);
  if (FDirtyRects.size() > kMaxDirtyRects)
    FDirtyRects.assign(1, FDirty);
}

TRect TForm::TakeDirty() {
  FDirtyRects.clear();
  // Each Take call empties both the bounding box and the list, so the two never disagree.
  return std::exchange(FDirty, {});
}

std::vector<TRect> TForm::TakeDirtyRects() {
  FDirty = {};
  return std::exchange(FDirtyRects, {});
}

void TForm::PaintArea(TCanvas& canvas, const TRect& clip) {
  TCanvasState state(canvas);
  canvas.ClipRect(clip);
  PaintTree(canvas, *this, {0, 0}, clip);
  // Overlays are painted after the form, in stack order, so later ones end up on top; closing
  // overlays still paint until they are removed.
  for (auto& o : FOverlays)
    if (o->Visible())
      PaintTree(canvas, *o, {o->Left(), o->Top()}, clip);
}

void TForm::PaintTree(TCanvas& canvas, TControl& control, TPoint origin, const TRect& clip) {
  // origin is in form coordinates, for the clip test, while the canvas itself is translated level
  // by level.
  if (!clip.Intersects({origin.X, origin.Y, control.Width(), control.Height()}))
    return;
  TCanvasState state(canvas);
  if (&control != this)
    canvas.Translate(control.Left(), control.Top());
  canvas.ClipRect(control.ClientRect());
  // When set, OnPaint replaces the form's own Paint.
  if (&control == this && OnPaint)
    OnPaint(canvas, clip);
  else
    control.Paint(canvas);
  for (auto& k : control.Children())
    if (k->Visible())
      PaintTree(canvas, *k, origin + TPoint{k->Left(), k->Top()}, clip);
}

void TForm::Paint(TCanvas& canvas) {
  canvas.FillRect(ClientRect(), StyleColor(TStyleColor::Window));
}

// ---------------------------------------------------------------- focus and bookkeeping

bool TForm::FocusControl(TControl* control) {
  if (control == FFocus)
    return true;
  // A null control is allowed and clears the focus.
  if (control && !control->CanFocus())
    return false;
  TControl* old = FFocus;
  FFocus = control;
  if (old)
    old->FocusChanged(false);
  // The old control's FocusChanged may move focus elsewhere; the new control is then not told, and
  // the call returns false.
  if (control && FFocus == control)
    control->FocusChanged(true);
  return FFocus == control;
}

std::vector<TControl*> TForm::TabOrder(TControl& layer) {
  std::vector<TControl*> order;
  CollectTabStops(layer, order);
  return order;
}

void TForm::ForgetControl(TControl& control) {
  // Only exact matches are cleared here, and no events are sent. ControlHidden also covers
  // descendants and sends MouseLeave.
  if (FFocus == &control)
    FFocus = nullptr;
  if (FHover == &control)
    FHover = nullptr;
  if (FCapture == &control)
    FCapture = nullptr;
  if (FPressTarget == &control)
    FPressTarget = nullptr;
}

void TForm::ControlHidden(TControl& control) {
  if (IsInside(FFocus, &control))
    FocusControl(nullptr);
  if (IsInside(FCapture, &control))
    FCapture = nullptr;
  if (IsInside(FPressTarget, &control))
    FPressTarget = nullptr;
  if (IsInside(FHover, &control)) {
    TControl* old = FHover;
    FHover = nullptr;
    old->MouseLeave();
  }
}

void TForm::RegisterTimer(TTimer& timer) {
  FTimers.push_back(&timer);
}

void TForm::ForgetTimer(TTimer& timer) {
  // Entries are replaced with null rather than erased, because Idle may be walking the list by
  // index.
  std::replace(FTimers.begin(), FTimers.end(), &timer, static_cast<TTimer*>(nullptr));
}

void TForm::SetClipboard(std::shared_ptr<IClipboard> clipboard) {
  // A null clipboard brings back an in-memory clipboard, so the form always has one.
  FClipboard = clipboard ? std::move(clipboard) : std::make_shared<TMemoryClipboard>();
}

// ---------------------------------------------------------------- overlays

TOverlay& TForm::PushOverlay(std::unique_ptr<TOverlay> overlay) {
  TOverlay& ref = *overlay;
  ref.AttachToForm(this);
  ref.SavedFocus = FFocus ? FFocus->Ref() : TControlRef();
  // A press that opened the overlay must not keep feeding the control beneath it, and what it
  // started (a note held by a key) ends with it.
  CancelPress();
  FOverlays.push_back(std::move(overlay));
  ref.Invalidate();
  // Only dialogs take focus when they open; other kinds leave the focus where it is.
  if (ref.Kind() == TOverlayKind::Dialog)
    FocusControl(ref.InitialFocus());
  UpdateHover(FMousePos);
  return ref;
}

void TForm::CloseOverlay(TOverlay& overlay, int result) {
  // Removal is deferred through Post, so an overlay is not destroyed while its own handler runs. A
  // ref that no longer resolves makes the action do nothing.
  Post([this, ref = overlay.Ref(), result] {
    if (TControl* c = ref.Get())
      RemoveOverlay(c->AsOverlay(), result);
  });
}

void TForm::RemoveOverlay(TOverlay* overlay, int result) {
  auto it = std::find_if(FOverlays.begin(), FOverlays.end(),
                         [&](const auto& o) { return o.get() == overlay; });
  if (it == FOverlays.end())
    return;
  std::unique_ptr<TOverlay> owned = std::move(*it);
  FOverlays.erase(it);
  InvalidateFormRect(owned->Bounds());
  // The callback and the saved focus are taken before the overlay is destroyed. The callback runs
  // last, after focus and hover are settled.
  auto callback = std::move(owned->OnClose);
  // Focus is restored only if it was inside the closing overlay or nowhere at all.
  const bool focusInside = !FFocus || IsInside(FFocus, owned.get());
  TControl* saved = owned->SavedFocus.Get();
  owned.reset();
  if (focusInside) {
    TControl& layer = ActiveLayer();
    if (saved && saved->CanFocus() && LayerOf(saved) == &layer)
      FocusControl(saved);
    else if (&layer != this && layer.AsOverlay())
      FocusControl(layer.AsOverlay()->InitialFocus());
  }
  UpdateHover(FMousePos);
  if (callback)
    callback(result);
}

void TForm::DiscardOverlays() {
  auto overlays = std::move(FOverlays);
  FOverlays.clear();
  // OnClose is cleared first, so discarding overlays runs none of their callbacks.
  for (auto& o : overlays)
    o->OnClose = nullptr;
  overlays.clear();
  Invalidate();
}

void TForm::Post(std::function<void()> action) {
  if (!FDestroying)
    FPosted.push_back(std::move(action));
}

void TForm::RunPosted() {
  // Actions posted by a batch run in the next round, up to kMaxPostedRounds rounds; anything still
  // queued after that waits for the next outer EndEvent.
  for (int round = 0; round < kMaxPostedRounds && !FPosted.empty(); ++round) {
    auto batch = std::move(FPosted);
    FPosted.clear();
    // The raised depth keeps EndEvent calls made inside actions from starting RunPosted again.
    ++FEventDepth;
    for (auto& action : batch)
      action();
    --FEventDepth;
  }
}

} // namespace krelto
