/*
 * Exercises TEdit inside a form where the field already holds the focus. The tests cover typing,
 * caret keys and selection, a length limit counted in UTF-16 units, and clipboard shortcuts. They
 * also cover read-only mode, caret placement by mouse, select-all on focus, and a clipboard that
 * answers later. The fixture counts OnChange so tests can see how many edits were reported.
 */
#include "ui/Edit.h"
#include "support/UiTestUtil.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

using test::Key;
using test::Type;

struct EditFixture : ::testing::Test {
  TForm form{300, 100};
  // Declared after form, so form exists when Add places the edit in it; swapping these members
  // would break construction.
  TEdit& edit = form.Add<TEdit>();
  int changes = 0;
  EditFixture() {
    edit.SetBounds(10, 10, 200, 23);
    edit.OnChange = [this](TControl&) { ++changes; };
    // Focus is set here so every test's keys and characters reach the edit without a click first.
    edit.SetFocus();
  }
};

TEST_F(EditFixture, TypingSelectingAndDeleting) {
  Type(form, "Chord");
  EXPECT_EQ(edit.Text(), "Chord");
  // One OnChange per typed character: five characters, five changes.
  EXPECT_EQ(changes, 5);
  // Two Shift+Left from the end of "Chord" extend a selection back over "rd"; typing x then
  // replaces it, giving "Chox".
  Key(form, TKey::Left, TShiftKey::Shift);
  Key(form, TKey::Left, TShiftKey::Shift);
  EXPECT_EQ(edit.SelText(), "rd");
  Type(form, "x");
  EXPECT_EQ(edit.Text(), "Chox");
  Key(form, TKey::Home);
  Key(form, TKey::Delete);
  Key(form, TKey::End);
  Key(form, TKey::Backspace);
  // Home then Delete removes C, and End then Backspace removes x: "Chox" becomes "ho".
  EXPECT_EQ(edit.Text(), "ho");
  form.HandleChar("\t"); // control characters are not text
  EXPECT_EQ(edit.Text(), "ho");
}

TEST_F(EditFixture, MaximumLengthCountsUtf16UnitsForTypingAndPasting) {
  edit.SetMaxLength(6);
  Type(form, "abcd");
  form.HandleChar("\xF0\x9F\x8E\xB9"); // one character, two UTF-16 units: fits exactly
  EXPECT_EQ(edit.Text16().size(), 6u);
  // At the limit, a further typed e is dropped and the text stays as it was.
  Type(form, "e");
  EXPECT_EQ(edit.Text(), "abcd\xF0\x9F\x8E\xB9");
  edit.SetText("");
  // Paste obeys the same limit: "12345" uses 5 of the 6 units, leaving 1, too few for the two-unit
  // character that follows.
  form.Clipboard().SetText("12345\xF0\x9F\x8E\xB9");
  Key(form, TKey::V, TShiftKey::Ctrl);
  EXPECT_EQ(edit.Text(), "12345"); // the pair that no longer fits is not split
  edit.SetText("123456789");
  // SetText is cut to the limit as well, keeping the first six characters.
  EXPECT_EQ(edit.Text(), "123456");
}

TEST_F(EditFixture, CtrlAAndClipboardRoundTrip) {
  Type(form, "Am7 add9");
  Key(form, TKey::A, TShiftKey::Ctrl);
  EXPECT_EQ(edit.SelLength(), 8);
  Key(form, TKey::C, TShiftKey::Ctrl);
  // Ctrl+C copies without changing the text; Ctrl+X then empties the field.
  EXPECT_EQ(edit.Text(), "Am7 add9");
  Key(form, TKey::X, TShiftKey::Ctrl);
  EXPECT_EQ(edit.Text(), "");
  form.Clipboard().SetText("first line\r\nsecond");
  Key(form, TKey::V, TShiftKey::Ctrl);
  // The test expects a paste to stop at the first line break, keeping only "first line".
  EXPECT_EQ(edit.Text(), "first line");
  Key(form, TKey::A, TShiftKey::Ctrl);
  // Ctrl+Insert copies and Shift+Insert pastes, so the text survives the SetText("") below through
  // the clipboard.
  Key(form, TKey::Insert, TShiftKey::Ctrl);
  edit.SetText("");
  Key(form, TKey::Insert, TShiftKey::Shift);
  EXPECT_EQ(edit.Text(), "first line");
}

