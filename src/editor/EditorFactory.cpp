#include "editor/EditorFactory.h"

#include "plugin/QvlSkins.h"
#include "ui/MessageBox.h"
#include "ui/Styles.h"
#include "ui/X11Window.h"

#include <stdexcept>

namespace krelto {

namespace {

void ApplySelectedSkin(TVSTPluginBase& module) {
  try {
    ApplySkin(SelectedStyleName());
  } catch (const std::exception& e) {
    module.Messages->ReportFailure("Error loading skin.", "Load Skin", e);
  }
}

class TEditorWindow : public TX11Window, public TEditorLinkForwarder {
 public:
  TEditorWindow(unsigned long parent, std::unique_ptr<TfrmEditor> form, TfrmEditor& editor)
      : TX11Window(parent, std::move(form)), TEditorLinkForwarder(editor) {}
};

} // namespace

std::unique_ptr<TfrmEditor> CreateEditorForm(TVSTPluginBase& module) {
  ApplySelectedSkin(module); // the controls take their colours from the skin as they are made
  return std::make_unique<TfrmEditor>(module);
}

void ShowEditorForm(TVSTPluginBase& module, TfrmEditor& form) {
  TForm* owner = &form;
  module.Messages->InstallSink([owner](const TQvlMessage& message) {
    ShowMessageBox(owner, message.Text, message.Caption, message.Kind, message.Buttons);
  });
  form.FormShow();
}

TEditorFormClass KreltoEditorFormClass() {
  return [](TVSTPluginBase& module, void* parent) -> std::unique_ptr<IVSTEditorWindow> {
    auto form = CreateEditorForm(module);
    TfrmEditor& editor = *form;
    auto window = std::make_unique<TEditorWindow>(reinterpret_cast<unsigned long>(parent),
                                                  std::move(form), editor);
    ShowEditorForm(module, editor);
    return window;
  };
}

} // namespace krelto
