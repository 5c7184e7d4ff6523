// The editor shell's preset commands: loading through the preset browser and saving under a name
// the user gives, with the preset files in the module's presets folder.
#include "editor/VSTEditorMenu.h"

#include "Units/QvlCommon.h"
#include "Units/QvlFiles.h"
#include "core/KreltoCore.h"
#include "core/QvlChunk.h"
#include "editor/InputDlg.h"
#include "editor/PresetsForm.h"
#include "ui/MessageBox.h"

namespace krelto {

void TfrmVSTEditorMenu::LoadPresetFromBrowser() {
  const TSize size = PresetBrowserSize();
  auto browser = std::make_unique<TfrmPresets>(size.Width, size.Height);
  browser->PresetsFolder = Module().PresetsFolder;
  browser->CurrentPresetName = Module().PresetName();
  browser->FolderOpener = FolderOpener;
  auto chosen = browser->Chosen;
  TfrmPresets& shown = ShowModal(*this, std::move(browser), [this, chosen](int result) {
    if (result == mrOk) {
      LoadPresetFile(*chosen);
    } else {
      // The current preset's file may have been deleted in the browser.
      const std::string name = Module().PresetName();
      if (!name.empty() && !IsExistingFile(Module().PresetFileName(name))) {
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
  TKreltoCore& module = Module();
  try {
    TQvlChunk chunk;
    chunk.LoadFromFile(Utf8ToPath(fileName));
    module.LoadPreset(chunk, false, Link()); // a stream that cannot be read reports itself
    module.SetPresetName(FileNameWithoutExt(fileName));
  } catch (const std::exception& e) {
    ShowMessageBox(this, FailureText("Error loading preset from file.", e.what()), "Load Preset",
                   TMsgDlgType::Warning, {TMsgDlgBtn::OK});
    module.ParameterValues->ResetAll();
  }
  UpdateHeading();
}

void TfrmVSTEditorMenu::SavePresetAs() {
  const std::string name = Module().PresetName();
  InputText(*this, "Save Preset", "Name", name, kPresetNameMaxLength, true,
            [this](bool ok, const std::string& value) {
              if (!ok)
                return;
              TKreltoCore& module = Module();
              const std::string cleaned = CleanFileName(TrimText(value));
              if (cleaned.empty()) {
                if (!module.PresetName().empty()) {
                  module.SetPresetName("");
                  module.NotifyHostOfChange();
                  UpdateHeading();
                }
                return;
              }
              const std::string path = module.PresetFileName(cleaned);
              if (!IsExistingFile(path)) {
                WritePresetFile(cleaned, path);
                return;
              }
              ShowMessageBox(this, "Overwrite existing preset?", "Preset Exists",
                             TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No},
                             [this, cleaned, path](int result) {
                               if (result == mrYes)
                                 WritePresetFile(cleaned, path);
                             });
            });
}

void TfrmVSTEditorMenu::WritePresetFile(const std::string& name, const std::string& path) {
  TKreltoCore& module = Module();
  try {
    TQvlChunk chunk;
    module.SetPresetName(name);
    UpdateHeading();
    if (!module.SavePreset(chunk, Link()))
      return; // reported by the module; the new name stays
    ForceDirectories(PathToUtf8(Utf8ToPath(path).parent_path()));
    // The file is written beside the old one and renamed over it, so an existing preset is
    // replaced only once its successor is complete.
    chunk.SaveToFile(Utf8ToPath(path));
    module.NotifyHostOfChange();
  } catch (const std::exception& e) {
    ShowMessageBox(this, FailureText("Error saving preset to file.", e.what()), "Save Preset",
                   TMsgDlgType::Warning, {TMsgDlgBtn::OK});
  }
}

} // namespace krelto
