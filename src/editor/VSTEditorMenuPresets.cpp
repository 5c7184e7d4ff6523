// The editor shell's preset commands: loading through the preset browser and saving under a name
// the user gives, with the preset files in the module's presets folder.
#include "editor/VSTEditorMenu.h"

#include "Units/QvlCommon.h"
#include "Units/QvlFiles.h"
#include "link/EditorLinkClient.h"
#include "Units/QvlDataFolders.h"
#include "editor/InputDlg.h"
#include "editor/PresetsForm.h"
#include "ui/MessageBox.h"

namespace krelto {

void TfrmVSTEditorMenu::LoadPresetFromBrowser() {
  const TSize size = PresetBrowserSize();
  auto browser = std::make_unique<TfrmPresets>(size.Width, size.Height);
  browser->PresetsFolder = Module().PresetsFolder();
  browser->CurrentPresetName = Module().PresetName();
  browser->FolderOpener = FolderOpener;
  auto chosen = browser->Chosen;
  TfrmPresets& shown = ShowModal(*this, std::move(browser), [this, chosen](int result) {
    if (result == mrOk) {
      LoadPresetFile(*chosen);
    } else {
      // The current preset's file may have been deleted in the browser.
      const std::string name = Module().PresetName();
      if (!name.empty() && !IsExistingFile(PresetFilePath(Module().PresetsFolder(), name))) {
        Module().SetPresetName("");
        UpdateHeading();
      }
    }
    // The press or release that closed the browser was consumed by it (the form keeps the rest
    // of a press outside it from everything else), so no pointer input is discarded here.
    AfterPresetLoad();
  });
  shown.FormShow();
}

void TfrmVSTEditorMenu::LoadPresetFile(const std::string& fileName) {
  // A file that cannot be read, or a stream that cannot be, is reported by the core and changes
  // nothing.
  Module().LoadPresetFile(fileName);
  UpdateHeading();
}

void TfrmVSTEditorMenu::SavePresetAs() {
  const std::string name = Module().PresetName();
  InputText(*this, "Save Preset", "Name", name, kPresetNameMaxLength, true,
            [this](bool ok, const std::string& value) {
              if (!ok)
                return;
              TEditorLinkClient& module = Module();
              const std::string cleaned = CleanFileName(TrimText(value));
              if (cleaned.empty()) {
                if (!module.PresetName().empty()) {
                  module.SetPresetName("");
                  module.NotifyHostOfChange();
                  UpdateHeading();
                }
                return;
              }
              if (!IsExistingFile(PresetFilePath(module.PresetsFolder(), cleaned))) {
                WritePresetFile(cleaned);
                return;
              }
              ShowMessageBox(this, "Overwrite existing preset?", "Preset Exists",
                             TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No},
                             [this, cleaned](int result) {
                               if (result == mrYes)
                                 WritePresetFile(cleaned);
                             });
            });
}

void TfrmVSTEditorMenu::WritePresetFile(const std::string& name) {
  // The core takes the name, writes the file (replacing an old one only once its successor is
  // complete) and reports a failure; the new name stays either way.
  Module().SavePresetFile(name);
  UpdateHeading();
}

} // namespace krelto
