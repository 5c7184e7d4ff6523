// MIDI input routing: which incoming events trigger chords, pass through, or are dropped.
#include "plugin/Plugin.h"

#include "Units/QvlMidiStatus.h"

namespace krelto {

namespace {

// Where an octave lies relative to the setup's inclusive trigger range.
enum class TRange { Below, Above, Inside };

TRange RangeOf(const TSetupSnapshot& setup, int32_t octave) {
  // Both bounds are inclusive: an octave equal to OctaveRangeFrom or OctaveRangeTo is Inside.
  if (octave < setup.OctaveRangeFrom)
    return TRange::Below;
  if (octave > setup.OctaveRangeTo)
    return TRange::Above;
  return TRange::Inside;
}

// The pass-through note, or kNoOutputNote when nothing is to be sent.
int32_t PassThroughNote(const TSetupSnapshot& setup, TRange range, int32_t note) {
  const int32_t mapped = setup.MapNote(note);
  if (mapped == kNoOutputNote)
    return kNoOutputNote;
  // Every range other than Below takes the Above transpose; callers never pass Inside.
  const int32_t out =
      mapped + kNotesPerOctave * (range == TRange::Below ? setup.TransposeOctaveBelow
                                                         : setup.TransposeOctaveAbove);
  // A transposed note outside the MIDI note range is dropped, not clamped.
  return out >= kMinMidiNote && out <= kMaxMidiNote ? out : kNoOutputNote;
}
} // namespace

void TVSTPlugin::VSTModuleProcessMidi(const vst::VstMidiEvent& event) {
  // Runs for every event before its status is decoded, whatever its kind.
  ProcessControlChange(event);

  const auto status = static_cast<uint8_t>(event.midiData[0]);
  const int32_t channel = MidiChannel(status);
  const uint8_t kind = MidiKind(status);
  const int32_t note = MidiData(static_cast<uint8_t>(event.midiData[1]));
  const int32_t velocity = MidiData(static_cast<uint8_t>(event.midiData[2]));

  // The processing step has set the block's position; the delta lies inside the block.
  const int32_t delta = event.deltaFrames;

  switch (kind) {
  case kMidiNoteOn:
    // A note-on with velocity 0 is a release under MIDI running-status convention, so it goes the
    // note-off way with release velocity 0.
    if (velocity > 0)
      RouteNoteOn(channel, note, velocity, delta);
    else
      RouteNoteOff(channel, note, 0, delta);
    break;
  case kMidiNoteOff:
    RouteNoteOff(channel, note, velocity, delta);
    break;
  case kMidiControlChange:
    // All-sound-off and all-notes-off end the channel's held notes and are still forwarded as
    // ordinary controllers.
    if (note == kMidiAllSoundOff || note == kMidiAllNotesOff)
      EndChannel(channel, delta);
    MIDI_CC(channel, note, velocity, delta);
    break;
  case kMidiPolyPressure:
    MIDI_PolyAftertouch(channel, note, velocity, delta);
    break;
  case kMidiChannelPressure:
    // Channel pressure has a single data byte, so its value arrives in note.
    MIDI_ChannelAftertouch(channel, note, delta);
    break;
  case kMidiPitchBend:
    MIDI_PitchBend(channel, note, velocity, delta);
    break;
  default:
    break; // program changes and system messages stay behind
  }
}

void TVSTPlugin::RouteNoteOn(int32_t channel, int32_t note, int32_t velocity, int32_t delta) {
  // In octave-learn mode the press only sets the learned octave and ends learn mode; nothing is
  // routed and no held entry is made.
  if (LearnMode() == lmLearnOctave) {
    LearnedOctave = NoteOctave(note, true);
    RequestEditorUpdate();
    SetLearnMode(lmNone);
    return;
  }
  const TSetupSnapshot& setup = FSnapshot.Acquire();
  const TRange range = RangeOf(setup, NoteOctave(note, true));
  if (range == TRange::Inside) {
    // The route is recorded at press time so that RouteNoteOff undoes exactly what this press did.
    FHeldNotes.Press(channel, note, {THeldRoute::Trigger, -1});
    TriggerNoteOn(channel, note, velocity, BlockPosition + delta);
    ToEditor({TFeedKind::PressKey, note, 0, 0, 0});
    return;
  }
  const int32_t out = PassThroughNote(setup, range, note);
  if (out == kNoOutputNote) {
    // Dropped presses are recorded as well, so their release stays silent even if the setup
    // changes meanwhile.
    FHeldNotes.Press(channel, note, {THeldRoute::Silent, -1});
    return;
  }
  // The output note is stored so that the release switches off the same transposed note.
  FHeldNotes.Press(channel, note, {THeldRoute::PassThrough, static_cast<int8_t>(out)});
  SendPassThrough(channel, note, out, velocity, delta, true);
}

void TVSTPlugin::RouteNoteOff(int32_t channel, int32_t note, int32_t velocity, int32_t delta) {
  // The release follows its press, whatever the routing has become since.
  if (const auto held = FHeldNotes.Release(channel, note)) {
    switch (held->Route) {
    case THeldRoute::Trigger:
      TriggerNoteOff(note, BlockPosition + delta);
      ToEditor({TFeedKind::ReleaseKey, note, 0, 0, 0});
      return;
    case THeldRoute::PassThrough:
      SendPassThrough(channel, note, held->OutputNote, velocity, delta, false);
      return;
    case THeldRoute::Silent:
      return;
    }
  }
  // With no recorded press, as after a press consumed by learn mode, the release is routed by the
  // current setup.
  const TSetupSnapshot& setup = FSnapshot.Acquire();
  const TRange range = RangeOf(setup, NoteOctave(note, true));
  if (range == TRange::Inside) {
    TriggerNoteOff(note, BlockPosition + delta);
    ToEditor({TFeedKind::ReleaseKey, note, 0, 0, 0});
    return;
  }
  const int32_t out = PassThroughNote(setup, range, note);
  if (out != kNoOutputNote)
    SendPassThrough(channel, note, out, velocity, delta, false);
}

void TVSTPlugin::SendPassThrough(int32_t channel, int32_t note, int32_t outNote, int32_t velocity,
                                 int32_t delta, bool noteOn) {
  if (noteOn) {
    MIDI_NoteOn(channel, outNote, velocity, delta);
    ToEditor({TFeedKind::AddNote, note, outNote, velocity, 0});
  } else {
    MIDI_NoteOff(channel, outNote, velocity, delta);
    // The editor removes by input note, since several inputs could map to one output note.
    ToEditor({TFeedKind::RemoveByInputNote, note, 0, 0, 0});
  }
  // NotesChanged is set only while the editor is open.
  if (IsEditorOpen())
    NotesChanged = true;
}

} // namespace krelto
