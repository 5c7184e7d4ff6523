// Presets and host chunks: one byte format for both (see QvlPresetStream.h and QvlChunk.h).
#include "Units/QvlFiles.h"
#include "plugin/QvlChunk.h"
#include "plugin/QvlDataFolders.h"
#include "plugin/QvlPresetStream.h"
#include "plugin/VSTPluginBaseDM.h"

namespace krelto {

std::string TVSTPluginBase::PresetFileName(const std::string& name) const {
  // Names come from streams and users: cleaned, they can only ever name a file in the folder.
  return PresetsFolder + CleanFileName(name) + kPresetExtension;
}

bool TVSTPluginBase::SavePreset(TQvlChunk& chunk, IEditorLink* ownerForm) {
  try {
    auto edit = EditSetup(); // a consistent picture while other threads edit
    chunk.Payload().clear();
    TPresetWriter writer(chunk.Payload());
    writer.WriteSignature();
    writer.WriteListBegin();
    writer.WriteText(VersionText);
    writer.WriteText(edit.PresetName());
    writer.WriteText("");
    writer.WriteText("");
    writer.WriteListEnd();
    writer.WriteListBegin();
    WriteSetup(writer);
    writer.WriteListEnd();
    writer.WriteListBegin();
    for (const TMidiCCItem& item : edit.MidiCCList()) {
      writer.WriteListBegin();
      writer.WriteText(item.ParameterName);
      writer.WriteInteger(item.CC);
      writer.WriteListEnd();
    }
    writer.WriteListEnd();
    return true;
  } catch (const std::exception& e) {
    ReportFailure(ownerForm, "Error saving preset.", e.what(), "Save Preset");
    return false;
  }
}

bool TVSTPluginBase::LoadPreset(const TQvlChunk& chunk, bool isHostChunk, IEditorLink* ownerForm) {
  // The whole load is one edit: the engine keeps playing the previous setup until it is done.
  auto edit = EditSetup();
  ResetSetup();
  try {
    TPresetReader reader(chunk.Payload());
    reader.ReadSignature();
    reader.ReadListBegin();
    const std::string versionText = reader.ReadText();
    SetPresetName(reader.ReadText());
    reader.ReadText();
    reader.ReadText();
    reader.ReadListEnd();
    reader.ReadListBegin();
    ReadSetup(reader, versionText);
    reader.ReadListEnd();
    if (!reader.NextIsListEnd()) {
      reader.ReadListBegin();
      edit.MidiCCList().Clear();
      while (!reader.NextIsListEnd()) {
        reader.ReadListBegin();
        const std::string name = reader.ReadText();
        const int32_t cc = reader.ReadInteger();
        reader.ReadListEnd();
        edit.MidiCCList().SetMapping(name, cc);
      }
      reader.ReadListEnd();
    }
    const std::string& presetName = edit.PresetName();
    if (isHostChunk && !presetName.empty() && !IsExistingFile(PresetFileName(presetName)))
      SetPresetName("");
    return true;
  } catch (const std::exception& e) {
    ReportFailure(ownerForm, "Error loading preset.", e.what(), "Load Preset");
    return false;
  }
}

void TVSTPluginBase::OnStoreChunk(int32_t, std::vector<uint8_t>& data) {
  TQvlChunk chunk;
  SavePreset(chunk, nullptr);
  data = chunk.SaveToStream();
}

bool TVSTPluginBase::OnLoadChunk(int32_t, std::span<const uint8_t> data) {
  static constexpr size_t kSmallestChunk = 9;
  // A state the host cannot have had from us is only logged, never shown: the host answers for
  // it, and it learns from effSetChunk's answer that nothing was loaded.
  const auto logFailure = [this](std::string_view reason) {
    Messages->Log({FailureText("Error loading preset.", reason), "Load Preset"});
  };
  if (data.size() < kSmallestChunk) {
    logFailure(kStreamReadErrorText); // too short for a frame: the current state stays
    return false;
  }
  auto edit = EditSetup();
  ParameterValues->ResetAll();
  TQvlChunk chunk;
  try {
    chunk.LoadFromStream(data);
  } catch (const EChunkFrameError& e) {
    logFailure(e.what());
    return false;
  }
  if (LoadPreset(chunk, true, nullptr))
    return true;
  ParameterValues->ResetAll();
  return false;
}

void TVSTPluginBase::LoadInitPreset() {
  if (PresetsFolder.empty()) {
    ResetSetup();
    return;
  }
  const std::string path = PresetFileName(kInitPresetName);
  if (!IsExistingFile(path)) {
    ResetSetup();
    return;
  }
  TQvlChunk chunk;
  try {
    chunk.LoadFromFile(path);
  } catch (const std::exception& e) {
    // A broken init preset must not stop the plugin from loading: the setup keeps its
    // constructed defaults and the user learns why.
    ReportFailure(nullptr, "Error loading preset.", e.what(), "Load Preset");
    return;
  }
  if (LoadPreset(chunk, false, nullptr)) {
    SetPresetName("");
    NotifyHostOfChange();
  } else {
    ResetSetup();
  }
}

} // namespace krelto
