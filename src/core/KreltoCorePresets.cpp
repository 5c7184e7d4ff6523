// Presets and host state: one byte format for both (see QvlPresetStream.h and QvlChunk.h), the
// frame and header here, the setup body in ReadSetup and WriteSetup.
#include "Units/QvlCommon.h"
#include "Units/QvlFiles.h"
#include "core/KreltoCore.h"
#include "core/QvlChunk.h"
#include "Units/QvlDataFolders.h"
#include "core/QvlPresetStream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace krelto {

namespace {
constexpr int32_t kMaxPitchClass = kTriggerCount - 1;
} // namespace

void TKreltoCore::WriteSetup(TPresetWriter& writer) {
  auto edit = EditSetup();
  const TKreltoSetup& s = edit.Setup();
  writer.WriteListBegin();
  writer.WriteInteger(s.ShowTimingVelocity ? 1 : 0);
  writer.WriteListEnd();

  writer.WriteListBegin();
  writer.WriteInteger(s.OctaveRangeFrom);
  writer.WriteInteger(s.OctaveRangeTo);
  writer.WriteInteger(s.TransposeOctave);
  writer.WriteInteger(s.TransposeOctaveBelow);
  writer.WriteInteger(s.TransposeOctaveAbove);
  writer.WriteBoolean(s.FollowTriggerNotes);
  writer.WriteListEnd();

  writer.WriteListBegin();
  writer.WriteText(s.ScaleTemplateName);
  writer.WriteInteger(s.ScaleTemplateIndex);
  writer.WriteInteger(s.Tonic);
  writer.WriteBoolean(s.EasyMode);
  writer.WriteListEnd();

  writer.WriteListBegin();
  writer.WriteInteger(s.Triggers.SelectedIndex);
  writer.WriteListEnd();

  writer.WriteListBegin();
  for (const TTriggerItem& trigger : s.Triggers) {
    writer.WriteListBegin();
    writer.WriteListBegin();
    writer.WriteInteger(trigger.RootNote);
    writer.WriteText(trigger.ChordID());
    writer.WriteListEnd();
    writer.WriteListBegin();
    for (const TChordNote& note : trigger.ChordNotes) {
      writer.WriteListBegin();
      writer.WriteInteger(note.Note);
      writer.WriteInteger(note.NotePosition());
      writer.WriteListEnd();
    }
    writer.WriteListEnd();
    writer.WriteListEnd();
  }
  writer.WriteListEnd();

  writer.WriteListBegin();
  for (int32_t entry = 0; entry < kNotePositionCount; ++entry) {
    writer.WriteListBegin();
    for (int32_t kind = 0; kind < kParameterKinds; ++kind)
      writer.WriteFloat(
          (*ParameterValues)[ParameterIndex(entry, static_cast<TParameterKind>(kind))].Value);
    writer.WriteListEnd();
  }
  writer.WriteListEnd();

  writer.WriteListBegin();
  writer.WriteBoolean(s.NoteSetup.RelativeTiming);
  writer.WriteBoolean(s.NoteSetup.SameRandomVelocity);
  writer.WriteBoolean(s.NoteSetup.RandomNoteAssignment);
  writer.WriteListEnd();
}

// Values outside the editor's ranges can only come from a stream written elsewhere; they are
// brought into range here so that neither the editor nor the engine ever meets them.
void TKreltoCore::ReadSetup(TPresetReader& reader, TLoadedPreset& loaded) {
  TKreltoSetup& s = loaded.Setup;
  reader.ReadListBegin();
  reader.ReadInteger(); // the editor always opens on the chord panel
  reader.ReadListEnd();

  reader.ReadListBegin();
  s.OctaveRangeFrom = std::clamp(reader.ReadInteger(), 0, kMaxRawOctave);
  s.OctaveRangeTo = std::clamp(reader.ReadInteger(), 0, kMaxRawOctave);
  s.TransposeOctave = std::clamp(reader.ReadInteger(), -kMaxTransposeOctaves, kMaxTransposeOctaves);
  s.TransposeOctaveBelow =
      std::clamp(reader.ReadInteger(), -kMaxTransposeOctaves, kMaxTransposeOctaves);
  s.TransposeOctaveAbove =
      std::clamp(reader.ReadInteger(), -kMaxTransposeOctaves, kMaxTransposeOctaves);
  s.FollowTriggerNotes = reader.ReadBoolean();
  reader.ReadListEnd();

  reader.ReadListBegin();
  s.ScaleTemplateName = reader.ReadText();
  s.ScaleTemplateIndex = reader.ReadInteger();
  s.Tonic = std::clamp(reader.ReadInteger(), 0, kMaxPitchClass);
  s.EasyMode = reader.ReadBoolean();
  reader.ReadListEnd();

  reader.ReadListBegin();
  s.Triggers.SelectedIndex = std::clamp(reader.ReadInteger(), 0, kMaxPitchClass);
  reader.ReadListEnd();

  reader.ReadListBegin();
  for (int32_t index = 0; !reader.NextIsListEnd(); ++index) {
    if (index >= kTriggerCount)
      throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    TTriggerItem& trigger = s.Triggers[index];
    reader.ReadListBegin();
    reader.ReadListBegin();
    trigger.RootNote = std::clamp(reader.ReadInteger(), kUnassignedRoot, kMaxPitchClass);
    trigger.SetChordID(reader.ReadText());
    reader.ReadListEnd();
    trigger.ChordNotes.Clear();
    reader.ReadListBegin();
    while (!reader.NextIsListEnd()) {
      reader.ReadListBegin();
      const int32_t note = reader.ReadInteger();
      const int32_t position = reader.ReadInteger();
      reader.ReadListEnd();
      if (note >= kMinChordNote && note <= kMaxChordNote &&
          trigger.ChordNotes.IndexOfNote(note) < 0)
        trigger.ChordNotes.Append(note, position);
    }
    reader.ReadListEnd();
    reader.ReadListEnd();
  }
  reader.ReadListEnd();

  reader.ReadListBegin();
  for (int32_t entry = 0; !reader.NextIsListEnd(); ++entry) {
    reader.ReadListBegin();
    for (int32_t kind = 0; kind < kParameterKinds; ++kind) {
      const double value = reader.ReadFloat();
      // A parameter is a single: a value it cannot hold means the stream is damaged.
      if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        throw EStreamError(kInvalidPropertyValueText);
      const std::string name = ParameterName(entry, static_cast<TParameterKind>(kind));
      const int32_t index = ParameterIndexOf(name);
      if (index < 0)
        throw std::runtime_error("Unknown parameter name: " + name);
      loaded.Values.push_back({index, static_cast<float>(value)});
    }
    reader.ReadListEnd();
  }
  reader.ReadListEnd();

  reader.ReadListBegin();
  s.NoteSetup.RelativeTiming = reader.ReadBoolean();
  s.NoteSetup.SameRandomVelocity = reader.ReadBoolean();
  s.NoteSetup.RandomNoteAssignment = reader.ReadBoolean();
  reader.ReadListEnd();
}

