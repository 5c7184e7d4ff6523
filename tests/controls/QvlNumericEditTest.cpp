/*
 * Tests number entry, first through the pure key rules NumericEditKey and NumericEditDelete on a
 * text, caret and selection, then through the TQvlNumericEdit control driven by keys sent to its
 * form. The control tests cover typing into the integer and decimal parts, the sign, paste and
 * cut, change notifications, clamping to MinValue and MaxValue when focus leaves, the Decimals
 * setting, Enter in a dialog and read-only painting. The NumericEdit fixture focuses the edit on
 * construction so typed keys reach it.
 */
#include "controls/QvlNumericEdit.h"
#include "support/ControlsTestUtil.h"
#include "ui/Button.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

// The key rules on their own: one typed character on a text, caret and selection.
TEST(NumericEditKeys, OneKeyOnATextAndCaret) {
  // Given as the key to run the Backspace rule.
  constexpr char16_t kBack = TQvlNumericEdit::kBackspace;
  struct Case {
    const char* What;
    std::u16string Text;
    int SelStart, SelLength;
    int Decimals;
    bool Signed;
    char16_t Key;
    std::u16string After;
    int Caret;
    // 0 means the rule leaves nothing for the edit to insert itself.
    char16_t Insert = 0;
    std::u16string SelectionDeleted = u""; // empty: no selection was deleted
  };
  const Case cases[] = {
      {"a digit replaces the leading zero", u"0.00", 0, 0, 2, false, u'5', u"5.00", 1},
      {"a zero at the start is refused", u"5.70", 0, 0, 2, false, u'0', u"5.70", 0},
      {"a letter is refused", u"5.70", 2, 0, 2, false, u'x', u"5.70", 2},
      {"integer digits go to the edit's own insertion", u"5.70", 1, 0, 2, false, u'3', u"5.70", 1,
       u'3'},
      {"the separator jumps into the decimals", u"53.70", 0, 0, 2, false, u'.', u"53.70", 3},
      {"decimals are typed over", u"5.00", 2, 0, 2, false, u'7', u"5.70", 3},
      {"complete decimals refuse more", u"5.72", 4, 0, 2, false, u'9', u"5.72", 4},
      {"no separator without decimals", u"12", 2, 0, 0, false, u'.', u"12", 2},
      {"whole numbers insert anywhere", u"12", 1, 0, 0, false, u'3', u"12", 1, u'3'},
      {"no sign without negatives", u"0", 1, 0, 0, false, u'-', u"0", 1},
      {"minus puts a sign in front", u"0", 1, 0, 0, true, u'-', u"-0", 2},
      {"minus takes the sign away", u"-4", 2, 0, 0, true, u'-', u"4", 1},
      {"the zero after a sign is replaced", u"-0", 2, 0, 0, true, u'4', u"-4", 2},
      {"the same with decimals", u"-0.50", 1, 0, 2, true, u'4', u"-4.50", 2},
      {"the caret never stands before the sign", u"-5", 0, 0, 0, true, u'x', u"-5", 1},
      {"backspace in the decimals keeps their count", u"5.72", 4, 0, 2, false, kBack, u"5.70", 3},
      {"backspace steps over the separator", u"153.70", 4, 0, 2, false, kBack, u"153.70", 3},
      {"the only digit leaves a zero", u"7", 1, 0, 0, false, kBack, u"0", 1},
      {"a negative one leaves minus zero", u"-7", 2, 0, 0, true, kBack, u"-0", 1},
      {"backspace on a selection only deletes it", u"5.72", 0, 4, 2, false, kBack, u"0.00", 1, 0,
       u"0.00"},
      {"a digit on a selection deletes it first", u"5.72", 0, 4, 2, false, u'3', u"3.00", 1, 0,
       u"0.00"},
      {"the separator keeps a selection's text", u"5.72", 0, 4, 2, false, u'.', u"5.72", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The rules are the number of decimals, whether a sign is allowed, and the separator.
    const TNumericKeyResult r =
        NumericEditKey({c.Text, c.SelStart, c.SelLength}, c.Key, {c.Decimals, c.Signed, u'.'});
    // Every expected state has its selection length at 0.
    EXPECT_EQ(r.After, (TNumericEditState{c.After, c.Caret, 0}));
    // For integer digits After keeps the text as it was and the digit comes back in Insert for the
    // edit to insert; in the control test "5.70" with the caret at 1 and '3' becomes "53.70".
    EXPECT_EQ(r.Insert, c.Insert);
    // Asserted so the dereference below runs only when a deletion was reported.
    ASSERT_EQ(r.SelectionDeleted.has_value(), !c.SelectionDeleted.empty());
    if (r.SelectionDeleted) {
      EXPECT_EQ(r.SelectionDeleted->Text, c.SelectionDeleted);
    }
  }
}

TEST(NumericEditKeys, DeleteTakesTheCharacterAfterTheCaret) {
  const TNumericEditRules rules{2, true, u'.'};
  struct Case {
    std::u16string Text;
    int Caret;
    std::u16string After;
    int CaretAfter;
  };
  // Caret 3 stands before the separator and only steps over it; caret 4 removes the 7 and appends
  // a zero to keep two decimals; in "-7.25" caret 1 removes the only integer digit and leaves 0;
  // at the end of "7.25" nothing changes.
  for (const Case& c : {Case{u"153.70", 3, u"153.70", 4}, Case{u"153.70", 4, u"153.00", 4},
                        Case{u"-7.25", 1, u"-0.25", 1}, Case{u"7.25", 4, u"7.25", 4}}) {
    EXPECT_EQ(NumericEditDelete({c.Text, c.Caret}, false, rules),
              (TNumericEditState{c.After, c.CaretAfter}))
        << int(c.Text.size()) << " characters, caret " << c.Caret;
  }
}

// The tests run in the C locale, whose decimal separator is the point.
struct NumericEdit : ::testing::Test {
  test::THarness<TQvlNumericEdit> h;
  TQvlNumericEdit& e = h.Control;
  NumericEdit() { e.SetFocus(); }
  void Type(const std::string& keys) { test::Type(*h.Form, keys); }
  void Key(TKey key, TShiftState s = {}) { test::Key(*h.Form, key, s); }
  void Show(const std::string& text, int caret) {
    e.SetText(text);
    e.SetCaretPos(caret);
  }
};

TEST_F(NumericEdit, TypingFillsTheIntegerPartThenTypesOverTheDecimals) {
  Show("0.00", 0);
  struct Step {
    std::string Keys;
    std::string Text;
    int Caret;
  };
  // "5" replaces the leading zero, "." jumps past the separator, "7" and "2" type over the
  // decimals, "9" is refused because both decimals are filled, and "x" and "-" are refused, the
  // minus because negatives are not allowed by default.
  for (const Step& st : {Step{"5", "5.00", 1}, Step{".", "5.00", 2}, Step{"7", "5.70", 3},
                         Step{"2", "5.72", 4}, Step{"9", "5.72", 4}, Step{"x-", "5.72", 4}}) {
    Type(st.Keys);
    EXPECT_EQ(e.Text(), st.Text) << "after " << st.Keys;
    EXPECT_EQ(e.CaretPos(), st.Caret) << "after " << st.Keys;
  }
  // Backspace at caret 4 turns the last decimal into a zero, keeping two decimals.
  Key(TKey::Backspace);
  EXPECT_EQ(e.Text(), "5.70");
  EXPECT_EQ(e.CaretPos(), 3);
  EXPECT_DOUBLE_EQ(e.Value(), 5.7);
}

TEST_F(NumericEdit, IntegerDigitsInsertAndTheSeparatorStaysPut) {
  Show("5.70", 1);
  Type("3");
  EXPECT_EQ(e.Text(), "53.70");
  e.SetCaretPos(0);
  Type("0"); // a leading zero is refused
  Type("1");
  EXPECT_EQ(e.Text(), "153.70");
  e.SetCaretPos(4); // on the separator: Backspace steps over it, Delete too
  Key(TKey::Backspace);
  EXPECT_EQ(e.Text(), "153.70");
  EXPECT_EQ(e.CaretPos(), 3);
  e.SetCaretPos(3);
  Key(TKey::Delete);
  EXPECT_EQ(e.Text(), "153.70");
  EXPECT_EQ(e.CaretPos(), 4);
  Key(TKey::Delete); // a decimal is removed and a zero appended
  EXPECT_EQ(e.Text(), "153.00");
}

TEST_F(NumericEdit, MinusTogglesTheSignOnlyWhenNegativesAreAllowed) {
  e.SetDecimals(0);
  Show("0", 1);
  Type("-");
  EXPECT_EQ(e.Text(), "0");
  // A negative MinValue is what allows the sign.
  e.MinValue = -1;
  Type("-");
  EXPECT_EQ(e.Text(), "-0");
  Type("4"); // the zero after the sign is replaced
  EXPECT_EQ(e.Text(), "-4");
  EXPECT_EQ(e.CaretPos(), 2);
  Type("-");
  // The caret follows the text, from 2 to 1 as the sign goes.
  EXPECT_EQ(e.Text(), "4");
  EXPECT_EQ(e.CaretPos(), 1);
}

TEST_F(NumericEdit, DeletingTheOnlyDigitLeavesAZero) {
  e.SetDecimals(0);
  struct Case {
    std::string Text;
    std::string Expected;
  };
  for (const Case& c : {Case{"7", "0"}, Case{"-7", "-0"}, Case{"72", "7"}}) {
    Show(c.Text, int(c.Text.size()));
    Key(TKey::Backspace);
    EXPECT_EQ(e.Text(), c.Expected) << c.Text;
  }
  e.SetDecimals(2);
  // Caret 2 is after the 7; the integer part falls back to 0 and the decimals stay.
  Show("-7.25", 2);
  Key(TKey::Backspace);
  EXPECT_EQ(e.Text(), "-0.25");
  EXPECT_EQ(e.CaretPos(), 1);
}

TEST_F(NumericEdit, PastedTextGoesThroughTheKeyRules) {
  e.SetDecimals(0);
  Show("0", 1);
  h.Form->Clipboard().SetText("12a3");
  // Each pasted character goes through the key rules, so the letter is dropped and the lone zero
  // is replaced by the first digit.
  Key(TKey::V, TShiftKey::Ctrl);
  EXPECT_EQ(e.Text(), "123");
}

TEST_F(NumericEdit, TypingOverASelectionDeletesItWithOneChangeNotification) {
  Show("5.72", 0);
  int changes = 0;
  e.OnChange = [&](TControl&) { ++changes; };
  // Ctrl+A selects all four characters.
  Key(TKey::A, TShiftKey::Ctrl);
  EXPECT_EQ(e.SelLength(), 4);
  Type("3");
  EXPECT_EQ(e.Text(), "3.00");
  EXPECT_EQ(changes, 2) << "one for deleting the selection, one for the digit";
  e.SetSelection(0, 4);
  // Ctrl+X replaces the selection with the zero text and puts the cut text on the clipboard.
  Key(TKey::X, TShiftKey::Ctrl);
  EXPECT_EQ(e.Text(), "0.00");
  std::string clip;
  // Reads the clipboard back through the callback.
  h.Form->Clipboard().RequestText([&](const std::string& t) { clip = t; });
  EXPECT_EQ(clip, "3.00");
}

TEST_F(NumericEdit, ValidChangeAndLeavingTheFieldKeepTheRange) {
  e.MinValue = 1;
  e.MaxValue = 10;
  int valid = 0, invalid = 0;
  e.OnValidChange = [&](TQvlNumericEdit&) { ++valid; };
  e.OnInvalidEntry = [&](TQvlNumericEdit&) { ++invalid; };
  Show("0.00", 0);
  // 5 lies within 1 to 10, so OnValidChange fires.
  Type("5");
  EXPECT_EQ(valid, 1);
  // 50 lies outside the range, so no valid-change event fires and the text keeps it until focus
  // leaves.
  Type("0");
  EXPECT_EQ(e.Text(), "50.00");
  EXPECT_EQ(valid, 1);
  // Leaving the field clamps the text to MaxValue without reporting an invalid entry.
  h.Other.SetFocus();
  EXPECT_EQ(e.Text(), "10.00");
  EXPECT_EQ(invalid, 0);
  // A text set from outside that is no number reads as 0, which this range holds; the strict
  // read-back on leaving reports it instead of failing.
  e.MinValue = -5;
  e.MaxValue = 5;
  e.SetFocus();
  e.SetText("abc");
  EXPECT_EQ(e.Value(), 0);
  h.Other.SetFocus();
  EXPECT_EQ(invalid, 1);
}

TEST_F(NumericEdit, DecimalsRewriteTheTextAndValueFormats) {
  e.SetValue(2.5);
  EXPECT_EQ(e.Text(), "2.50");
  e.SetDecimals(3);
  EXPECT_EQ(e.Text(), "2.500");
  // Decimals are capped at 9.
  e.SetDecimals(12);
  EXPECT_EQ(e.Decimals(), 9);
  e.SetDecimals(0);
  e.SetValue(-3.4);
  // With no decimals the value shows as a whole number, and -0.2 shows as "0" without a sign.
  EXPECT_EQ(e.Text(), "-3");
  e.SetValue(-0.2);
  EXPECT_EQ(e.Text(), "0");
  EXPECT_EQ(std::string(TQvlNumericEdit::Version()), "1.00.08");
}

TEST(QvlNumericEdit, EnterPressesTheDialogsDefaultButtonWithoutTyping) {
  TForm form(400, 300);
  // The dialog is moved into ShowModal below; the edit and button are children of its client area.
  auto dialog = std::make_unique<TDialog>("Number", 200, 100);
  auto& edit = dialog->Client().Add<TQvlNumericEdit>();
  auto& ok = dialog->Client().Add<TButton>("OK");
  ok.Default = true;
  ok.ModalResult = mrOk;
  ok.SetBounds(100, 60, 60, 24);
  dialog->ActiveControl = &edit;
  int result = -1;
  // The callback receives the modal result when the dialog closes.
  ShowModal(form, std::move(dialog), [&](int r) { result = r; });
  // The edit starts as "0.00", so with the caret at 0 the 7 replaces the leading zero.
  edit.SetCaretPos(0);
  test::Type(form, "7");
  EXPECT_EQ(edit.Text(), "7.00");
  test::Key(form, TKey::Enter); // closes the dialog, and the edit goes with it
  form.Idle();
  EXPECT_EQ(result, mrOk);
}

TEST(QvlNumericEdit, ReadOnlyShowsTheButtonFaceAndRefusesTyping) {
  test::THarness<TQvlNumericEdit> h;
  TQvlNumericEdit& e = h.Control;
  // The same pixel switches from the edit background to the button face once the edit is
  // read-only.
  EXPECT_EQ(h.PixelAt(3, 3), StyleColor(TStyleColor::EditBackground));
  e.SetReadOnly(true);
  EXPECT_EQ(h.PixelAt(3, 3), StyleColor(TStyleColor::ButtonFace));
  e.SetFocus();
  e.SetCaretPos(0);
  test::Type(*h.Form, "4");
  // Typing is refused, so the default text stays.
  EXPECT_EQ(e.Text(), "0.00");
  EXPECT_GE(e.Height(), e.Font().PixelSize + 6) << "raised to fit its font";
}

} // namespace
} // namespace krelto
