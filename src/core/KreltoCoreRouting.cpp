// MIDI input routing: which incoming events trigger chords, pass through, or are dropped.
#include "core/KreltoCore.h"

#include "Units/QvlMidiStatus.h"

#include <cmath>

namespace krelto {

namespace {

constexpr double kControllerMax = kMaxMidiData;

enum class TRange { Below, Above, Inside };

// Both bounds are inclusive, so an octave equal to OctaveRangeFrom or OctaveRangeTo counts as
// Inside and triggers chords.
TRange RangeOf(const TSetupSnapshot& setup, int32_t octave) {
  if (octave < setup.OctaveRangeFrom)
    return TRange::Below;
  if (octave > setup.OctaveRangeTo)
    return TRange::Above;
  return TRange::Inside;
}

// The pass-through note, or kNoOutputNote when nothing is to be sent.
int32_t PassThroughNote(const TSetupSnapshot& setup, TRange range, int32_t note) {
  // MapNote can itself drop the note by returning kNoOutputNote, before any octave transpose is
  // applied.
  const int32_t mapped = setup.MapNote(note);
  if (mapped == kNoOutputNote)
    return kNoOutputNote;
  const int32_t out =
      mapped + kNotesPerOctave * (range == TRange::Below ? setup.TransposeOctaveBelow
                                                         : setup.TransposeOctaveAbove);
  // A transposed note that falls outside the MIDI note range is dropped rather than clamped, so it
  // never sounds on a wrong key.
  return out >= kMinMidiNote && out <= kMaxMidiNote ? out : kNoOutputNote;
}
} // namespace

// The first step of every incoming event: CC learn completion and CC mapping.
void TKreltoCore::ProcessControlChange(const TCoreMidiEvent& event) {
  const int32_t cc = MidiData(event.Data1);
  const int32_t value = MidiData(event.Data2);
  // Data bytes are read before the kind check, but nothing uses them for events that are not
  // control changes.
  if (MidiKind(event.Status) != kMidiControlChange)
    return;
  if (LearnMode() == lmLearnCC) {
    // Until the learn has captured its parameter name, controller messages are ignored and the
    // learn stays open.
    if (!FLearnNameCaptured.load(std::memory_order_acquire))
      return;
    // Storing the mapping allocates and the confirmation is drawn, so both happen at the next
    // editor idle; until then the learn stays open and no controller drives anything.
    int32_t none = -1;
    // The value is stored only while the slot still holds -1, so the first controller wins until
    // the editor idle takes the pending value.
    FPendingLearnCC.compare_exchange_strong(none, cc, std::memory_order_acq_rel);
    RequestEditorUpdate();
    return;
  }
  const TCCBindings& bindings = FCCBindings.Acquire();
  // Every binding on this controller is applied, so one controller can drive several parameters.
  for (size_t i = 0; i < bindings.Count; ++i) {
    const auto& binding = bindings.Items[i];
    if (binding.CC != cc)
      continue;
    const TParameterKindInfo& p = ParameterKindInfo(binding.ParameterIndex);
    // The span is |Min| + |Max|; for example, with Min -12 and Max 12, value 0 gives -12 and the
    // top controller value gives 12.
    const double range =
        std::fabs(static_cast<double>(p.Min)) + std::fabs(static_cast<double>(p.Max));
    const auto plain = static_cast<float>(p.Min + range * (value / kControllerMax));
    SetParameterAutomated(binding.ParameterIndex, plain);
  }
}

void TKreltoCore::ProcessMidi(const TCoreMidiEvent& event) {
  // Control changes are handled for learning and mapping first, and are then still forwarded
  // through the switch below.
  ProcessControlChange(event);

  const uint8_t status = event.Status;
  const int32_t channel = MidiChannel(status);
  const uint8_t kind = MidiKind(status);
  const int32_t note = MidiData(event.Data1);
  const int32_t velocity = MidiData(event.Data2);

  // The processing step has set the block's position; the delta lies inside the block.
  const int32_t delta = event.Delta;

  switch (kind) {
  case kMidiNoteOn:
    // A note-on with velocity 0 is treated as a note-off, following the MIDI convention.
    if (velocity > 0)
      RouteNoteOn(channel, note, velocity, delta);
    else
      RouteNoteOff(channel, note, 0, delta);
    break;
  case kMidiNoteOff:
    RouteNoteOff(channel, note, velocity, delta);
    break;
  case kMidiControlChange:
    // All-sound-off and all-notes-off end the channel's notes before the message itself is
    // forwarded.
    if (note == kMidiAllSoundOff || note == kMidiAllNotesOff)
      EndChannel(channel, delta);
    Send(status, note, velocity, delta);
    break;
  case kMidiPolyPressure:
  case kMidiPitchBend:
    Send(status, note, velocity, delta);
    break;
  case kMidiChannelPressure:
    // Channel pressure carries a single data byte, so the second byte is sent as 0.
    Send(status, note, 0, delta);
    break;
  default:
    break; // program changes and system messages stay behind
  }
}

void TKreltoCore::RouteNoteOn(int32_t channel, int32_t note, int32_t velocity, int32_t delta) {
  // Octave learn consumes the note-on: nothing sounds and the learn closes.
  if (LearnMode() == lmLearnOctave) {
    LearnedOctave = NoteOctave(note, true);
    RequestEditorUpdate();
    SetLearnMode(lmNone);
    return;
  }
  const TSetupSnapshot& setup = FSnapshot.Acquire();
  const TRange range = RangeOf(setup, NoteOctave(note, true));
  if (range == TRange::Inside) {
    // Each press records its route so that its release is handled the same way even after the
    // setup changes.
    FHeldNotes.Press(channel, note, {THeldRoute::Trigger, -1});
    TriggerNoteOn(channel, note, velocity, FBlockPosition + delta);
    ToEditor({TFeedKind::PressKey, note, 0, 0, 0});
    return;
  }
  const int32_t out = PassThroughNote(setup, range, note);
  if (out == kNoOutputNote) {
    // Dropped notes are still recorded, so that their release is swallowed instead of being routed
    // anew.
    FHeldNotes.Press(channel, note, {THeldRoute::Silent, -1});
    return;
  }
  FHeldNotes.Press(channel, note, {THeldRoute::PassThrough, static_cast<int8_t>(out)});
  SendPassThrough(channel, note, out, velocity, delta, true);
}

void TKreltoCore::RouteNoteOff(int32_t channel, int32_t note, int32_t velocity, int32_t delta) {
  // The release follows its press, whatever the routing has become since.
  if (const auto held = FHeldNotes.Release(channel, note)) {
    switch (held->Route) {
    case THeldRoute::Trigger:
      TriggerNoteOff(note, FBlockPosition + delta);
      ToEditor({TFeedKind::ReleaseKey, note, 0, 0, 0});
      return;
    case THeldRoute::PassThrough:
      SendPassThrough(channel, note, held->OutputNote, velocity, delta, false);
      return;
    case THeldRoute::Silent:
      return;
    }
  }
  // With no recorded press, the release is routed by the current setup.
  const TSetupSnapshot& setup = FSnapshot.Acquire();
  const TRange range = RangeOf(setup, NoteOctave(note, true));
  if (range == TRange::Inside) {
    TriggerNoteOff(note, FBlockPosition + delta);
    ToEditor({TFeedKind::ReleaseKey, note, 0, 0, 0});
    return;
  }
  const int32_t out = PassThroughNote(setup, range, note);
  if (out != kNoOutputNote)
    SendPassThrough(channel, note, out, velocity, delta, false);
}

void TKreltoCore::SendPassThrough(int32_t channel, int32_t note, int32_t outNote, int32_t velocity,
                                  int32_t delta, bool noteOn) {
  if (noteOn) {
    StrikeNote(channel, outNote, velocity, delta);
    // The editor feed is keyed by the input note, so the release removes the entry without needing
    // the output note.
    ToEditor({TFeedKind::AddNote, note, outNote, velocity, 0});
  } else {
    LetGoOfNote(channel, outNote, velocity, delta);
    ToEditor({TFeedKind::RemoveByInputNote, note, 0, 0, 0});
  }
  if (IsEditorOpen())
    NotesChanged = true;
}

} // namespace krelto
