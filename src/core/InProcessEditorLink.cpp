#include "core/InProcessEditorLink.h"

namespace krelto {

TInProcessEditorLink::TInProcessEditorLink(TKreltoCore& core) : FServer(core, FToEditor) {
  FClient.Connect();
  DeliverNotices();
}

TInProcessEditorLink::~TInProcessEditorLink() {
  FClient.Disconnect();
}

bool TInProcessEditorLink::TToCore::Send(std::span<const uint8_t> bytes) {
  const bool taken = FLink.FServer.Receive(bytes);
  // Parts of an edit wait for its end; whatever else a command changed goes back at once.
  FLink.FServer.SendChanges();
  FLink.DeliverNotices();
  return taken;
}

void TInProcessEditorLink::Idle() {
  FServer.Idle();
  DeliverNotices();
}

void TInProcessEditorLink::DeliverNotices() {
  while (FToEditor.Pop(FNotice))
    FClient.Receive(FNotice);
}

} // namespace krelto
