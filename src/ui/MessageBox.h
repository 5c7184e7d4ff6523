#pragma once
// The message box: a dialog overlay with an icon we draw, the text, and buttons in a fixed order
// centred under it. It returns at once; the pressed button's modal result (mrOk, mrYes, ...)
// arrives in the callback, which never runs after the owner form is gone. The close box gives
// mrCancel.
//
// Thread rules: editor thread only, except that a box without an owner may be raised on any
// thread: it is written to standard error, kept, and shown by the next form that idles.
#include "Units/QvlMessageTypes.h"
#include "ui/Overlay.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace krelto {

class TButton;

// The widget layer's names for the message kinds and buttons that the module reports.
using TMsgDlgType = TMessageKind;
using TMsgDlgBtn = TMessageButton;
using TMsgDlgButtons = TMessageButtons;

// Modal result of a button; 0 for Help, which does not close the box.
int ModalResultOf(TMsgDlgBtn button);
const char* CaptionOf(TMsgDlgBtn button);

class TMessageDialog : public TDialog {
 public:
  TMessageDialog(const std::string& text, const std::string& caption, TMsgDlgType kind,
                 TMsgDlgButtons buttons);
  TMsgDlgType Kind() const { return FKind; }
  const std::string& Text() const { return FText; }
  // The button of a kind, or nullptr when the box has none.
  TButton* ButtonFor(TMsgDlgBtn button) const;
  const std::vector<TButton*>& Buttons() const { return FButtons; }

 private:
  std::string FText;
  TMsgDlgType FKind;
  std::vector<TButton*> FButtons;
  std::vector<TMsgDlgBtn> FKinds;
};

// Shows the box over `owner`. An empty caption shows the owner's Caption (the application's
// title). Without an owner the box waits for the next form that idles.
void ShowMessageBox(TForm* owner, const std::string& text, const std::string& caption,
                    TMsgDlgType kind, TMsgDlgButtons buttons,
                    std::function<void(int)> onResult = {});

namespace detail {
// Shows message boxes that were raised without an owner; called by every form's idle.
void ShowQueuedMessages(TForm& form);
} // namespace detail

} // namespace krelto
