/*
 * Tests message boxes shown as overlays on a form, with results arriving through the callback
 * passed to ShowMessageBox. A table of button sets checks the order of the buttons and their
 * centring. It also checks the result that Enter, Escape and the close box each give. Single tests
 * cover clicked codes, the caption fallback, placement, text wrapping, a box shown before any form
 * exists, and a box opened from another box's callback.
 */
#include "ui/MessageBox.h"
#include "support/UiTestUtil.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

using B = TMsgDlgBtn;

struct TButtonSetCase {
  const char* Name;
  TMsgDlgButtons Buttons;
  // The expected order from left to right; a set may list its buttons in any order, as the YesNo
  // case gives No before Yes.
  std::vector<B> Order;
  int Enter;  // result of Enter: the default button, else the first one, which has the focus
  int Escape; // result of Escape; mrNone when Escape does nothing
};

class MessageBoxButtons : public ::testing::TestWithParam<TButtonSetCase> {};

TEST_P(MessageBoxButtons, OrderDefaultEscapeAndCloseBox) {
  const TButtonSetCase& c = GetParam();
  // Each case runs three times on a fresh form: Enter, Escape, and None, which stands for a click
  // on the close box.
  for (TKey key : {TKey::Enter, TKey::Escape, TKey::None}) {
    TForm form(656, 396);
    int result = -1;
    ShowMessageBox(&form, "Overwrite existing preset?", "Preset Exists", TMsgDlgType::Confirmation,
                   c.Buttons, [&](int r) { result = r; });
    auto* box = test::TopOverlayAs<TMessageDialog>(form);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Buttons().size(), c.Order.size());
    for (size_t i = 0; i < c.Order.size(); ++i) {
      // Buttons() lists the controls from left to right and ButtonFor maps a kind to its control,
      // so the two must agree position by position.
      EXPECT_EQ(box->Buttons()[i], box->ButtonFor(c.Order[i]));
      if (i > 0) {
        EXPECT_GT(box->Buttons()[i]->Left(), box->Buttons()[i - 1]->Left());
      }
    }
    // Centred under the text.
    const int left = box->Buttons().front()->Left();
    const int right =
        box->Client().Width() - box->Buttons().back()->Left() - box->Buttons().back()->Width();
    // The margins on both sides match within one pixel, so an odd leftover may fall on either
    // side.
    EXPECT_NEAR(left, right, 1);
    if (key == TKey::None) {
      const TRect closeBox = box->CloseBoxRect().Offset(box->Left(), box->Top());
      test::ClickAt(form, {closeBox.Left + 5, closeBox.Top + 5});
      // The close box gives mrCancel even for sets without a Cancel button.
      EXPECT_EQ(result, mrCancel);
    } else {
      form.HandleKeyDown(key);
      const int expected = key == TKey::Enter ? c.Enter : c.Escape;
      // mrNone means Escape leaves the box open, so the callback never runs and result stays -1.
      EXPECT_EQ(result, expected == mrNone ? -1 : expected)
          << (key == TKey::Enter ? "Enter" : "Escape");
    }
  }
}

