#pragma once
// The X11 CLIPBOARD selection on an editor window's own display connection. Text we copy is
// served to other programs from the window's event drain; text we paste is requested and arrives
// with a later SelectionNotify, or as empty text after a timeout.
//
// Thread rules: editor thread only (the thread that idles the window owning the connection).
// The clipboard must not outlive the connection.
#include "ui/Clipboard.h"
#include "ui/Form.h"
#include "ui/linux/X11Connection.h"

#include <vector>

namespace krelto {

class TX11Clipboard : public IClipboard {
 public:
  TX11Clipboard(TX11Connection& connection, Window window);
  ~TX11Clipboard() override;
  void SetText(const std::string& text) override;
  void RequestText(std::function<void(const std::string&)> onText) override;
  // Takes the selection events; true when the event was one of them.
  bool HandleEvent(const XEvent& event);
  // Gives up on a request the owner never answered.
  void CheckTimeout(TClockTime now);

  static constexpr int kRequestTimeoutMs = 2000;

 private:
  void Deliver(const std::string& text);
  TX11Connection& FConnection;
  Display* FDisplay;
  Window FWindow;
  Atom FClipboard, FUtf8, FTargets, FText, FProperty, FIncr;
  std::string FOwnText;
  bool FOwner = false;
  std::vector<std::function<void(const std::string&)>> FPending;
  TClockTime FRequestTime{};
};

} // namespace krelto
