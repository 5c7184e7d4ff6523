#include "editor/VSTEditorBase.h"

#include "controls/QvlGuiPanel.h"
#include "controls/QvlImages.h"
#include "link/EditorLinkClient.h"
#include "ui/SpeedButton.h"

namespace krelto {

namespace {
constexpr double kMainRadius = 5;
} // namespace

TfrmVSTEditorBase::TfrmVSTEditorBase(TEditorLinkClient& module, int clientWidth, int clientHeight)
    : TForm(clientWidth, clientHeight), timFormActivated(*this, kFormActivatedMs), FModule(module),
      FTile(LoadQvlImage(kImageEditorBackground)) {
  Caption = module.ProductName();
  SetFont(MakeFont("Segoe UI", kFontPx, true));
  OnPaint = [this](TCanvas& canvas, const TRect& clip) { FormPaint(canvas, clip); };
  OnClick = [this](TControl&) { FocusControlUnderMouse(); };
  timFormActivated.OnTimer = [this](TTimer& timer) {
    timer.Stop();
    TakeKeyboardFocus();
  };

  panMain = &Add<TQvlGuiPanel>();
  panMain->SetBounds(0, kMainTopMargin, clientWidth, clientHeight - kMainTopMargin);
  panMain->Alpha = kMainAlpha;
  panMain->BorderRadius = kMainRadius;
  panMain->BorderWidth = 1;
  panMain->BorderVisible = false;
  panMain->Loaded();
}

TfrmVSTEditorBase::~TfrmVSTEditorBase() {
  // Menus and dialogs refer to members of the derived windows, which are gone before the form's
  // own destructor would close them.
  DiscardOverlays();
}

void TfrmVSTEditorBase::FormPaint(TCanvas& canvas, const TRect& clip) {
  canvas.TileImage(*FTile, clip);
}

void TfrmVSTEditorBase::FormShow() {
  UpdateControls();
  timFormActivated.Start();
}

void TfrmVSTEditorBase::FocusControlUnderMouse() {
  if (!MouseInside())
    return;
  TControl* control = ControlAt(MousePos());
  // Toolbar-style buttons keep the focus where it was.
  if (!control || dynamic_cast<TSpeedButton*>(control) || !control->CanFocus())
    return;
  FocusControl(control);
}

bool TfrmVSTEditorBase::MouseWheel(const TMouseEvent& e) {
  // Nothing on the way up from the focused control took the wheel. Hosts forward the wheel to
  // the focused control, so the control under the mouse takes the focus and gets this turn too.
  TControl* before = FocusedControl();
  FocusControlUnderMouse();
  TControl* now = FocusedControl();
  if (now && now != before) {
    for (TControl* c = now; c && c != this; c = c->Parent())
      if (c->IsEnabledInTree() &&
          c->MouseWheel({c->FormToClient(e.Pos), e.Button, e.Shift, e.WheelDelta}))
        return true;
  }
  return TForm::MouseWheel(e);
}

} // namespace krelto
