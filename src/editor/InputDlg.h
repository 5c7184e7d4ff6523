#pragma once
// The text input dialog and InputText, which shows it over the calling window. Like every dialog
// of the editor it is an overlay: InputText returns at once and the answer arrives in the
// callback, which never runs once the owner window is gone.
//
// Thread rules: editor thread only.
#include "ui/Overlay.h"

#include <functional>
#include <string>

namespace krelto {

class TButton;
class TEdit;
class TForm;
class TLabel;

class TfrmInputDlg : public TDialog {
 public:
  TfrmInputDlg();

  TLabel* lblPrompt;
  TEdit* txtValue;
  TButton* btnOK;
  TButton* btnCancel;
  // OK stays enabled for an empty or blank text.
  bool AllowEmpty = false;

  void UpdateOKButton();

  static constexpr int kClientWidth = 300;
  static constexpr int kClientHeight = 102;

 private:
  void FormResize();
};

// ok is true when the user confirmed; value is then the edit's text exactly as typed.
using TInputTextResult = std::function<void(bool ok, const std::string& value)>;

TfrmInputDlg& InputText(TForm& Owner, const std::string& Caption, const std::string& Prompt,
                        const std::string& Value, int MaxLength, bool AllowEmpty,
                        TInputTextResult OnResult);

} // namespace krelto
