/*
 * Drives the plugin's real editor without a screen, so that the guide can picture it. A session
 * makes a temporary data folder and creates the module through the test host. It installs an
 * editor factory that wraps each form in an offscreen window, pins its clock and replaces its
 * document and folder openers with handlers that do nothing. After Open has sent effEditOpen, the
 * input methods feed mouse and key events straight into the form, and each ends with Idle so that
 * timers and messages run. Capture then records what the form paints as cairo commands, and every
 * method that goes through Editor throws while no editor is open.
 */
#include "GuideEditor.h"

#include "controls/QvlSpTBXSpeedButton.h"
#include "link/EditorFormClass.h"
#include "Units/QvlDataFolders.h"
#include "editor/EditorFactory.h"
#include "ui/Canvas.h"
#include "ui/Overlay.h"
#include "ui/linux/CairoCanvas.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace krelto::guide {

namespace {

// Frames in each audio block the host runs, both at construction and in Play.
constexpr int kBlockFrames = 512;
constexpr int kOverlayMargin = 6;
// The piano keyboard's layout: white keys share the width, black keys sit on their boundaries
// and reach down this share of the height.
constexpr int kWhiteKeysPerOctave = 7;
constexpr int kKeysPerOctave = 12;
// Fractions of a key's height where presses land: low on white keys, below the black keys, and
// high on black keys.
constexpr double kWhiteKeyPressHeight = 0.85;
constexpr double kBlackKeyPressHeight = 0.35;
// For each of the twelve keys of an octave starting at C: the index of the white key at or to the
// left of it, and whether the key is black.
constexpr int kWhiteIndex[kKeysPerOctave] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool kIsBlack[kKeysPerOctave] = {false, true, false, true, false, false,
                                           false, true, false, true, false, true};

// A data folder of its own for one module, removed with the session.
std::filesystem::path MakeDataRoot() {
  // mkdtemp creates the folder and replaces the trailing XXXXXX in place, so the pattern becomes
  // the folder's path.
  std::string pattern = (std::filesystem::temp_directory_path() / "krelto-guide-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary data folder");
  ::setenv(kDataRootVariable, pattern.c_str(), 1);
  return pattern;
}

} // namespace

// Scaling first puts both the fill rectangle and the recording's origin in picture pixels; save
// and restore give the caller back its own transform and source.
void TPicture::Paint(cairo_t* cr, double x, double y, double scale) const {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, Recording(), 0, 0);
  cairo_rectangle(cr, 0, 0, FWidth, FHeight);
  cairo_fill(cr);
  cairo_restore(cr);
}

void ReportMissing(const std::string& what) {
  std::fprintf(stderr, "krelto-guide: the editor has no %s yet; its picture shows what there is\n",
               what.c_str());
}

TEditorSession::TEditorSession(int style) : FDataRoot(MakeDataRoot()), FHost(&CreatePluginEffect) {
  if (!FHost)
    throw std::runtime_error("the plugin module could not be created");
  FModule = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(FHost.Effect()));
  // Each time the host opens the editor, this factory builds the form, shows it through
  // ShowEditorForm and hands back the offscreen window that holds it.
  FModule->EditorFormClass = [this](TEditorLinkClient& module, void*) -> std::unique_ptr<IEditorWindow> {
    auto form = CreateEditorForm(module);
    // Time stands still: an info text stays as long as its picture needs it.
    form->SetClock([this] { return FNow; });
    // Nothing the pictures do may start a program on the machine that builds.
    form->DocumentOpener = [](const std::string&) { return true; };
    // Opening a folder gets the same do-nothing handler as opening a document.
    form->FolderOpener = form->DocumentOpener;
    TfrmEditor& editor = *form;
    auto window = std::make_unique<TOffscreenEditorWindow>(std::move(form), editor);
    ShowEditorForm(module, editor);
    return window;
  };
  // SetStyle runs only when the requested style differs from the module's current one.
  if (style != FModule->Core().Style)
    FModule->Core().SetStyle(style);
  // The editor offers its guide, as it does once installed. The one in the data folder is found
  // first: the pictures never depend on what lies beside this program.
  const std::filesystem::path guide =
      FModule->Core().DataFolder + FModule->Core().UserGuideFileName;
  std::filesystem::create_directories(guide.parent_path());
  // Writes a one-line file with a PDF header at the path where the editor looks for its guide,
  // creating its folder first.
  std::ofstream(guide) << "%PDF-1.5\n";
  // The host's transport is running when the user comes in: a start would end a learn.
  FHost.Block(kBlockFrames);
}

