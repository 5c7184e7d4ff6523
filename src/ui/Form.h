#pragma once
// A form owns a control tree, the keyboard focus, mouse capture and hover, its timers, a stack of
// overlays (menus and dialogs drawn inside it), deferred actions and the area waiting to be
// repainted. The window system (or a test) feeds it input and calls Idle and PaintArea; nothing
// here blocks or waits.
//
// Thread rules: editor thread only; a form and everything in it belong to the thread that
// created it.
#include "ui/Clipboard.h"
#include "ui/Control.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace krelto {

class TOverlay;
class TTimer;

using TClockTime = std::chrono::steady_clock::time_point;
using TClock = std::function<TClockTime()>;

class TForm : public TControl {
 public:
  TForm(int clientWidth, int clientHeight);
  ~TForm() override;

  // The application's title, used by message boxes shown with an empty caption.
  std::string Caption = "Krelto";
  // Paints the background instead of the style's window colour.
  std::function<void(TCanvas&, const TRect& clip)> OnPaint;

  // --- input, positions in form client pixels
  void HandleMouseDown(TPoint pos, TMouseButton button, TShiftState shift = {},
                       bool doubleClick = false);
  void HandleMouseUp(TPoint pos, TMouseButton button, TShiftState shift = {});
  void HandleMouseMove(TPoint pos, TShiftState shift = {});
  void HandleMouseWheel(TPoint pos, int delta, TShiftState shift = {});
  void HandleMouseLeave(); // the pointer left the window
  // The window lost the keyboard focus: a press under way is ended (CancelPress).
  void HandleFocusLost();
  // A press under way will not see its release (a menu or dialog opens over it, the window lost
  // the focus, another program took the pointer): the control that holds it gets its release
  // now, away from every control, so whatever the press started ends as a release would end it.
  void CancelPress();
  void HandleKeyDown(TKey key, TShiftState shift = {});
  void HandleKeyUp(TKey key, TShiftState shift = {});
  void HandleChar(const std::string& text, TShiftState shift = {});
  // Runs deferred actions, due timers and queued message boxes. Cheap when there is nothing to do.
  void Idle();
  // Drops pointer input the window system has queued but not yet delivered.
  void FlushMouseMessages();
  std::function<void()> OnFlushMouseMessages; // set by the window

  // --- pointer shape
  // A shape for the whole form that wins over the controls' own (a drag under way shows it
  // wherever the pointer goes); TCursor::Default hands the choice back to the controls.
  void SetScreenCursor(TCursor cursor);
  // What the pointer should look like now: the screen cursor, else that of the control holding
  // the press, else that of the control under the pointer.
  TCursor CurrentCursor() const;
  // Called with the new shape whenever CurrentCursor changes; set by the window.
  std::function<void(TCursor)> OnCursorChanged;

  // Asks the window system for the keyboard focus: hosts seldom hand it to a plugin's window.
  void TakeKeyboardFocus();
  std::function<void()> OnTakeKeyboardFocus; // set by the window

  // --- painting
  void InvalidateFormRect(const TRect& rect);
  bool NeedsPaint() const { return !FDirty.IsEmpty(); }
  // Returns the area to repaint, as one rectangle, and clears it.
  TRect TakeDirty();
  // The same area as a few rectangles, and clears it: changes far apart (a dragged slider and
  // the info line it updates) repaint only themselves, not everything between them.
  std::vector<TRect> TakeDirtyRects();
  static constexpr size_t kMaxDirtyRects = 8;
  void PaintArea(TCanvas& canvas, const TRect& clip);

  // --- focus, hover, capture
  TControl* FocusedControl() const { return FFocus; }
  bool FocusControl(TControl* control); // nullptr clears the focus
  // True while a press on this control is handing it the focus, which is when its FocusChanged
  // runs: the press is about to place the caret, so an edit keeps its text unselected. A field
  // that a press elsewhere focuses (the dialog that press opened) is not pressed itself.
  bool IsFocusedByItsPress(const TControl& control) const { return FPressFocusing == &control; }
  bool MouseInside() const { return FMouseInside; }
  TPoint MousePos() const { return FMousePos; }
  // The innermost showing control at a form position, overlays first; nullptr for none.
  TControl* ControlAt(TPoint pos);
  // Tab order of a layer (the form or an overlay): showing, enabled tab stops in tree order.
  static std::vector<TControl*> TabOrder(TControl& layer);

  // --- overlays
  TOverlay& PushOverlay(std::unique_ptr<TOverlay> overlay);
  // The topmost overlay that is not closing, or nullptr.
  TOverlay* TopOverlay() const;
  const std::vector<std::unique_ptr<TOverlay>>& Overlays() const { return FOverlays; }
  // Closes every overlay at once without running their result callbacks.
  void DiscardOverlays();

  // --- deferred actions, run after the current event and at idle; dropped with the form
  void Post(std::function<void()> action);
  void RunPosted();

  // --- services
  void SetClock(TClock clock) { FClock = std::move(clock); }
  TClockTime Now() const { return FClock(); }
  IClipboard& Clipboard() { return *FClipboard; }
  void SetClipboard(std::shared_ptr<IClipboard> clipboard);

  void Paint(TCanvas& canvas) override;

 private:
  friend class TControl;
  friend class TTimer;
  friend class TOverlay;
  void ForgetControl(TControl& control);
  void ControlHidden(TControl& control);
  void RegisterTimer(TTimer& timer);
  void ForgetTimer(TTimer& timer);
  void CloseOverlay(TOverlay& overlay, int result);
  void RemoveOverlay(TOverlay* overlay, int result);
  void BeginEvent(TShiftState shift);
  void EndEvent();
  void UpdateHover(TPoint pos);
  TControl* LayerOf(TControl* control);
  TControl& ActiveLayer();
  bool HandleLayerKeys(TControl& layer, const TKeyEvent& e);
  void PaintTree(TCanvas& canvas, TControl& control, TPoint origin, const TRect& clip);
  void SyncCursor();

  TControl* FFocus = nullptr;
  TControl* FHover = nullptr;
  TControl* FCapture = nullptr;
  TControl* FPressTarget = nullptr;
  TControl* FPressFocusing = nullptr; // during the focus change a press makes on its own target
  // An open overlay took the current press (a menu or popup closing): its moves and release
  // reach nothing either, so a drag begun outside a closing menu moves no slider beneath it.
  bool FPressSwallowed = false;
  TMouseButton FPressButton = TMouseButton::None;
  TShiftState FButtons; // mouse buttons held, as the form has seen them
  TPoint FMousePos;
  bool FMouseInside = false;
  TRect FDirty;                   // the bounding rectangle of FDirtyRects
  std::vector<TRect> FDirtyRects; // pairwise apart
  std::vector<std::unique_ptr<TOverlay>> FOverlays;
  std::vector<TTimer*> FTimers;
  std::vector<std::function<void()>> FPosted;
  TClock FClock;
  std::shared_ptr<IClipboard> FClipboard;
  int FEventDepth = 0;
  bool FDestroying = false;
  TCursor FScreenCursor = TCursor::Default;
  TCursor FShownCursor = TCursor::Default; // as last reported to the window
};

} // namespace krelto
