#pragma once
// How the plugin library makes its editor window: the chord editor is created in the skin the
// module selected just before (its controls take their colours from it as they are made),
// embedded in the host's parent window, and given its side of the editor link. At each idle it
// takes what the link received (the core's messages over it among them), then runs its timers
// and paints.
//
// Thread rules: editor thread only (the factory runs inside effEditOpen).
#include "link/EditorFormClass.h"
#include "link/EditorLinkClient.h"
#include "editor/Editor.h"

#include <memory>

namespace krelto {

// The editor window without a window system, for pictures of the editor and for tests: the
// module opens, idles and closes it through its dispatcher as it would a window in a host.
class TOffscreenEditorWindow : public IEditorWindow {
 public:
  TOffscreenEditorWindow(std::unique_ptr<TfrmEditor> form, TfrmEditor&) : Form(std::move(form)) {}
  int Width() const override { return Form->Width(); }
  int Height() const override { return Form->Height(); }
  void Idle() override {
    Form->LinkIdle();
    Form->Idle();
  }
  void FocusControlUnderMouse() override { Form->FocusControlUnderMouse(); }
  std::unique_ptr<TfrmEditor> Form;
};

// Creates the editor form of the module (not shown yet).
std::unique_ptr<TfrmEditor> CreateEditorForm(TEditorLinkClient& module);
// Shows the form: its first refresh from what the link holds, then what the link received
// (messages kept while no editor was open among them).
void ShowEditorForm(TEditorLinkClient& module, TfrmEditor& form);

// The window class the plugin library registers for its modules.
TEditorFormClass KreltoEditorFormClass();

} // namespace krelto