TEditorSession::~TEditorSession() {
  // Closes the editor before its data folder goes; remove_all takes an error_code, so the
  // destructor does not throw.
  Close();
  std::error_code ignored;
  std::filesystem::remove_all(FDataRoot, ignored);
}

void TEditorSession::Open() {
  // effEditOpen must answer 1. The Idle after it lets the window's timers and messages run once
  // before any input arrives.
  if (FHost.Dispatch(vst::effEditOpen) != 1)
    throw std::runtime_error("the editor did not open");
  Idle();
}

void TEditorSession::Close() {
  // Dispatches effEditClose only while the module has an editor form, so the destructor can call
  // it whether or not the window is open.
  if (FModule && FModule->EditorForm())
    FHost.Dispatch(vst::effEditClose);
}

TfrmEditor& TEditorSession::Editor() {
  // The form is reached through the window the factory made; no window, or a window of another
  // type, is an error.
  auto* window = dynamic_cast<TOffscreenEditorWindow*>(FModule->EditorForm());
  if (!window)
    throw std::runtime_error("the editor is not open");
  return *window->Form;
}

void TEditorSession::Idle() {
  FHost.Dispatch(vst::effEditIdle);
}

void TEditorSession::Play(const std::vector<testhost::TMidiMessage>& messages) {
  FHost.Block(kBlockFrames, messages);
  Idle();
}

void TEditorSession::Click(TPoint p, TShiftState shift) {
  TfrmEditor& e = Editor();
  // Moving there first lets hover state follow the pointer as it would for a real hand; the shift
  // state goes with every event.
  e.HandleMouseMove(p, shift);
  e.HandleMouseDown(p, TMouseButton::Left, shift);
  e.HandleMouseUp(p, TMouseButton::Left, shift);
  Idle();
}

void TEditorSession::PressToOpen(TPoint p) {
  TfrmEditor& e = Editor();
  e.HandleMouseMove(p);
  e.HandleMouseDown(p, TMouseButton::Left);
  const TRect window = e.ClientRect();
  // Releases at the first of four points, each a pixel or two inside the window's corners, that no
  // visible overlay covers. They are tried in the order bottom left, bottom right, top right, top
  // left. When all four are covered, no release is sent.
  for (const TPoint away :
       {TPoint{1, window.Height - 2}, TPoint{window.Width - 2, window.Height - 2},
        TPoint{window.Width - 2, 1}, TPoint{1, 1}}) {
    bool covered = false;
    for (const auto& o : e.Overlays())
      covered = covered || (o->Visible() && o->Bounds().Contains(away));
    if (!covered) {
      e.HandleMouseMove(away);
      e.HandleMouseUp(away, TMouseButton::Left);
      break;
    }
  }
  Idle();
}

void TEditorSession::RightClick(TPoint p) {
  TfrmEditor& e = Editor();
  e.HandleMouseMove(p);
  e.HandleMouseDown(p, TMouseButton::Right);
  e.HandleMouseUp(p, TMouseButton::Right);
  Idle();
}

void TEditorSession::Key(TKey key) {
  Editor().HandleKeyDown(key);
  Editor().HandleKeyUp(key);
  Idle();
}

bool TEditorSession::Has(const TControl& container, TPoint local, const std::string& what) {
  const TControl* hit = Editor().ControlAt(container.ClientToForm(local));
  // Succeeds only when a control lies at that place, it is not the container itself and the
  // container is showing; otherwise it reports `what`.
  if (hit && hit != &container && container.IsShowing())
    return true;
  ReportMissing(what);
  return false;
}

TPoint TEditorSession::KeyCentre(const TControl& keyboard, int key, int octaves) {
  // White keys share the width less one pixel: a 281-pixel keyboard over 2 octaves gives 280 / 14
  // = 20 per key. Key 1 (C sharp) has n = 0 and is black, so x = 20, on the C–D boundary, at 35%
  // of the height. Key 4 (E) has n = 2, so x = 50, at 85%.
  const double white = (keyboard.Width() - 1.0) / (kWhiteKeysPerOctave * octaves);
  const int octave = key / kKeysPerOctave;
  const int pc = key % kKeysPerOctave;
  const int n = octave * kWhiteKeysPerOctave + kWhiteIndex[pc];
  const double x = kIsBlack[pc] ? (n + 1) * white : (n + 0.5) * white;
  const double y = keyboard.Height() * (kIsBlack[pc] ? kBlackKeyPressHeight : kWhiteKeyPressHeight);
  return keyboard.ClientToForm({int(x), int(y)});
}

