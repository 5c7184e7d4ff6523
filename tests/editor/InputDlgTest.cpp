// The two input dialogs on a plain form: placement, the OK rule, limits, keys, and the number
// that is not accepted until it lies in the range.
#include "editor/InputDlg.h"
#include "editor/InputDlgNumeric.h"

#include "controls/QvlNumericEdit.h"
#include "support/UiTestUtil.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Label.h"

#include <gtest/gtest.h>

#include <optional>

namespace krelto {
namespace {

using namespace test;

// The same size as the editor window the dialogs open over.
constexpr int kOwnerWidth = 936;
constexpr int kOwnerHeight = 508;

// One answer from a dialog's callback: Text stays empty for a number, and Number stays 0 for text.
struct TAnswer {
  bool Ok = false;
  std::string Text;
  double Number = 0;
};

class Dialogs : public ::testing::Test {
 protected:
  // The owner runs on the fake clock, so timed steps happen only when the test advances it.
  Dialogs() { Owner.SetClock(Clock.Get()); }
  // The callback stores the answer in Result, which stays empty until the dialog calls back.
  TfrmInputDlg& AskText(const std::string& value, int maxLength, bool allowEmpty) {
    return InputText(Owner, "Edit Chord ID", "Chord ID", value, maxLength, allowEmpty,
                     [this](bool ok, const std::string& text) {
                       Result = TAnswer{ok, text, 0};
                     });
  }
  TfrmInputDlgNumeric& AskNumber(double value, double min, double max) {
    return InputNumber(Owner, "MIDI Set CC: Note1 Start", "CC# (0-127)", value, 0, min, max,
                       [this](bool ok, double number) {
                         Result = TAnswer{ok, {}, number};
                       });
  }
  // Ctrl+A selects the whole text and Delete removes it, so the typed text replaces the old text.
  void Retype(const std::string& text) {
    Key(Owner, TKey::A, TShiftKey::Ctrl);
    Key(Owner, TKey::Delete);
    Type(Owner, text);
  }

