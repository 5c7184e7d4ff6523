#pragma once
// An editor and its core in one process (VST 2.x): both sides of the link joined directly. The
// editor's commands are applied as it gives them, on its thread, which is a control side of the
// core here, and the core's answers reach the editor's side of the link at once, so its copy of
// the setup is current when the command returns. The editor window itself shows them only at its
// next idle (TEditorLinkClient::TakeChanges): an answer never reaches it inside the handler that
// gave the command (a refresh of the controls from within a click, a message box from within a
// menu).
//
// Thread rules: editor thread only (the thread on which the host opens, idles and closes the
// editor).
#include "core/CoreLinkServer.h"
#include "link/EditorLinkClient.h"
#include "link/LinkQueue.h"

#include <cstdint>
#include <span>
#include <vector>

namespace krelto {

class TKreltoCore;

class TInProcessEditorLink {
 public:
  // Says hello for the editor: its first notices are waiting when its window is made.
  explicit TInProcessEditorLink(TKreltoCore& core);
  // Says goodbye for the editor: the core learns the editor is gone.
  ~TInProcessEditorLink();
  TInProcessEditorLink(const TInProcessEditorLink&) = delete;
  TInProcessEditorLink& operator=(const TInProcessEditorLink&) = delete;

  TEditorLinkClient& Client() noexcept { return FClient; }
  // The core's idle, then every notice waiting handed to the editor's side.
  void Idle();
  void DeliverNotices();

 private:
  class TToCore final : public ILinkSender {
   public:
    explicit TToCore(TInProcessEditorLink& link) : FLink(link) {}
    bool Send(std::span<const uint8_t> bytes) override;

   private:
    TInProcessEditorLink& FLink;
  };

  // Notices of a whole setup, the sounding notes and a state chunk fit many times over.
  TLinkQueue<1 << 18> FToEditor;
  TCoreLinkServer FServer;
  TToCore FToCore{*this};
  TEditorLinkClient FClient{FToCore};
  std::vector<uint8_t> FNotice;
};

} // namespace krelto
