/*
 * Builds and shows message dialogs. The constructor sizes the dialog from the measured text, an
 * optional icon and a centred row of buttons, and gives each button its modal result and its
 * default or Escape role. ShowMessageBox opens one modally over an owner form. Without an owner it
 * prints the message to stderr and queues it under a mutex, and detail::ShowQueuedMessages later
 * shows every queued box over a given form.
 */
#include "ui/MessageBox.h"

#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Styles.h"
#include "ui/TextMetrics.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace krelto {

namespace {

constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kMaxTextWidth = 380;
constexpr int kMinClientWidth = 220;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kButtonTextPad = 16;
constexpr int kBottomMargin = 12;
constexpr int kFontPx = 12;
constexpr int kGlyphFontPx = 22;
// Buttons always appear in this order, whatever order the set was built in.
constexpr TMsgDlgBtn kOrder[] = {TMsgDlgBtn::Yes,      TMsgDlgBtn::No,    TMsgDlgBtn::OK,
                                 TMsgDlgBtn::Cancel,   TMsgDlgBtn::Abort, TMsgDlgBtn::Retry,
                                 TMsgDlgBtn::Ignore,   TMsgDlgBtn::All,   TMsgDlgBtn::NoToAll,
                                 TMsgDlgBtn::YesToAll, TMsgDlgBtn::Help,  TMsgDlgBtn::Close};

TFont TextFont() {
  return MakeFont("Segoe UI", kFontPx);
}

class TMessageIcon : public TControl {
 public:
  explicit TMessageIcon(TMsgDlgType kind) : FKind(kind) {}
  void Paint(TCanvas& canvas) override {
    const TRect r = ClientRect();
    const char* glyph = "";
    TColor glyphColor = kWhite;
    // Warning draws its glyph on a triangle, and Information and Confirmation draw theirs on a
    // disc. Error draws a cross and returns before the glyph step, and Custom draws nothing.
    switch (FKind) {
    case TMsgDlgType::Warning:
      canvas.FillPolygon({{r.Width / 2, 1}, {r.Width - 1, r.Height - 2}, {1, r.Height - 2}},
                         RgbHex(0xF2B705));
      glyph = "!";
      glyphColor = RgbHex(0x2B2B2B);
      break;
    case TMsgDlgType::Error:
      canvas.FillEllipse(r, RgbHex(0xD93A2B));
      canvas.Line(10, 10, r.Width - 11, r.Height - 11, kWhite, 3);
      canvas.Line(10, r.Height - 11, r.Width - 11, 10, kWhite, 3);
      return;
    case TMsgDlgType::Information:
      canvas.FillEllipse(r, RgbHex(0x2F7BD8));
      glyph = "i";
      break;
    case TMsgDlgType::Confirmation:
      canvas.FillEllipse(r, RgbHex(0x2F7BD8));
      glyph = "?";
      break;
    case TMsgDlgType::Custom:
      return;
    }
    // Lowers the warning glyph into the wider bottom of its triangle.
    const int dy = FKind == TMsgDlgType::Warning ? 3 : 0;
    canvas.DrawText(glyph, r.Offset(0, dy), MakeFont("Arial", kGlyphFontPx, true, glyphColor),
                    {THorzAlign::Center, TVertAlign::Center});
  }

 private:
  TMsgDlgType FKind;
};

class TMessageText : public TControl {
 public:
  explicit TMessageText(std::string text) : FText(std::move(text)) {}
  void Paint(TCanvas& canvas) override {
    TFont font = TextFont();
    font.Color = StyleColor(TStyleColor::WindowText);
    canvas.DrawText(FText, ClientRect(), font, {THorzAlign::Left, TVertAlign::Top, true, false});
  }

 private:
  std::string FText;
};

struct TQueued {
  std::string Text, Caption;
  TMsgDlgType Kind;
  TMsgDlgButtons Buttons;
  std::function<void(int)> OnResult;
};

// Guarded by gQueueMutex; gQueued lets ShowQueuedMessages skip the lock when nothing is waiting.
std::mutex gQueueMutex;
std::deque<TQueued> gQueue;
std::atomic<bool> gQueued{false};

} // namespace

int ModalResultOf(TMsgDlgBtn b) {
  switch (b) {
  case TMsgDlgBtn::Yes:
    return mrYes;
  case TMsgDlgBtn::No:
    return mrNo;
  case TMsgDlgBtn::OK:
    return mrOk;
  case TMsgDlgBtn::Cancel:
    return mrCancel;
  case TMsgDlgBtn::Abort:
    return mrAbort;
  case TMsgDlgBtn::Retry:
    return mrRetry;
  case TMsgDlgBtn::Ignore:
    return mrIgnore;
  case TMsgDlgBtn::All:
    return mrAll;
  case TMsgDlgBtn::NoToAll:
    return mrNoToAll;
  case TMsgDlgBtn::YesToAll:
    return mrYesToAll;
  case TMsgDlgBtn::Close:
    return mrClose;
  case TMsgDlgBtn::Help:
    break;
  }
  // Help maps to no modal result and gives mrNone.
  return mrNone;
}

const char* CaptionOf(TMsgDlgBtn b) {
  static constexpr const char* kCaptions[] = {"Yes",       "No",         "OK",     "Cancel",
                                              "Abort",     "Retry",      "Ignore", "All",
                                              "No to All", "Yes to All", "Help",   "Close"};
  // Indexes by the button's enum value, so this list must follow the order of TMsgDlgBtn.
  return kCaptions[int(b)];
}

