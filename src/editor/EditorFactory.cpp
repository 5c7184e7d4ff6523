#include "editor/EditorFactory.h"

#include "link/EditorFormClass.h"
#include "ui/MessageBox.h"

#ifdef _WIN32
#include "ui/win32/Win32Window.h"
#else
#include "ui/linux/X11Window.h"
#endif

namespace krelto {

// The window that shows a form inside the host's window on this system, and the host's window
// as effEditOpen passes it: an HWND on Windows, an X window id in the pointer on Linux.
#ifdef _WIN32
using TPlatformWindow = TWin32Window;
inline void* PlatformParent(void* parent) {
  return parent;
}
#else
using TPlatformWindow = TX11Window;
inline unsigned long PlatformParent(void* parent) {
  return reinterpret_cast<unsigned long>(parent);
}
#endif

namespace {

// What the module holds as its editor: the host interface's window over the platform window
// that shows the form. The widget layer knows nothing of the host interface, so the two meet
// here.
class TEditorWindow : public IEditorWindow {
 public:
  TEditorWindow(void* parent, std::unique_ptr<TfrmEditor> form, TfrmEditor& editor)
      : FEditor(editor), FWindow(PlatformParent(parent), std::move(form)) {}
  int Width() const override { return FWindow.Width(); }
  int Height() const override { return FWindow.Height(); }
  void Idle() override {
    FEditor.LinkIdle();
    FWindow.Idle();
  }
  void FocusControlUnderMouse() override { FEditor.FocusControlUnderMouse(); }

 private:
  TfrmEditor& FEditor;
  TPlatformWindow FWindow;
};

} // namespace

std::unique_ptr<TfrmEditor> CreateEditorForm(TEditorLinkClient& module) {
  return std::make_unique<TfrmEditor>(module);
}

void ShowEditorForm(TEditorLinkClient&, TfrmEditor& form) {
  form.FormShow();
  form.LinkIdle();
}

TEditorFormClass KreltoEditorFormClass() {
  return [](TEditorLinkClient& module, void* parent) -> std::unique_ptr<IEditorWindow> {
    auto form = CreateEditorForm(module);
    TfrmEditor& editor = *form;
    auto window = std::make_unique<TEditorWindow>(parent, std::move(form), editor);
    ShowEditorForm(module, editor);
    return window;
  };
}

} // namespace krelto
