#include "editor/EditorFactory.h"

#include "plugin/QvlRegistry.h"
#include "ui/DemoForm.h"
#include "ui/MessageBox.h"
#include "ui/Styles.h"
#include "ui/X11Window.h"

#include <stdexcept>

namespace krelto {

namespace {

// The module's message kinds and buttons are declared in the widget layer's order.
TMsgDlgButtons DialogButtons(const TMessageButtons& buttons) {
  TMsgDlgButtons result;
  for (int b = static_cast<int>(TMessageButton::Yes); b <= static_cast<int>(TMessageButton::Close);
       ++b)
    if (buttons.Has(static_cast<TMessageButton>(b)))
      result.Add(static_cast<TMsgDlgBtn>(b));
  return result;
}

void ApplySelectedSkin(TVSTPluginBase& module) {
  try {
    ApplySkin(SelectedStyleName());
  } catch (const std::exception& e) {
    module.Messages->ReportFailure("Error loading skin.", "Load Skin", e);
  }
}

} // namespace

TEditorFormClass StandInEditorFormClass() {
  return [](TVSTPluginBase& module, void* parent) -> std::unique_ptr<IVSTEditorWindow> {
    ApplySelectedSkin(module);
    auto window =
        std::make_unique<TX11Window>(reinterpret_cast<unsigned long>(parent), CreateDemoForm());
    TForm* form = &window->Form();
    module.Messages->InstallSink([form](const TQvlMessage& message) {
      ShowMessageBox(form, message.Text, message.Caption, static_cast<TMsgDlgType>(message.Kind),
                     DialogButtons(message.Buttons));
    });
    return window;
  };
}

} // namespace krelto
