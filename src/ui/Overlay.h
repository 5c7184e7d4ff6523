#pragma once
// Overlays are menus and dialogs drawn inside their form above everything else, never separate
// windows and never modal loops. Showing one returns at once; closing is deferred to the end of
// the current event, and the result callback runs after the overlay is gone. When the form is
// destroyed its overlays go with it and their callbacks never run.
//
// Thread rules: editor thread only.
#include "ui/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace krelto {

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrClose = 8;
inline constexpr int mrAll = 12;
inline constexpr int mrNoToAll = 13;
inline constexpr int mrYesToAll = 14;

enum class TOverlayKind { Menu, Dialog };

class TOverlay : public TControl {
 public:
  explicit TOverlay(TOverlayKind kind) : FKind(kind) {}
  TOverlay* AsOverlay() override { return this; }
  TOverlayKind Kind() const { return FKind; }
  bool Closing() const { return FClosing; }
  // Closes after the current event; OnClose then receives the result. A second call is ignored.
  void Close(int result);
  std::function<void(int result)> OnClose;
  // A press outside every overlay while this one is on top. Return true to let the press reach
  // what lies beneath; the default swallows it, and its moves and release with it.
  virtual bool MouseDownOutside(TPoint formPos, TMouseButton button, TShiftState shift);
  // Where the focus goes when the overlay opens; nullptr keeps it unfocused.
  virtual TControl* InitialFocus();

  TControlRef SavedFocus; // restored when the overlay closes

 private:
  TOverlayKind FKind;
  bool FClosing = false;
};

// A dialog box: optional caption bar with a close box (which gives Cancel), and a client area
// that holds the dialog's controls.
class TDialog : public TOverlay {
 public:
  TDialog(std::string caption, int clientWidth, int clientHeight, bool captionBar = true,
          bool closeBox = true);
  TControl& Client() { return *FClient; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption);
  // Focused when the dialog opens; otherwise the first tab stop.
  TControl* ActiveControl = nullptr;
  TRect CloseBoxRect() const;

  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;
  void MouseUp(const TMouseEvent& e) override;
  void MouseMove(const TMouseEvent& e) override;
  void MouseLeave() override;
  TControl* InitialFocus() override;

  static constexpr int kCaptionHeight = 24;
  static constexpr int kBorder = 1;

 private:
  std::string FCaption;
  TControl* FClient;
  bool FCaptionBar;
  bool FCloseBox;
  bool FCloseHot = false;
  bool FClosePressed = false;
};

// Places a dialog over the form (left = (form width - dialog width) / 2, likewise the top,
// halves truncated toward zero), shows it and returns at once.
template <class T>
T& ShowModal(TForm& form, std::unique_ptr<T> dialog, std::function<void(int)> onResult);

TOverlay& ShowOverlayCentred(TForm& form, std::unique_ptr<TOverlay> dialog,
                             std::function<void(int)> onResult);

template <class T>
T& ShowModal(TForm& form, std::unique_ptr<T> dialog, std::function<void(int)> onResult) {
  T& ref = *dialog;
  ShowOverlayCentred(form, std::move(dialog), std::move(onResult));
  return ref;
}

} // namespace krelto
