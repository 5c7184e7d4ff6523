#pragma once
// The editor as the guide's pictures show it: a plugin module of its own (in a data folder of its
// own, so the pictures never depend on the files of whoever builds), its real editor window opened
// through the dispatcher like a host opens it, and the user's mouse and keys played into it.
//
// Places are found the way a user finds them: by where the controls lie on the window, never by
// the editor's member names, so the pictures follow the editor as it grows. A place where nothing
// lies yet (a control the editor does not have) makes the action do nothing and is reported on
// standard error; the picture then shows what the editor has.
//
// Thread rules: one thread (the guide program's only one).
#include "editor/Editor.h"
#include "host/TestHost.h"
#include "plugin/Plugin.h"
#include "ui/PopupMenu.h"

#include <cairo.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace krelto::guide {

// A picture of (part of) the editor, kept as cairo drawing commands so that the guide shows it
// as sharp as the page.
class TPicture {
 public:
  TPicture() = default;
  // framed: the page draws a thin frame around it (a picture made of several draws its own).
  TPicture(cairo_surface_t* recording, int width, int height, bool framed = true)
      : FRecording(recording, &cairo_surface_destroy), FWidth(width), FHeight(height),
        FFramed(framed) {}
  cairo_surface_t* Recording() const { return FRecording.get(); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Framed() const { return FFramed; }
  // Draws the picture with its top left at (x, y), `scale` page units to a pixel.
  void Paint(cairo_t* cr, double x, double y, double scale) const;

 private:
  std::shared_ptr<cairo_surface_t> FRecording;
  int FWidth = 0;
  int FHeight = 0;
  bool FFramed = true;
};

class TEditorSession {
 public:
  // A fresh module with the default settings (the default skin unless `style` says otherwise).
  explicit TEditorSession(int style = 0);
  ~TEditorSession();
  TEditorSession(const TEditorSession&) = delete;
  TEditorSession& operator=(const TEditorSession&) = delete;

  TVSTPlugin& Module() { return *FModule; }
  testhost::TTestPlugin& Host() { return FHost; }
  const std::filesystem::path& DataRoot() const { return FDataRoot; }

  // The host opens its editor; the editor shows what the module holds at that moment.
  void Open();
  void Close();
  TfrmEditor& Editor();
  // The host's editor idle (the module's refresh, then the window's timers and messages).
  void Idle();
  // Plays one block of MIDI into the module, then lets the editor catch up.
  void Play(const std::vector<testhost::TMidiMessage>& messages);

  // --- the user's hands
  void Click(TPoint formPos, TShiftState shift = {});
  void RightClick(TPoint formPos);
  // Presses a drop-down button and lets go away from the menu it opened, so the release picks
  // no item of a menu that opens over the button.
  void PressToOpen(TPoint formPos);
  void Key(TKey key);
  // True when something other than `container` lies at a place inside it (the control the
  // action means); reports on stderr when not, naming the place.
  bool Has(const TControl& container, TPoint local, const std::string& what);
  // Form position of a place inside a control.
  static TPoint At(const TControl& control, TPoint local) { return control.ClientToForm(local); }
  // Centre of key `key` (0 = the first C) on a piano keyboard control `keyboard` laid out over
  // `octaves` octaves.
  static TPoint KeyCentre(const TControl& keyboard, int key, int octaves);
  // The control at a form position, or nullptr; with its ancestors, the first one whose context
  // menu or drop-down menu exists.
  TPopupMenu* MenuAt(TPoint formPos);
  // In the open menu whose items are `root`'s, highlights the items of `path` with the keyboard,
  // opening each submenu on the way; the last one is left highlighted. False (and a line on
  // stderr) when an item is missing.
  bool HighlightMenuPath(TMenuItem& root, const std::vector<std::string>& path);

  // --- pictures
  // What the window shows inside `crop` (form pixels), overlays included.
  TPicture Capture(const TRect& crop);
  TPicture CaptureWindow() { return Capture(Editor().ClientRect()); }
  // `crop` grown to hold every open menu and dialog, with a small margin, inside the window.
  TRect WithOverlays(const TRect& crop);

 private:
  std::filesystem::path FDataRoot;
  std::chrono::steady_clock::time_point FNow{};
  testhost::TTestPlugin FHost;
  TVSTPlugin* FModule = nullptr;
};

// Reports a place the pictures could not find in the editor.
void ReportMissing(const std::string& what);

} // namespace krelto::guide
