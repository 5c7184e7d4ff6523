/*
 * Shows a one-line text prompt with OK and Cancel. InputText builds the dialog, fills in caption,
 * prompt, limit and start text, and hands ownership to ShowModal. Because the dialog is destroyed
 * before the callback runs, the edit's text is mirrored into a shared string on every change. OK
 * is disabled for blank text unless AllowEmpty is set.
 */
#include "editor/InputDlg.h"

#include "Units/QvlCommon.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"

#include <memory>

namespace krelto {

namespace {
constexpr int kMargin = 6;
constexpr int kPromptTop = 7;
constexpr int kPromptHeight = 13;
constexpr int kEditTop = 23;
constexpr int kEditHeight = 23;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kFormFontPx = 11;
constexpr int kControlFontPx = 12;
} // namespace

// The constructor's OnChange only refreshes OK. InputText replaces it with a handler that also
// copies the text.
TfrmInputDlg::TfrmInputDlg() : TDialog({}, kClientWidth, kClientHeight, true, false) {
  TControl& client = Client();
  client.SetFont(MakeFont("Tahoma", kFormFontPx));
  lblPrompt = &client.Add<TLabel>();
  lblPrompt->SetAutoSize(false);
  lblPrompt->SetWordWrap(true);
  lblPrompt->SetLayout(TVertAlign::Center);
  lblPrompt->SetFont(MakeFont("Segoe UI", kControlFontPx));
  txtValue = &client.Add<TEdit>();
  txtValue->SetFont(MakeFont("Segoe UI", kControlFontPx));
  txtValue->OnChange = [this](TControl&) { UpdateOKButton(); };
  btnOK = &client.Add<TButton>("OK");
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnCancel = &client.Add<TButton>("Cancel");
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  ActiveControl = txtValue;
  FormResize();
}

// With the 300 × 102 client, prompt and edit are 288 wide, Cancel sits at (214, 70) and OK at
// (128, 70).
void TfrmInputDlg::FormResize() {
  const int w = Client().Width(), h = Client().Height();
  lblPrompt->SetBounds(kMargin, kPromptTop, w - 2 * kMargin, kPromptHeight);
  txtValue->SetBounds(kMargin, kEditTop, w - 2 * kMargin, kEditHeight);
  btnCancel->SetBounds(w - kButtonWidth - kMargin, h - kButtonHeight - kMargin, kButtonWidth,
                       kButtonHeight);
  btnOK->SetBounds(btnCancel->Left() - kButtonWidth - kMargin, btnCancel->Top(), kButtonWidth,
                   kButtonHeight);
}

void TfrmInputDlg::UpdateOKButton() {
  // The text is trimmed, so spaces alone count as empty.
  btnOK->SetEnabled(AllowEmpty || !TrimText(txtValue->Text()).empty());
}

TfrmInputDlg& InputText(TForm& Owner, const std::string& Caption, const std::string& Prompt,
                        const std::string& Value, int MaxLength, bool AllowEmpty,
                        TInputTextResult OnResult) {
  auto dialog = std::make_unique<TfrmInputDlg>();
  dialog->SetCaption(Caption);
  dialog->lblPrompt->SetCaption(Prompt);
  dialog->txtValue->SetMaxLength(MaxLength);
  dialog->txtValue->SetText(Value);
  dialog->AllowEmpty = AllowEmpty;
  // Sets OK's state for the starting text, before any change event.
  dialog->UpdateOKButton();
  // The dialog is gone when the callback runs: the text travels in a copy kept up to date.
  auto text = std::make_shared<std::string>(dialog->txtValue->Text());
  dialog->txtValue->OnChange = [dlg = dialog.get(), text](TControl&) {
    *text = dlg->txtValue->Text();
    dlg->UpdateOKButton();
  };
  TfrmInputDlg& shown =
      ShowModal(Owner, std::move(dialog), [text, OnResult = std::move(OnResult)](int result) {
        if (OnResult)
          OnResult(result == mrOk, result == mrOk ? *text : std::string());
      });
  return shown;
}

} // namespace krelto