std::string TKreltoCore::PresetFileName(const std::string& name) const {
  return PresetFilePath(PresetsFolder, name);
}

bool TKreltoCore::SavePreset(TQvlChunk& chunk, IEditorLink*) {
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
    ReportFailure("Error saving preset.", e.what(), "Save Preset");
    return false;
  }
}

bool TKreltoCore::LoadPreset(const TQvlChunk& chunk, bool isHostChunk, IEditorLink*) {
  // The whole stream is read before anything changes: a preset or state that breaks anywhere
  // leaves the setup, the parameters, the CC list and the preset name as they were.
  TLoadedPreset loaded;
  try {
    TPresetReader reader(chunk.Payload());
    reader.ReadSignature();
    reader.ReadListBegin();
    reader.ReadText(); // the format's version text
    loaded.Name = reader.ReadText();
    reader.ReadText();
    reader.ReadText();
    reader.ReadListEnd();
    reader.ReadListBegin();
    ReadSetup(reader, loaded);
    reader.ReadListEnd();
    if (!reader.NextIsListEnd()) {
      reader.ReadListBegin();
      while (!reader.NextIsListEnd()) {
        reader.ReadListBegin();
        const std::string name = reader.ReadText();
        const int32_t cc = reader.ReadInteger();
        reader.ReadListEnd();
        loaded.MidiCCList.SetMapping(name, cc);
      }
      reader.ReadListEnd();
    }
  } catch (const std::exception& e) {
    ReportFailure("Error loading preset.", e.what(), "Load Preset");
    return false;
  }
  // One edit: the engine keeps playing the previous setup until the new one is complete.
  auto edit = EditSetup();
  edit.Setup() = loaded.Setup;
  ParameterValues->ResetAll();
  for (const TLoadedPreset::TValue& value : loaded.Values)
    SetParameterAutomated(value.Index, value.Value);
  edit.MidiCCList() = loaded.MidiCCList;
  SetPresetName(loaded.Name);
  if (isHostChunk && !loaded.Name.empty() && !IsExistingFile(PresetFileName(loaded.Name)))
    SetPresetName("");
  return true;
}

bool TKreltoCore::LoadPresetFile(const std::string& path) {
  TQvlChunk chunk;
  try {
    chunk.LoadFromFile(Utf8ToPath(path));
  } catch (const std::exception& e) {
    ReportFailure("Error loading preset from file.", e.what(), "Load Preset");
    return false; // nothing was read, so nothing changes
  }
  if (!LoadPreset(chunk, false, nullptr))
    return false;
  SetPresetName(FileNameWithoutExt(path));
  return true;
}

bool TKreltoCore::SavePresetFile(const std::string& name) {
  const std::string cleaned = CleanFileName(name);
  if (cleaned.empty())
    return false;
  SetPresetName(cleaned);
  TQvlChunk chunk;
  if (!SavePreset(chunk, nullptr))
    return false; // reported; the new name stays
  try {
    const std::string path = PresetFileName(cleaned);
    ForceDirectories(PathToUtf8(Utf8ToPath(path).parent_path()));
    // Written beside the old file and renamed over it: an existing preset is replaced only once
    // its successor is complete.
    chunk.SaveToFile(Utf8ToPath(path));
  } catch (const std::exception& e) {
    ReportFailure("Error saving preset to file.", e.what(), "Save Preset");
    return false;
  }
  NotifyHostOfChange();
  return true;
}

void TKreltoCore::SaveState(std::vector<uint8_t>& data) {
  TQvlChunk chunk;
  SavePreset(chunk, nullptr);
  data = chunk.SaveToStream();
}

bool TKreltoCore::LoadState(std::span<const uint8_t> data) {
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
  TQvlChunk chunk;
  try {
    chunk.LoadFromStream(data);
  } catch (const EChunkFrameError& e) {
    logFailure(e.what());
    return false;
  }
  return LoadPreset(chunk, true, nullptr);
}

void TKreltoCore::LoadInitPreset() {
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
    ReportFailure("Error loading preset.", e.what(), "Load Preset");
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
