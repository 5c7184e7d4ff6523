#include "editor/EditorFactory.h"

#include "ui/MessageBox.h"
#include "ui/linux/X11Window.h"
#include "vst/VSTEditor.h"

namespace krelto {

namespace {

// What the module holds as its editor: the host interface's window and the editor link, over the
// platform window that shows the form. The widget layer knows nothing of the host interface, so
// the two meet here.
class TEditorWindow : public IVSTEditorWindow, public TEditorLinkForwarder {
 public:
  TEditorWindow(unsigned long parent, std::unique_ptr<TfrmEditor> form, TfrmEditor& editor)
      : TEditorLinkForwarder(editor), FWindow(parent, std::move(form)) {}
  int Width() const override { return FWindow.Width(); }
  int Height() const override { return FWindow.Height(); }
  void Idle() override { FWindow.Idle(); }

 private:
  TX11Window FWindow;
};

} // namespace

std::unique_ptr<TfrmEditor> CreateEditorForm(TVSTPluginBase& module) {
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
