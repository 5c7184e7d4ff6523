#pragma once
// The number input dialog and InputNumber, which shows it over the calling window and answers
// through a callback (see InputDlg.h). A number outside the range confirmed with Enter is not
// accepted: the dialog steps aside for a moment and comes back with the text as the user left it.
//
// Thread rules: editor thread only.
#include "ui/Overlay.h"

#include <functional>
#include <memory>
#include <string>

namespace krelto {

class TButton;
class TForm;
class TLabel;
class TQvlNumericEdit;
class TTimer;

class TfrmInputDlgNumeric : public TDialog {
 public:
  TfrmInputDlgNumeric();
  ~TfrmInputDlgNumeric() override;

  TLabel* lblPrompt;
  TQvlNumericEdit* txtNumeric;
  TButton* btnOK;
  TButton* btnCancel;
  double MinValue = 0;
  double MaxValue = 0; // equal bounds accept any number

  // Called with the accepted value just before the dialog closes with OK.
  std::function<void(double)> OnAccept;

  static constexpr int kClientWidth = 228;
  static constexpr int kClientHeight = 104;
  static constexpr int kRetryDelayMs = 250;

 private:
  void FormResize();
  void btnOKClick();
  void ShowAgain();
  std::unique_ptr<TTimer> FRetryTimer;
  std::string FRejectedText;
  bool FRejected = false; // set while the dialog is away after a rejected number
};

using TInputNumberResult = std::function<void(bool ok, double value)>;

TfrmInputDlgNumeric& InputNumber(TForm& Owner, const std::string& Caption,
                                 const std::string& Prompt, double Value, int Decimals, double Min,
                                 double Max, TInputNumberResult OnResult);

} // namespace krelto