TEST_F(EditFixture, ReadOnlyRefusesChangesButCopies) {
  edit.SetText("fixed");
  edit.ReadOnly = true;
  Type(form, "x");
  Key(form, TKey::Backspace);
  Key(form, TKey::A, TShiftKey::Ctrl);
  Key(form, TKey::X, TShiftKey::Ctrl);
  // Typing, Backspace and Ctrl+X all leave the text unchanged, yet the Ctrl+A selection still
  // serves the copy below.
  EXPECT_EQ(edit.Text(), "fixed");
  Key(form, TKey::C, TShiftKey::Ctrl);
  std::string clip;
  // The test expects the form's default clipboard to run this callback before the next line checks
  // clip.
  form.Clipboard().RequestText([&](const std::string& t) { clip = t; });
  EXPECT_EQ(clip, "fixed");
}

TEST_F(EditFixture, MouseSetsTheCaretAndDragSelects) {
  edit.SetText("abcdefgh");
  const TPoint start = edit.ClientToForm({2, 11});
  const TPoint end = edit.ClientToForm({190, 11});
  form.HandleMouseDown(start, TMouseButton::Left);
  // A press at x = 2, before the first character, puts the caret at 0; dragging to x = 190, past
  // the text, selects all eight characters.
  EXPECT_EQ(edit.CaretPos(), 0);
  form.HandleMouseMove(end);
  form.HandleMouseUp(end, TMouseButton::Left);
  EXPECT_EQ(edit.SelLength(), 8);
}

// Select-all on focus serves every focus that no press on the field brought: a dialog opened by a
// press elsewhere, or Tab. A press on the field itself puts the caret where it landed.
TEST(EditFocus, SelectsAllUnlessThePressThatFocusesItLandsOnIt) {
  TForm form(400, 300);
  auto& opener = form.Add<TControl>();
  opener.SetBounds(0, 0, 60, 20);
  TEdit* first = nullptr;
  TEdit* second = nullptr;
  // The dialog opens from inside a press on opener, so its first edit gets the focus without any
  // press on that edit, and its text is selected.
  opener.OnMouseDown = [&](TControl&, const TMouseEvent&) {
    auto dialog = std::make_unique<TDialog>("Number", 200, 80);
    first = &dialog->Client().Add<TEdit>();
    first->SetBounds(10, 10, 100, 22);
    first->SetText("1");
    second = &dialog->Client().Add<TEdit>();
    second->SetBounds(10, 40, 100, 22);
    second->SetText("23");
    ShowModal(form, std::move(dialog), nullptr);
  };
  test::ClickAt(form, {10, 10});
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->Focused());
  EXPECT_EQ(first->SelText(), "1") << "the dialog opened inside a press on another control";
  Type(form, "74");
  EXPECT_EQ(first->Text(), "74") << "typing replaces the proposal";

  // A press inside second focuses it with a caret and no selection; Tab back to first then selects
  // all of first's text again.
  test::ClickAt(form, second->ClientToForm({2, 11}));
  ASSERT_TRUE(second->Focused());
  EXPECT_EQ(second->SelLength(), 0);
  EXPECT_EQ(second->CaretPos(), 0) << "the caret lands where the field was pressed";
  Key(form, TKey::Tab);
  ASSERT_TRUE(first->Focused());
  EXPECT_EQ(first->SelText(), "74");
}

TEST_F(EditFixture, PasteIsDeliveredLaterWhenTheClipboardAnswersLater) {
  // A clipboard that answers at the next idle, as an X11 selection owner does.
  struct TLateClipboard : IClipboard {
    std::function<void(const std::string&)> Pending;
    void SetText(const std::string&) override {}
    // Keeps the callback instead of calling it, so the test decides when the answer arrives.
    void RequestText(std::function<void(const std::string&)> f) override { Pending = std::move(f); }
  };
  auto clip = std::make_shared<TLateClipboard>();
  form.SetClipboard(clip);
  Key(form, TKey::V, TShiftKey::Ctrl);
  // Nothing is pasted until the stored callback runs.
  EXPECT_EQ(edit.Text(), "");
  clip->Pending("late");
  EXPECT_EQ(edit.Text(), "late");
  Key(form, TKey::V, TShiftKey::Ctrl);
  form.RemoveChild(edit); // the edit is gone before the answer
  // The answer now has no edit to go to; the test only checks that this call returns normally.
  clip->Pending("nobody");
}

} // namespace
} // namespace krelto
