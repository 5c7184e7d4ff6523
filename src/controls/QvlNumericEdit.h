#pragma once
// A single-line edit for a number with a fixed count of decimals, a sign and a range. Typing keeps
// the text a number: a leading zero is replaced, the separator jumps into the decimals, decimals
// are typed over, deleting keeps their count, "-" toggles the sign when negatives are allowed.
// Enter and Escape go to the dialog's default and cancel buttons.
//
// OnChange here hides TEdit::OnChange, which this control uses itself: assign the edit's events
// through a TQvlNumericEdit, not through a TEdit reference.
//
// Thread rules: editor thread only.
#include "ui/Edit.h"

#include <cstdint>
#include <functional>
#include <string>

namespace krelto {

class TQvlNumericEdit : public TEdit {
 public:
  TQvlNumericEdit();

  // Read from the text; an empty text counts as 0, a text that does not convert gives 0.
  double Value() const;
  // Writes the value in the number format; the text is replaced only when it differs.
  void SetValue(double value);
  int8_t Decimals() const { return FDecimals; }
  void SetDecimals(int value);
  double MinValue = 0;
  double MaxValue = 0; // equal bounds mean no range
  bool ReadOnly() const { return TEdit::ReadOnly; }
  void SetReadOnly(bool value);
  // Background while editable; read-only and disabled edits show the button face.
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  static constexpr const char* Version() { return "1.00.08"; }

  std::function<void(TControl&)> OnChange;
  std::function<void(TQvlNumericEdit&)> OnValidChange;
  std::function<void(TQvlNumericEdit&)> OnInvalidEntry;
  // Runs for each typed character before the number rules; set Key to 0 to discard it.
  std::function<void(TQvlNumericEdit&, char16_t& Key)> OnKeyPress;

  // One typed character through the number rules (also fed by paste, one character at a time).
  // Backspace is char 8.
  void KeyPress(char16_t& Key);

  void Paint(TCanvas& canvas) override;
  bool KeyDown(const TKeyEvent& e) override;
  bool KeyChar(const std::string& text) override;
  void FocusChanged(bool focused) override;

  static constexpr int kDefaultWidth = 73;
  static constexpr int kDefaultDecimals = 2;
  static constexpr int kMaxDecimals = 9;
  static constexpr char16_t kBackspace = 8;
  static constexpr char16_t kSelectAllChar = 1; // Ctrl+A
  static constexpr char16_t kCopyChar = 3;      // Ctrl+C
  static constexpr char16_t kPasteChar = 22;    // Ctrl+V
  static constexpr char16_t kCutChar = 24;      // Ctrl+X
  static constexpr char16_t kEnterChar = 13;
  static constexpr char16_t kEscapeChar = 27;

 protected:
  void PasteText(const std::string& text) override;
  void Resized() override;
  void FontChanged() override { Resized(); }
  void StateChanged() override;

 private:
  void TextChanged();
  std::u16string FormatValue(double value) const;
  char16_t Separator() const;
  // Deletes at 1-based position p (Backspace: the caret; Delete: the caret + 1).
  void DeleteAt(int p, bool backspace);
  void DeleteSelectedText();
  void ReplaceText(const std::u16string& text, int caret);
  void ClampIntoRange();
  bool StrictValue(double& value) const;

  int8_t FDecimals = kDefaultDecimals;
  TColor FColor;
  bool FSelectAllPending = false;
  int FChangeSuppressed = 0;
};

} // namespace krelto
