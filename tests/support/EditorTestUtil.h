#pragma once
// An in-process plugin whose editor is the real chord editor form without a window: the module
// opens, idles and closes it through its dispatcher like a host would, and the test drives the
// form with synthetic input on a clock it moves by hand. Every fixture gets its own data folder.
#include "Units/QvlEnvironment.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlMenuButton.h"
#include "controls/QvlSpTBXSpeedButton.h"
#include "Units/QvlDataFolders.h"
#include "core/QvlRegistry.h"
#include "editor/EditorFactory.h"
#include "host/TestHost.h"
#include "plugin/Plugin.h"
#include "support/TempFolder.h"
#include "support/UiTestUtil.h"
#include "ui/Label.h"
#include "ui/MessageBox.h"
#include "ui/Styles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace krelto::test {

// A data folder of its own, removed afterwards; modules created meanwhile use it.
class TTempDataRoot {
 public:
  TTempDataRoot() {
    Root = Utf8ToPath(MakeTempFolder("krelto-editor-test"));
    FOld = EnvironmentText(kDataRootVariable).value_or("");
    SetEnvironmentText(kDataRootVariable, PathToUtf8(Root));
  }
  ~TTempDataRoot() {
    SetEnvironmentText(kDataRootVariable, FOld);
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
  }
  std::filesystem::path Root;

 private:
  std::string FOld;
};

// The editor window for tests: no X, the form idles when the host idles the editor.
using THeadlessEditorWindow = TOffscreenEditorWindow;

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- the main menu, as it lays out its rows
inline constexpr int kMenuRowHeight = 22;
inline constexpr int kMenuSeparatorHeight = 7;
inline constexpr int kMenuInset = 3;

// The visible captions of an open menu level ("-" for separators).
std::vector<std::string> VisibleCaptions(const TMenuItem& parent);
// Clicks the item with this caption in the open menu level (hovering submenus on the way when
// the caption path has several parts, "Skin/Dark"). False when an item is missing or hidden.
bool ClickMenuPath(TForm& form, TMenuItem& root, const std::string& path);
// Chooses the item with this caption path in the open menu with the keyboard (Home, Down to it,
// Right into a submenu, Enter), which reaches items of menus that scroll. False when an item
// is missing, hidden or disabled.
bool ChooseMenuPathByKeys(TForm& form, TMenuItem& root, const std::string& path);

class TEditorFixture : public ::testing::Test {
 protected:
  TEditorFixture() : Host(&CreatePluginEffect) {
    Module = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(Host.Effect()));
    Core = &Module->Core();
    Module->EditorFormClass = [this](TEditorLinkClient& module, void*) -> std::unique_ptr<IEditorWindow> {
      auto form = CreateEditorForm(module);
      form->SetClock(Clock.Get());
      form->DocumentOpener = [this](const std::string& path) {
        Opened.push_back(path);
        return OpenerWorks;
      };
      form->FolderOpener = form->DocumentOpener;
      TfrmEditor& editor = *form;
      auto window = std::make_unique<THeadlessEditorWindow>(std::move(form), editor);
      ShowEditorForm(module, editor);
      return window;
    };
  }
  ~TEditorFixture() override {
    Host.Dispatch(vst::effEditClose);
    SelectStyle(kPlainStyle);
  }

  void Open() {
    ASSERT_EQ(Host.Dispatch(vst::effEditOpen), 1);
    Idle();
  }
  // The host's editor idle: the module's idle handler when it asked for one, then the form's.
  void Idle() { Host.Dispatch(vst::effEditIdle); }
  void After(int ms) {
    Clock.Advance(ms);
    Idle();
  }
  TfrmEditor& Editor() {
    auto* window = dynamic_cast<THeadlessEditorWindow*>(Module->EditorForm());
    EXPECT_NE(window, nullptr);
    return *window->Form;
  }
  std::string Info() { return Editor().lblInfo->Caption(); }
  std::filesystem::path PresetsFolder() const { return Core->PresetsFolder; }
  std::filesystem::path PresetPath(const std::string& name) const {
    return PresetsFolder() / (name + ".quorvel4p");
  }
  // Saves the module's current state as a preset file without the editor.
  void SavePresetFile(const std::string& name);
  TMessageDialog* MessageBoxShown() { return TopOverlayAs<TMessageDialog>(Editor()); }
  // Presses a button of the message box on top; false when none is shown.
  bool Answer(TMsgDlgBtn button);
  // Opens the main menu with the menu button and clicks an item ("Skin/Dark" for submenus).
  bool Choose(const std::string& path) {
    Click(Editor(), *Editor().btnMenu);
    return ClickMenuPath(Editor(), Editor().ddmMenu.Items(), path);
  }

  TTempDataRoot Data; // before the module: it reads its folders when created
  TFakeClock Clock;
  testhost::TTestPlugin Host;
  TVSTPlugin* Module = nullptr;
  TKreltoCore* Core = nullptr; // the module's core
  std::vector<std::string> Opened;
  bool OpenerWorks = true;
};

} // namespace krelto::test
