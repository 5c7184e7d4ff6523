/*
 * Prompts for a number within a range. OK has no modal result: btnOKClick checks the value and
 * either accepts it and closes, or hides the dialog and brings it back through a timer with the
 * rejected text restored. InputNumber configures the edit and the dialog's own range, and keeps
 * the accepted value in a shared double so that the result callback can still read it after the
 * dialog is gone.
 */
#include "editor/InputDlgNumeric.h"

#include "controls/QvlNumericEdit.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Timer.h"

namespace krelto {

namespace {
constexpr int kMargin = 6;
constexpr int kPromptTop = 7;
constexpr int kEditTop = 28;
constexpr int kEditWidth = 75;
constexpr int kEditHeight = 24;
constexpr int kMaxTextLength = 12;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kFontPx = 12;
} // namespace

TfrmInputDlgNumeric::TfrmInputDlgNumeric() : TDialog({}, kClientWidth, kClientHeight, true, false) {
  TControl& client = Client();
  client.SetFont(MakeFont("Segoe UI", kFontPx));
  lblPrompt = &client.Add<TLabel>();
  lblPrompt->SetFont(MakeFont("Segoe UI", kFontPx));
  txtNumeric = &client.Add<TQvlNumericEdit>();
  txtNumeric->SetFont(MakeFont("Segoe UI", kFontPx));
  txtNumeric->SetMaxLength(kMaxTextLength);
  btnOK = &client.Add<TButton>("OK");
  btnOK->Default = true;
  // No modal result: OK closes only once the number is accepted.
  btnOK->OnClick = [this](TControl&) { btnOKClick(); };
  btnCancel = &client.Add<TButton>("Cancel");
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  ActiveControl = txtNumeric;
  FormResize();
}

TfrmInputDlgNumeric::~TfrmInputDlgNumeric() = default;

void TfrmInputDlgNumeric::FormResize() {
  const int w = Client().Width(), h = Client().Height();
  lblPrompt->SetPos(kMargin, kPromptTop);
  txtNumeric->SetBounds(kMargin, kEditTop, kEditWidth, kEditHeight);
  btnCancel->SetBounds(w - kButtonWidth - kMargin, h - kButtonHeight - kMargin, kButtonWidth,
                       kButtonHeight);
  btnOK->SetBounds(btnCancel->Left() - kButtonWidth - kMargin, btnCancel->Top(), kButtonWidth,
                   kButtonHeight);
}

void TfrmInputDlgNumeric::btnOKClick() {
  // While a rejected dialog waits to reappear, further OK clicks are ignored.
  if (FRejected)
    return;
  const double value = txtNumeric->Value(); // an empty text reads as 0
  // Equal MinValue and MaxValue turn range checking off. With both at 0, any value is accepted.
  if (MinValue != MaxValue && (value < MinValue || value > MaxValue)) {
    // Hiding takes the focus from the edit, which would pull the number into the range; the
    // text comes back as it was when the dialog returns.
    FRejectedText = txtNumeric->Text();
    FRejected = true;
    SetVisible(false);
    // The timer is created on the first rejection and reused after that. It fires after
    // kRetryDelayMs and calls ShowAgain.
    if (!FRetryTimer) {
      FRetryTimer = std::make_unique<TTimer>(*Form(), kRetryDelayMs);
      FRetryTimer->OnTimer = [this](TTimer&) { ShowAgain(); };
    }
    FRetryTimer->Start();
    return;
  }
  // OnAccept stores the value before Close, so the result callback sees it.
  if (OnAccept)
    OnAccept(value);
  Close(mrOk);
}

void TfrmInputDlgNumeric::ShowAgain() {
  // Stopping the timer makes the retry happen once. Clearing FRejected lets OK work again.
  FRetryTimer->Stop();
  FRejected = false;
  SetVisible(true);
  // The rejected text goes back into the edit and the focus returns to it, so the user can correct
  // the number.
  txtNumeric->SetText(FRejectedText);
  if (TForm* form = Form())
    form->FocusControl(txtNumeric);
}

TfrmInputDlgNumeric& InputNumber(TForm& Owner, const std::string& Caption,
                                 const std::string& Prompt, double Value, int Decimals, double Min,
                                 double Max, TInputNumberResult OnResult) {
  auto dialog = std::make_unique<TfrmInputDlgNumeric>();
  dialog->SetCaption(Caption);
  dialog->lblPrompt->SetCaption(Prompt);
  dialog->txtNumeric->SetDecimals(Decimals);
  // The edit gets the same range as the dialog, which is what the edit uses to pull a number into
  // range when it loses focus.
  dialog->txtNumeric->MinValue = Min;
  dialog->txtNumeric->MaxValue = Max;
  dialog->txtNumeric->SetValue(Value);
  dialog->MinValue = Min;
  dialog->MaxValue = Max;
  // The dialog is gone when the callback runs: the accepted value travels in a copy.
  auto accepted = std::make_shared<double>(Value);
  dialog->OnAccept = [accepted](double v) { *accepted = v; };
  return ShowModal(Owner, std::move(dialog),
                   [accepted, OnResult = std::move(OnResult)](int result) {
                     if (OnResult)
                       OnResult(result == mrOk, *accepted);
                   });
}

} // namespace krelto