TPopupMenu* TEditorSession::MenuAt(TPoint formPos) {
  // Walks from the control under the point up through its parents; on each level, a speed button's
  // drop-down menu wins over that control's popup menu.
  for (TControl* c = Editor().ControlAt(formPos); c; c = c->Parent()) {
    if (auto* button = dynamic_cast<TSpeedButton*>(c); button && button->DropDownMenu)
      return button->DropDownMenu;
    if (c->PopupMenu)
      return c->PopupMenu;
  }
  return nullptr;
}

bool TEditorSession::HighlightMenuPath(TMenuItem& root, const std::vector<std::string>& path) {
  TMenuItem* level = &root;
  // Example: for {"Edit", "Copy"}, with Edit as the third selectable top item, the keys are Home,
  // Down, Down, Right. If Copy is then the first selectable item of the submenu, no Down follows.
  for (size_t i = 0; i < path.size(); ++i) {
    // The keyboard walks the items a user could pick: shown, enabled, no separators.
    int steps = 0;
    TMenuItem* found = nullptr;
    for (const auto& item : level->Items()) {
      if (!item->Visible || item->IsSeparator || !item->Enabled)
        continue;
      if (item->Caption == path[i]) {
        found = item.get();
        break;
      }
      // steps counts the selectable items before the match, which is how many Down presses reach
      // it from the first item.
      ++steps;
    }
    if (!found) {
      ReportMissing("menu item \"" + path[i] + "\"");
      return false;
    }
    if (i == 0)
      Key(TKey::Home); // a menu opened by the mouse has nothing highlighted yet
    for (int s = 0; s < steps; ++s)
      Key(TKey::Down);
    if (i + 1 < path.size())
      Key(TKey::Right); // opens the submenu with its first item highlighted
    level = found;
  }
  return true;
}

TRect TEditorSession::WithOverlays(const TRect& crop) {
  int left = crop.Left, top = crop.Top, right = crop.Right(), bottom = crop.Bottom();
  // Grows the crop to cover each visible overlay that is not closing, plus 6 pixels, then clips
  // the result to the window. Example: a crop at (100, 100) sized 50 × 50 and an overlay at (120,
  // 140) sized 80 × 60 give a right and bottom of 206, so 106 × 106 before clipping.
  for (const auto& o : Editor().Overlays()) {
    if (!o->Visible() || o->Closing())
      continue;
    left = std::min(left, o->Left() - kOverlayMargin);
    top = std::min(top, o->Top() - kOverlayMargin);
    right = std::max(right, o->Left() + o->Width() + kOverlayMargin);
    bottom = std::max(bottom, o->Top() + o->Height() + kOverlayMargin);
  }
  const TRect window = Editor().ClientRect();
  left = std::max(left, window.Left);
  top = std::max(top, window.Top);
  right = std::min(right, window.Right());
  bottom = std::min(bottom, window.Bottom());
  return {left, top, right - left, bottom - top};
}

TPicture TEditorSession::Capture(const TRect& crop) {
  TfrmEditor& e = Editor();
  // The recording is exactly crop-sized, and translating by minus the crop's corner puts that form
  // position at the recording's origin.
  const cairo_rectangle_t extents{0, 0, double(crop.Width), double(crop.Height)};
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  cairo_t* context = cairo_create(recording);
  {
    // The canvas lives in its own scope, so it ends before the context's status is read and the
    // context destroyed.
    TCairoCanvas canvas(context);
    canvas.Translate(-crop.Left, -crop.Top);
    e.PaintArea(canvas, crop);
  }
  const cairo_status_t status = cairo_status(context);
  cairo_destroy(context);
  // The picture takes ownership of the recording before the status check, so the surface is
  // released even when the throw follows.
  TPicture picture(recording, crop.Width, crop.Height);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("painting the editor failed: ") +
                             cairo_status_to_string(status));
  return picture;
}

} // namespace krelto::guide