// In AbortRetryIgnore, Enter gives Retry although Abort comes first, so Retry is that set's
// default button.
INSTANTIATE_TEST_SUITE_P(
    Sets, MessageBoxButtons,
    ::testing::Values(
        TButtonSetCase{"OK", {B::OK}, {B::OK}, mrOk, mrOk},
        TButtonSetCase{"YesNo", {B::No, B::Yes}, {B::Yes, B::No}, mrYes, mrNo},
        TButtonSetCase{"OKCancel", {B::Cancel, B::OK}, {B::OK, B::Cancel}, mrOk, mrCancel},
        TButtonSetCase{
            "YesNoCancel", {B::Yes, B::No, B::Cancel}, {B::Yes, B::No, B::Cancel}, mrYes, mrCancel},
        TButtonSetCase{"AbortRetryIgnore",
                       {B::Ignore, B::Abort, B::Retry},
                       {B::Abort, B::Retry, B::Ignore},
                       mrRetry,
                       mrNone},
        TButtonSetCase{"All",
                       {B::YesToAll, B::NoToAll, B::All, B::Yes},
                       {B::Yes, B::All, B::NoToAll, B::YesToAll},
                       mrYes,
                       mrNone},
        TButtonSetCase{"Close", {B::Close}, {B::Close}, mrClose, mrNone}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MessageBox, ClickedButtonsGiveTheirCodesAndHelpDoesNotClose) {
  TForm form(656, 396);
  int result = -1;
  ShowMessageBox(&form, "Text", "Caption", TMsgDlgType::Information,
                 {B::Yes, B::No, B::OK, B::Cancel, B::Abort, B::Retry, B::Ignore, B::All,
                  B::NoToAll, B::YesToAll, B::Help, B::Close},
                 [&](int r) { result = r; });
  auto* box = test::TopOverlayAs<TMessageDialog>(form);
  ASSERT_NE(box, nullptr);
  // With every kind of button present, the focus starts on OK.
  EXPECT_TRUE(box->ButtonFor(B::OK)->Focused());
  test::Click(form, *box->ButtonFor(B::Help));
  // Help reports nothing and keeps the box open, so the later NoToAll click still delivers its own
  // code.
  EXPECT_EQ(result, -1);
  test::Click(form, *box->ButtonFor(B::NoToAll));
  EXPECT_EQ(result, mrNoToAll);
}

TEST(MessageBox, EmptyCaptionShowsTheTitleAndTheBoxSitsOverTheOwner) {
  TForm form(531, 396);
  form.Caption = "Krelto";
  ShowMessageBox(&form, "Krelto v1.00\r\rBuild date: 1/2/2026", "", TMsgDlgType::Information,
                 {B::OK});
  auto* box = test::TopOverlayAs<TMessageDialog>(form);
  ASSERT_NE(box, nullptr);
  // An empty caption falls back to the owner form's caption.
  EXPECT_EQ(box->Caption(), "Krelto");
  // Centred on the owner, with integer division truncating each half.
  EXPECT_EQ(box->Left(), (531 - box->Width()) / 2);
  EXPECT_EQ(box->Top(), (396 - box->Height()) / 2);
}

TEST(MessageBox, LongTextWrapsAndEveryKindShows) {
  TForm form(936, 508);
  const std::string longText(600, 'w');
  for (auto kind : {TMsgDlgType::Warning, TMsgDlgType::Error, TMsgDlgType::Information,
                    TMsgDlgType::Confirmation, TMsgDlgType::Custom}) {
    ShowMessageBox(&form, "Error loading preset.\r\n\r\n\"" + longText + " " + longText + "\"",
                   "Load Preset", kind, {B::OK});
    // Over 1200 characters of text still leave the box narrower than 480 pixels, so the text wraps
    // instead of widening the box.
    EXPECT_LT(form.TopOverlay()->Width(), 480);
    // Each call stacks a new box on top, and its Kind matches the one requested.
    EXPECT_EQ(test::TopOverlayAs<TMessageDialog>(form)->Kind(), kind);
  }
}

TEST(MessageBox, BoxWithoutOwnerWaitsForTheNextIdleForm) {
  int result = -1;
  ShowMessageBox(nullptr, "Error loading skin.", "Load Skin", TMsgDlgType::Warning, {B::OK},
                 [&](int r) { result = r; });
  TForm form(300, 200);
  // Shown with no owner, the box waits: a form created afterwards shows nothing until its first
  // Idle picks the box up.
  EXPECT_EQ(form.TopOverlay(), nullptr);
  form.Idle();
  ASSERT_NE(test::TopOverlayAs<TMessageDialog>(form), nullptr);
  form.HandleKeyDown(TKey::Enter);
  EXPECT_EQ(result, mrOk);
}

TEST(MessageBox, CallbackMayOpenTheNextBox) {
  TForm form(300, 200);
  int second = -1;
  ShowMessageBox(&form, "First", "", TMsgDlgType::Confirmation, {B::Yes, B::No}, [&](int r) {
    if (r == mrYes)
      ShowMessageBox(&form, "Second", "", TMsgDlgType::Information, {B::OK},
                     [&](int r2) { second = r2; });
  });
  // Enter picks Yes, whose callback opens the second box, and that box ends up on top.
  form.HandleKeyDown(TKey::Enter);
  ASSERT_NE(test::TopOverlayAs<TMessageDialog>(form), nullptr);
  EXPECT_EQ(test::TopOverlayAs<TMessageDialog>(form)->Text(), "Second");
  form.HandleKeyDown(TKey::Escape);
  // Escape on a box holding only OK gives mrOk, matching the table's OK case.
  EXPECT_EQ(second, mrOk);
}

} // namespace
} // namespace krelto