  TFakeClock Clock;
  TForm Owner{kOwnerWidth, kOwnerHeight};
  // Empty means the dialog has not called back yet; the test resets it between asks.
  std::optional<TAnswer> Result;
};

TEST_F(Dialogs, BothSitCentredOverTheirOwnerWithTheirTexts) {
  TfrmInputDlg& text = AskText("Maj7", 6, true);
  // Centred with integer division: the left edge is (936 - width) / 2.
  EXPECT_EQ(text.Left(), (kOwnerWidth - text.Width()) / 2);
  EXPECT_EQ(text.Top(), (kOwnerHeight - text.Height()) / 2);
  EXPECT_EQ(text.Client().Width(), 300);
  EXPECT_EQ(text.Caption(), "Edit Chord ID");
  EXPECT_EQ(text.lblPrompt->Caption(), "Chord ID");
  // Cancel sits 6 px to the right of the 80 px OK button, and the edit is 12 px narrower than the
  // 300 px client.
  EXPECT_EQ(text.btnOK->Bounds(), (TRect{128, 70, 80, 26}));
  EXPECT_EQ(text.btnCancel->Bounds(), (TRect{214, 70, 80, 26}));
  EXPECT_EQ(text.txtValue->Width(), 288);
  // Escape closes the text dialog before the number dialog opens.
  Key(Owner, TKey::Escape);

  TfrmInputDlgNumeric& number = AskNumber(1, 0, 127);
  EXPECT_EQ(number.Left(), (kOwnerWidth - number.Width()) / 2);
  EXPECT_EQ(number.Top(), (kOwnerHeight - number.Height()) / 2);
  EXPECT_EQ(number.txtNumeric->Text(), "1");
}

TEST_F(Dialogs, OkNeedsTextThatIsNotBlankUnlessEmptyIsAllowed) {
  struct TCase {
    const char* Text;
    bool AllowEmpty;
    bool OkEnabled;
  };
  // Text made only of spaces counts as empty. Text with spaces around a letter enables OK and
  // comes back with its spaces.
  for (const TCase& c :
       {TCase{"", false, false}, TCase{"   ", false, false}, TCase{" x ", false, true},
        TCase{"", true, true}, TCase{"  ", true, true}}) {
    SCOPED_TRACE(std::string("'") + c.Text + "' allow empty " + (c.AllowEmpty ? "yes" : "no"));
    TfrmInputDlg& dialog = AskText("start", 50, c.AllowEmpty);
    Retype(c.Text);
    EXPECT_EQ(dialog.btnOK->Enabled(), c.OkEnabled);
    Key(Owner, TKey::Enter); // does nothing while OK is disabled
    ASSERT_EQ(Result.has_value(), c.OkEnabled);
    if (c.OkEnabled) {
      EXPECT_TRUE(Result->Ok);
      EXPECT_EQ(Result->Text, c.Text) << "handed back as typed";
    } else {
      // Escape answers even while OK is disabled, with Ok false.
      Key(Owner, TKey::Escape);
      ASSERT_TRUE(Result.has_value());
      EXPECT_FALSE(Result->Ok);
    }
    Result.reset();
  }
}

TEST_F(Dialogs, TextLongerThanTheLimitCannotBeTypedAndEscapeCancels) {
  AskText("", 6, true);
  // With a limit of 6, only the first six letters of "sus4add9" are taken, giving "sus4ad".
  Type(Owner, "sus4add9");
  Key(Owner, TKey::Enter);
  ASSERT_TRUE(Result.has_value());
  EXPECT_TRUE(Result->Ok);
  EXPECT_EQ(Result->Text, "sus4ad");

  Result.reset();
  AskText("keep", 6, true);
  Type(Owner, "x");
  Key(Owner, TKey::Escape);
  ASSERT_TRUE(Result.has_value());
  EXPECT_FALSE(Result->Ok);
  // Cancelling leaves no overlay on the owner.
  EXPECT_EQ(Owner.TopOverlay(), nullptr);
}

TEST_F(Dialogs, ANumberOutOfRangeConfirmedWithEnterComesBackAsTyped) {
  TfrmInputDlgNumeric& dialog = AskNumber(1, 0, 127);
  Retype("200");
  // Enter with 200, above the 127 limit, gives no answer. The dialog hides for 250 ms, then shows
  // again with 200 still in the edit and the focus on it.
  Key(Owner, TKey::Enter);
  EXPECT_FALSE(Result.has_value());
  EXPECT_FALSE(dialog.Visible()) << "the dialog steps aside";
  Clock.Advance(249);
  Owner.Idle();
  EXPECT_FALSE(dialog.Visible());
  Clock.Advance(1);
  Owner.Idle();
  ASSERT_EQ(TopOverlayAs<TfrmInputDlgNumeric>(Owner), &dialog);
  EXPECT_TRUE(dialog.Visible());
  EXPECT_EQ(dialog.txtNumeric->Text(), "200");
  EXPECT_EQ(Owner.FocusedControl(), dialog.txtNumeric);

  // Clicking OK takes the focus from the edit, which brings the number into the range.
  Click(Owner, *dialog.btnOK);
  ASSERT_TRUE(Result.has_value());
  EXPECT_TRUE(Result->Ok);
  // The typed 200 is brought down to the upper bound, 127.
  EXPECT_EQ(Result->Number, 127);
}

TEST_F(Dialogs, EqualBoundsAcceptAnyNumberAndCancelGivesNone) {
  // With both bounds at 5, the typed 900 comes back unchanged. Cancel still answers, with Ok
  // false.
  AskNumber(0, 5, 5);
  Retype("900");
  Key(Owner, TKey::Enter);
  ASSERT_TRUE(Result.has_value());
  EXPECT_TRUE(Result->Ok);
  EXPECT_EQ(Result->Number, 900);

  Result.reset();
  AskNumber(3, 0, 127);
  Key(Owner, TKey::Escape);
  ASSERT_TRUE(Result.has_value());
  EXPECT_FALSE(Result->Ok);
}

} // namespace
} // namespace krelto
