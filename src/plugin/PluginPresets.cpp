// The product's part of presets and host chunks: the setup body.
#include "Units/QvlCommon.h"
#include "plugin/Plugin.h"
#include "plugin/QvlPresetStream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace krelto {

namespace {
constexpr int32_t kMaxPitchClass = kTriggerCount - 1;
} // namespace

// Writes seven lists in a fixed order and shape, and ReadSetup reads them back in exactly that
// order; any change must be made on both sides or older streams no longer read.
void TVSTPlugin::WriteSetup(TPresetWriter& writer) {
  auto edit = EditSetup();
  const TKreltoSetup& s = edit.Setup();
  writer.WriteListBegin();
  // This is still written as an integer so the stream keeps its shape; ReadSetup reads the value
  // and discards it.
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
  // Each trigger is written as a list holding [root, chord ID] and then its list of [note,
  // position] pairs.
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
  // For each note position, the values are written in kind order from ParameterValues, not from
  // the setup.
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
void TVSTPlugin::ReadSetup(TPresetReader& reader, const std::string&) {
  auto edit = EditSetup();
  TKreltoSetup& s = edit.Setup();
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
  // Triggers are read until the list ends; a stream with more than kTriggerCount throws, and one
  // with fewer leaves the later triggers as they were.
  for (int32_t index = 0; !reader.NextIsListEnd(); ++index) {
    if (index >= kTriggerCount)
      throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    TTriggerItem& trigger = s.Triggers[index];
    reader.ReadListBegin();
    reader.ReadListBegin();
    // The root is clamped between kUnassignedRoot and the highest pitch class.
    trigger.RootNote = std::clamp(reader.ReadInteger(), kUnassignedRoot, kMaxPitchClass);
    trigger.SetChordID(reader.ReadText());
    reader.ReadListEnd();
    // The notes are cleared first, so loading replaces the chord instead of adding to it.
    trigger.ChordNotes.Clear();
    reader.ReadListBegin();
    while (!reader.NextIsListEnd()) {
      reader.ReadListBegin();
      const int32_t note = reader.ReadInteger();
      const int32_t position = reader.ReadInteger();
      reader.ReadListEnd();
      // Notes outside kMinChordNote..kMaxChordNote, and repeats of a note already read, are
      // dropped silently; the first occurrence keeps its position.
      if (note >= kMinChordNote && note <= kMaxChordNote &&
          trigger.ChordNotes.IndexOfNote(note) < 0)
        trigger.ChordNotes.Append(note, position);
    }
    reader.ReadListEnd();
    reader.ReadListEnd();
  }
  reader.ReadListEnd();

  reader.ReadListBegin();
  // Values are applied by parameter name through SetParameterByName, entry by entry, in the kind
  // order WriteSetup used.
  for (int32_t entry = 0; !reader.NextIsListEnd(); ++entry) {
    reader.ReadListBegin();
    for (int32_t kind = 0; kind < kParameterKinds; ++kind) {
      const double value = reader.ReadFloat();
      // A parameter is a single: a value it cannot hold means the stream is damaged.
      if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        throw EStreamError(kInvalidPropertyValueText);
      SetParameterByName(ParameterName(entry, static_cast<TParameterKind>(kind)),
                         static_cast<float>(value));
    }
    reader.ReadListEnd();
  }
  reader.ReadListEnd();

  reader.ReadListBegin();
  // These three flags are read in the same order WriteSetup writes them.
  s.NoteSetup.RelativeTiming = reader.ReadBoolean();
  s.NoteSetup.SameRandomVelocity = reader.ReadBoolean();
  s.NoteSetup.RandomNoteAssignment = reader.ReadBoolean();
  reader.ReadListEnd();
}

} // namespace krelto