TMessageDialog::TMessageDialog(const std::string& text, const std::string& caption,
                               TMsgDlgType kind, TMsgDlgButtons buttons)
    : TDialog(caption, kMinClientWidth, kMinClientWidth), FText(text), FKind(kind) {
  const bool icon = kind != TMsgDlgType::Custom;
  const int textLeft = kMargin + (icon ? kIconSize + kIconGap : 0);
  const int naturalW = GetTextWidth(TextFont(), text);
  // Text wraps at 380 pixels only when its one-line width is larger. An empty text is measured as
  // one space, so it still takes a line's height.
  const TSize textSize = MeasureText(TextFont(), text.empty() ? std::string(" ") : text,
                                     naturalW > kMaxTextWidth ? kMaxTextWidth : 0);
  std::vector<int> widths;
  int rowW = 0;
  for (TMsgDlgBtn b : kOrder)
    if (buttons.Has(b)) {
      FKinds.push_back(b);
      widths.push_back(
          std::max(kButtonWidth, GetTextWidth(TextFont(), CaptionOf(b)) + kButtonTextPad));
      // A gap is counted before every button but the first: OK and Cancel at 75 pixels each give
      // 75 + 75 + 8 = 158.
      rowW += widths.back() + (widths.size() > 1 ? kButtonGap : 0);
    }
  const int contentH = std::max(icon ? kIconSize : 0, textSize.Height);
  // The client is at least 220 wide, and widens for the icon, the text or the button row plus
  // margins. With an icon, short text needs 60 + width + 16, and 158 of buttons needs 190, so 220
  // usually wins.
  const int clientW =
      std::max({kMinClientWidth, textLeft + textSize.Width + kMargin, rowW + 2 * kMargin});
  const int buttonsTop = kMargin + contentH + kMargin;
  // Without buttons, the client ends one margin below the content.
  const int clientH = buttonsTop + (FKinds.empty() ? 0 : kButtonHeight + kBottomMargin);
  SetSize(clientW + 2 * kBorder, clientH + kCaptionHeight + kBorder);
  Client().SetBounds(kBorder, kCaptionHeight, clientW, clientH);

  if (icon)
    Client().Add<TMessageIcon>(kind).SetBounds(kMargin, kMargin, kIconSize, kIconSize);
  // Text shorter than the icon is centred on it vertically.
  const int textTop = kMargin + (contentH - textSize.Height) / 2;
  Client().Add<TMessageText>(text).SetBounds(textLeft, textTop, textSize.Width + 1,
                                             textSize.Height);

  // The default button is OK, else Yes, else Retry; Escape presses Cancel, else No, else OK.
  const TMsgDlgBtn defaultKind = buttons.Has(TMsgDlgBtn::OK)    ? TMsgDlgBtn::OK
                                 : buttons.Has(TMsgDlgBtn::Yes) ? TMsgDlgBtn::Yes
                                                                : TMsgDlgBtn::Retry;
  const TMsgDlgBtn escapeKind = buttons.Has(TMsgDlgBtn::Cancel) ? TMsgDlgBtn::Cancel
                                : buttons.Has(TMsgDlgBtn::No)   ? TMsgDlgBtn::No
                                                                : TMsgDlgBtn::OK;
  // When OK, Yes and Retry are all missing, no button is default and ActiveControl keeps its
  // value. When Cancel, No and OK are all missing, no button answers Escape.
  int x = (clientW - rowW) / 2;
  for (size_t i = 0; i < FKinds.size(); ++i) {
    TButton& b = Client().Add<TButton>(CaptionOf(FKinds[i]));
    b.SetFont(TextFont());
    b.SetBounds(x, buttonsTop, widths[i], kButtonHeight);
    b.ModalResult = ModalResultOf(FKinds[i]);
    b.Default = FKinds[i] == defaultKind;
    b.Cancel = FKinds[i] == escapeKind;
    if (b.Default)
      ActiveControl = &b;
    FButtons.push_back(&b);
    x += widths[i] + kButtonGap;
  }
}

// nullptr for a kind that is not in the dialog's set.
TButton* TMessageDialog::ButtonFor(TMsgDlgBtn button) const {
  for (size_t i = 0; i < FKinds.size(); ++i)
    if (FKinds[i] == button)
      return FButtons[i];
  return nullptr;
}

void ShowMessageBox(TForm* owner, const std::string& text, const std::string& caption,
                    TMsgDlgType kind, TMsgDlgButtons buttons, std::function<void(int)> onResult) {
  if (!owner) {
    // The message is kept together with its callback and is shown the next time ShowQueuedMessages
    // runs on a form.
    std::fprintf(stderr, "Krelto: %s: %s\n", caption.c_str(), text.c_str());
    std::lock_guard lock(gQueueMutex);
    gQueue.push_back({text, caption, kind, buttons, std::move(onResult)});
    gQueued.store(true);
    return;
  }
  auto dialog = std::make_unique<TMessageDialog>(text, caption.empty() ? owner->Caption : caption,
                                                 kind, buttons);
  ShowModal(*owner, std::move(dialog), std::move(onResult));
}

namespace detail {
void ShowQueuedMessages(TForm& form) {
  // The flag is read without the lock only to skip the usual empty case; the queue itself is taken
  // under the mutex.
  if (!gQueued.load(std::memory_order_relaxed))
    return;
  std::deque<TQueued> pending;
  {
    std::lock_guard lock(gQueueMutex);
    // Swapping the queue out lets the boxes be shown outside the lock; anything queued meanwhile
    // waits for the next call.
    pending.swap(gQueue);
    gQueued.store(false);
  }
  // Each box opens over this form, where an empty caption takes the form's Caption.
  for (auto& m : pending)
    ShowMessageBox(&form, m.Text, m.Caption, m.Kind, m.Buttons, std::move(m.OnResult));
}
} // namespace detail

} // namespace krelto
