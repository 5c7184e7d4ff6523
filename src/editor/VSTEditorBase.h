#pragma once
// The bottom layer of the plugin's editor windows: a borderless form with a tiled background, the
// main panel, and the focus rules that make it behave inside a host's window (a click or a wheel
// turn focuses the control under the mouse, so the next wheel turn reaches it).
//
// The window's module is its side of the editor link (link/EditorLinkClient.h): it reads and
// edits its own copy of the setup there and sends its commands through it, and takes what the
// core told at each idle (LinkIdle), before its own timers and painting.
//
// Thread rules: editor thread only.
#include "link/EditorLinkClient.h"
#include "ui/Form.h"
#include "ui/Timer.h"

#include <memory>

namespace krelto {

class TImage;
class TQvlGuiPanel;

// Holds a window's Updating flag set for a scope and puts back what it was, also when setting a
// control throws: refreshes nest (a refresh step may refresh another control).
class TUpdatingScope {
 public:
  explicit TUpdatingScope(bool& flag) : FFlag(flag), FPrevious(flag) { FFlag = true; }
  ~TUpdatingScope() { FFlag = FPrevious; }
  TUpdatingScope(const TUpdatingScope&) = delete;
  TUpdatingScope& operator=(const TUpdatingScope&) = delete;

 private:
  bool& FFlag;
  bool FPrevious;
};

class TfrmVSTEditorBase : public TForm {
 public:
  TfrmVSTEditorBase(TEditorLinkClient& module, int clientWidth = kClientWidth,
                    int clientHeight = kClientHeight);
  ~TfrmVSTEditorBase() override;

  TEditorLinkClient& Module() const { return FModule; }

  // Refreshes every control from the model.
  virtual void UpdateControls() {}
  virtual void UpdateHeading() {}
  // Takes what the link received since the last idle; the window calls it before its own idle.
  void LinkIdle() { LinkChanged(FModule.TakeChanges()); }
  // What moved, for the window to show; messages, texts and keys are taken from the link.
  virtual void LinkChanged(const TLinkChanges&) {}
  // Called once the window is in place, before its first paint. A moment later the window takes
  // the keyboard focus, once the host is done placing it.
  virtual void FormShow();
  void FocusControlUnderMouse();

  TQvlGuiPanel* panMain;
  TTimer timFormActivated;
  // True while controls are set from parameters, so their change handlers stay quiet.
  bool Updating = false;

  bool MouseWheel(const TMouseEvent& e) override;

  static constexpr int kClientWidth = 531;
  static constexpr int kClientHeight = 396;
  static constexpr int kMainTopMargin = 4;
  static constexpr uint8_t kMainAlpha = 220;
  static constexpr int kFontPx = 12;
  static constexpr int kFormActivatedMs = 100;

 private:
  void FormPaint(TCanvas& canvas, const TRect& clip);
  TEditorLinkClient& FModule;
  std::shared_ptr<const TImage> FTile;
};

} // namespace krelto
