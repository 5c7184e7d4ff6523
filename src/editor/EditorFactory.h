#pragma once
// How the plugin library makes its editor window: the chord editor is created in the skin the
// module selected just before (its controls take their colours from it as they are made),
// embedded in the host's parent window, and the module's messages are shown over it from then on
// (those kept while no editor was open included).
//
// Thread rules: editor thread only (the factory runs inside effEditOpen).
#include "core/EditorWindow.h"
#include "core/KreltoCore.h"
#include "editor/Editor.h"

#include <memory>

namespace krelto {

// The module's editor link is the window it gets from the factory; this passes every call on to
// the window's editor form.
class TEditorLinkForwarder : public IEditorLink {
 public:
  explicit TEditorLinkForwarder(TfrmEditor& editor) : FEditor(editor) {}
  TMidiNoteList& SoundingNotes() override { return FEditor.SoundingNotes(); }
  bool PressTriggerKey(int32_t note) override { return FEditor.PressTriggerKey(note); }
  bool ReleaseTriggerKey(int32_t note) override { return FEditor.ReleaseTriggerKey(note); }
  void ShowInfo(const std::string& text) override { FEditor.ShowInfo(text); }
  void SetLearnedOctave(int32_t octave) override { FEditor.SetLearnedOctave(octave); }
  void UpdateHighlightedKeys() override { FEditor.UpdateHighlightedKeys(); }
  void UpdateControls() override { FEditor.UpdateControls(); }
  void UpdateHeading() override { FEditor.UpdateHeading(); }
  void FocusControlUnderMouse() override { FEditor.FocusControlUnderMouse(); }

 private:
  TfrmEditor& FEditor;
};

// The editor window without a window system, for pictures of the editor and for tests: the
// module opens, idles and closes it through its dispatcher as it would a window in a host.
class TOffscreenEditorWindow : public IEditorWindow, public TEditorLinkForwarder {
 public:
  TOffscreenEditorWindow(std::unique_ptr<TfrmEditor> form, TfrmEditor& editor)
      : TEditorLinkForwarder(editor), Form(std::move(form)) {}
  int Width() const override { return Form->Width(); }
  int Height() const override { return Form->Height(); }
  void Idle() override { Form->Idle(); }
  std::unique_ptr<TfrmEditor> Form;
};

// Creates the editor form of the module (not shown yet).
std::unique_ptr<TfrmEditor> CreateEditorForm(TKreltoCore& module);
// Shows the module's messages over the form until the module removes the sink, then shows the
// form (its first refresh from the module).
void ShowEditorForm(TKreltoCore& module, TfrmEditor& form);

// The window class the plugin library registers for its modules.
TEditorFormClass KreltoEditorFormClass();

} // namespace krelto
