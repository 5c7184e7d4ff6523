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
#include <optional>
#include <string>

namespace krelto {

// The typing rules, as pure functions of the text, so that a table of cases can show them; the
// edit feeds them its text and selection and shows what they return.
struct TNumericEditRules {
  int Decimals = 2;
  bool Signed = false; // "-" toggles a sign (the edit's MinValue is below zero)
  char16_t Separator = u'.';
};

// Positions are UTF-16 code units from 0; SelStart is the caret when nothing is selected.
struct TNumericEditState {
  std::u16string Text;
  int SelStart = 0;
  int SelLength = 0;
  friend bool operator==(const TNumericEditState&, const TNumericEditState&) = default;
};

// What one typed character does. No selection is left afterwards.
struct TNumericKeyResult {
  // The text as deleting the selection left it, when the key deleted one first: that is a change
  // of its own, reported before the rest.
  std::optional<TNumericEditState> SelectionDeleted;
  TNumericEditState After;
  // A character the edit inserts at After's caret itself, within its length limit; 0 for none.
  char16_t Insert = 0;
};

// One typed character (Backspace is 8) after the key-press event had its say.
TNumericKeyResult NumericEditKey(const TNumericEditState& state, char16_t key,
                                 const TNumericEditRules& rules);
// Deleting one character: Backspace the one before the caret, Delete the one after it. The count
// of decimals stays; the separator is stepped over; a lone digit leaves "0" (or "-0").
TNumericEditState NumericEditDelete(const TNumericEditState& state, bool backspace,
                                    const TNumericEditRules& rules);
// Deleting the selection: Backspace once per selected character from its end.
TNumericEditState NumericEditDeleteSelection(const TNumericEditState& state,
                                             const TNumericEditRules& rules);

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

  // One typed character through the key-press event and the number rules (also fed by paste, one
  // character at a time). Backspace is char 8. Key is discarded (0) when the rules handled it.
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
  TNumericEditRules Rules() const;
  TNumericEditState State() const;
  void Show(const TNumericEditState& state);
  void DeleteSelectedText();
  void ClampIntoRange();
  bool StrictValue(double& value) const;

  int8_t FDecimals = kDefaultDecimals;
  TColor FColor;
  bool FSelectAllPending = false;
  int FChangeSuppressed = 0;
};

} // namespace krelto
