// The chord engine: scheduling chord notes and releasing them at sample-accurate offsets.
#include "Units/QvlCommon.h"
#include "plugin/Plugin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace krelto {

namespace {
constexpr int32_t kMaxDelayMs = 1000;
constexpr int32_t kMaxScalePercent = 100;
constexpr int32_t kMaxVelocity = 127;
constexpr int32_t kMaxNote = 127;
// This position marks the event of a trigger that has no chord, which plays its root alone;
// TriggerNoteOff gives such events no end delay.
constexpr int32_t kSingleNotePosition = -1;
constexpr int32_t kPreviewVelocity = 100;

bool IsValidNote(int32_t note) {
  return note >= 0 && note <= kMaxNote;
}

// Negative scales pull the velocity toward 0 and positive ones push it toward 127. With velocity
// 80, scale -50 gives 80 - 40 = 40, and scale +50 gives 80 + RoundHalfEven(23.5) = 80 + 24 = 104.
int32_t ShapeVelocity(int32_t velocity, int64_t scale) {
  // Beyond +-100 % the result is already at 0 or 127; presets from elsewhere may hold more.
  scale = std::clamp<int64_t>(scale, -kMaxScalePercent, kMaxScalePercent);
  int32_t v = velocity;
  if (scale < 0)
    v = velocity - static_cast<int32_t>(RoundHalfEven(velocity * std::abs(scale) / 100.0));
  else if (scale > 0)
    v = velocity + static_cast<int32_t>(RoundHalfEven((kMaxVelocity - velocity) * scale / 100.0));
  return std::clamp(v, 0, kMaxVelocity);
}
} // namespace

// Delays are summed in 64 bits: a preset from elsewhere may carry values far beyond 1000 ms.
double TVSTPlugin::MsToSamples(int64_t ms) const noexcept {
  // For example, 250 ms at 48000 Hz gives 250 * 48 = 12000 samples.
  return ms * (static_cast<double>(SampleRate()) / 1000.0);
}

void TVSTPlugin::TriggerNoteOn(int32_t channel, int32_t triggerNote, int32_t velocity,
                               double position) {
  const TSetupSnapshot& setup = FSnapshot.Acquire();
  const int32_t pitchClass = NoteInOctave(triggerNote);
  // A trigger whose pitch class has no root assigned plays nothing, and the editor is not notified
  // either.
  if (pitchClass < 0 || setup.RootNotes[static_cast<size_t>(pitchClass)] == kUnassignedRoot)
    return;
  // The trigger's own octave, plus the setup's octave offset for it, plus the transposition in
  // whole octaves. Trigger 62 gives 60 before the offset and transposition are added; the root or
  // each chord note is then added to this base.
  const int32_t base = kNotesPerOctave * (triggerNote / kNotesPerOctave) +
                       setup.OctaveOffset(triggerNote) + kNotesPerOctave * setup.TransposeOctave;
  const TSnapshotChord& chord = setup.Chords[static_cast<size_t>(pitchClass)];
  const TNoteSetup& noteSetup = Setup->NoteSetup;

  if (chord.Count == 0) {
    const int32_t out = base + setup.RootNotes[static_cast<size_t>(pitchClass)];
    if (IsValidNote(out))
      MidiEvents->AddEvent(position, mesNoteOnPending, triggerNote, channel, out, velocity,
                           position, kSingleNotePosition);
  } else {
    // With random assignment, the candidates are position 0 plus every active position, shuffled,
    // and each chord note draws one of them, so two notes may share a position. Otherwise each
    // note keeps its own NotePosition.
    const bool randomAssignment = noteSetup.RandomNoteAssignment;
    FCandidates.Clear();
    if (randomAssignment) {
      FCandidates.Add(0);
      for (int32_t p = 1; p < kNotePositionCount; ++p)
        if (noteSetup[p].IsActive())
          FCandidates.Add(p);
      FCandidates.Shuffle(FRandom);
    } else {
      for (int32_t p = 0; p < kNotePositionCount; ++p)
        FCandidates.Add(p);
    }
    const bool relative = noteSetup.RelativeTiming;
    const bool sameRandom = noteSetup.SameRandomVelocity;
    int64_t acc = 0;
    int32_t sharedRandom = -1;
    for (int32_t i = 0; i < chord.Count; ++i) {
      const TSnapshotChordNote& cn = chord.Notes[static_cast<size_t>(i)];
      const int32_t pos =
          randomAssignment ? FCandidates[FRandom.Random(FCandidates.Count())] : cn.NotePosition;
      const TNoteSetupItem& item = noteSetup[pos];

      int64_t start = item.StartDelay;
      // The spread adds 0..spread ms, and the sum is capped at 1000 ms. With relative timing each
      // start is the running sum of the starts so far: delays 10, 20, 30 become 10, 30, 60.
      if (const int32_t spread = item.StartRandom; spread > 0)
        start = std::min<int64_t>(start + RandomUpTo(spread), kMaxDelayMs);
      if (relative) {
        acc += start;
        start = acc;
      }

      int64_t scale = item.VelocityScale;
      int32_t r;
      // One draw serves the whole chord; its range is taken from the first candidate's
      // VelocityRandom (position 0 when assignment is not random).
      if (sameRandom) {
        if (sharedRandom == -1) {
          const int32_t v = noteSetup[FCandidates[0]].VelocityRandom;
          sharedRandom = v >= 1 ? RandomUpTo(v) : 0;
        }
        r = sharedRandom;
      } else {
        const int32_t v = item.VelocityRandom;
        r = v >= 1 ? RandomUpTo(v) : 0;
      }
      // The random part only raises the scale, and never beyond 100 %.
      if (r > 0)
        scale = std::min<int64_t>(scale + r, kMaxScalePercent);
      const int32_t vel = ShapeVelocity(velocity, scale);

      const int32_t out = base + cn.Note;
      if (!IsValidNote(out))
        continue; // its draws are made all the same, so the sequence does not shift
      MidiEvents->AddEvent(BlockPosition, mesNoteOnPending, triggerNote, channel, out, vel,
                           position + MsToSamples(start), pos);
      ToEditor({TFeedKind::AddNote, triggerNote, out, vel, pos});
    }
  }
  if (IsEditorOpen()) {
    NotesChanged = true;
    RequestEditorUpdate();
  }
}

// Each sounding note of the trigger becomes pending, due after its position's end delay. With
// relative timing the delays add up in queue order, as the start delays do.
void TVSTPlugin::TriggerNoteOff(int32_t triggerNote, double position) {
  const TNoteSetup& noteSetup = Setup->NoteSetup;
  const bool relative = noteSetup.RelativeTiming;
  int64_t acc = 0;
  for (TMidiEvent& e : *MidiEvents) {
    if (e.State != mesSounding || e.TriggerNote != triggerNote)
      continue;
    int64_t end = 0;
    if (e.NotePosition != kSingleNotePosition) {
      const TNoteSetupItem& item = noteSetup[e.NotePosition];
      end = item.EndDelay;
      if (const int32_t spread = item.EndRandom; spread > 0)
        end = std::min<int64_t>(end + RandomUpTo(spread), kMaxDelayMs);
      if (relative) {
        end += acc;
        acc = end;
      }
    }
    e.State = mesNoteOffPending;
    e.DueTime = position + MsToSamples(end);
  }
  // Chord notes still waiting to start are dropped, so a short press never starts notes after its
  // release.
  MidiEvents->RemoveByTrigger(triggerNote, mesNoteOnPending);
  if (IsEditorOpen()) {
    // Trigger -1 stands for every note, so the editor clears its whole list.
    if (triggerNote == -1)
      ToEditor({TFeedKind::ClearNotes, 0, 0, 0, 0});
    else
      ToEditor({TFeedKind::RemoveByInputNote, triggerNote, 0, 0, 0});
    NotesChanged = true;
    RequestEditorUpdate();
  }
}

int32_t TVSTPlugin::RandomUpTo(int32_t limit) noexcept {
  // Random(limit + 1) without overflowing at the largest limit a stream can carry.
  return limit == INT32_MAX ? FRandom.Random(limit) : FRandom.Random(limit + 1);
}

// An event belongs to this block when its delta lands inside it: a delta equal to the block
// size would lie outside the block, so such an event waits for the next one (at delta 0).
bool TVSTPlugin::IsDue(double dueTime, int32_t frames) const noexcept {
  // With BlockPosition 1000 and 512 frames, a due time of 1511.4 rounds to 511 and goes out in
  // this block; 1511.6 rounds to 512 and waits for the next block.
  return RoundHalfEven(dueTime - BlockPosition) < frames;
}

int32_t TVSTPlugin::DeltaOf(double dueTime) const noexcept {
  // A due time before the block start (the host position jumped forward) goes out at once.
  return std::max(0, static_cast<int32_t>(RoundHalfEven(dueTime - BlockPosition)));
}

void TVSTPlugin::SendNoteOff(const TMidiEvent& event, int32_t delta) {
  MIDI_NoteOff(event.Channel, event.Note, event.Velocity, delta);
}

void TVSTPlugin::SendPendingNoteOffs() {
  for (const TMidiEvent& e : *MidiEvents)
    if (e.State == mesNoteOffPending)
      SendNoteOff(e, 0);
}

void TVSTPlugin::EndEverything() {
  SendPendingNoteOffs();
  // Notes of triggers still held at the stop end too; the queue is emptied next, so their
  // triggers' later releases would find nothing to end.
  for (const TMidiEvent& e : *MidiEvents)
    if (e.State == mesSounding)
      SendNoteOff(e, 0);
  // The queue is emptied only after every off is sent, so no note is left hanging.
  MidiEvents->Clear();
}

void TVSTPlugin::PreviewTriggerOn(int32_t note) {
  // Previews are only queued here; RunPreviews plays them at the start of the next block, with
  // channel 0 and velocity 100 for triggers.
  FPreviews.Push({TPreviewKind::TriggerOn, note, kPreviewVelocity});
}
void TVSTPlugin::PreviewTriggerOff(int32_t note) {
  FPreviews.Push({TPreviewKind::TriggerOff, note, 0});
}
void TVSTPlugin::PlayNoteOn(int32_t note, int32_t velocity) {
  FPreviews.Push({TPreviewKind::NoteOn, note, velocity});
}
void TVSTPlugin::PlayNoteOff(int32_t note) {
  FPreviews.Push({TPreviewKind::NoteOff, note, 0});
}

void TVSTPlugin::RunPreviews() {
  // Trigger previews go through the chord engine at the block start, like real triggers. Note
  // previews bypass it and go out at once on channel 0.
  while (auto p = FPreviews.Pop()) {
    switch (p->Kind) {
    case TPreviewKind::TriggerOn:
      TriggerNoteOn(0, p->Note, p->Velocity, BlockPosition);
      break;
    case TPreviewKind::TriggerOff:
      TriggerNoteOff(p->Note, BlockPosition);
      break;
    case TPreviewKind::NoteOn:
      MIDI_NoteOn(0, p->Note, p->Velocity, 0);
      break;
    case TPreviewKind::NoteOff:
      MIDI_NoteOff(0, p->Note, 0, 0);
      break;
    }
  }
}

void TVSTPlugin::VSTModuleProcess32Replacing(float** inputs, float** outputs, int32_t frames) {
  TVSTModule::OnProcess32Replacing(inputs, outputs, frames);
  const vst::VstTimeInfo* time = GetTimeInfo(kTimeForProcessing);
  BlockPosition = time ? time->samplePos : 0;
  const bool playing = time && (time->flags & vst::kVstTransportPlaying);

  // When playback starts, learn mode is left, and the previous position is reset so the start is
  // not taken for a jump back.
  if (playing && !WasPlaying) {
    SetLearnMode(lmNone);
    PreviousBlockPosition = 0;
  }
  if (!playing) {
    // When playback stops, all notes end and the positions restart at 0. Previews still run, and
    // the block returns early, so their chord notes start from the next block on.
    if (WasPlaying) {
      EndEverything();
      SampleCounter = 0;
      BlockPosition = 0;
      PreviousBlockPosition = 0;
      WasPlaying = false;
      RunPreviews();
      PreviousBlockPosition = BlockPosition;
      return;
    }
    // While stopped, an internal sample counter provides the positions, so previews and their
    // delays still advance.
    BlockPosition = SampleCounter;
    SampleCounter += static_cast<uint32_t>(frames);
  }
  RunPreviews();

  TMidiEvents& events = *MidiEvents;
  if (PreviousBlockPosition > BlockPosition && BlockPosition >= 0) {
    // The host jumped back (a loop): waiting note-ons keep their remaining wait, waiting
    // note-offs go out now.
    for (int32_t i = events.Count() - 1; i >= 0; --i) {
      TMidiEvent& e = events[i];
      // For example, with the previous block at 48000 and the new one at 0, a note-on created at
      // 48010 and due at 48100 becomes due at 0 + 100 = 100.
      if (e.State == mesNoteOnPending && e.CreatedAt > BlockPosition) {
        e.DueTime = BlockPosition + (e.DueTime - PreviousBlockPosition);
      } else if (e.State == mesNoteOffPending) {
        SendNoteOff(e, 0);
        e.State = mesDone;
      }
    }
    events.RemoveDone();
  }

  // Offs go out and are removed before the note-on pass, so that pass never meets an event this
  // block already ended.
  for (int32_t i = events.Count() - 1; i >= 0; --i) {
    TMidiEvent& e = events[i];
    if (e.State == mesNoteOffPending && IsDue(e.DueTime, frames)) {
      SendNoteOff(e, DeltaOf(e.DueTime));
      e.State = mesDone;
    }
  }
  events.RemoveDone();

  const int32_t count = events.Count();
  for (int32_t i = 0; i < count; ++i) {
    TMidiEvent& e = events[i];
    if (e.State != mesNoteOnPending || !IsDue(e.DueTime, frames))
      continue;
    const int32_t delta = DeltaOf(e.DueTime);
    // Before a note starts again, any older event on the same output note ends at the same delta
    // and is dropped. Without this the note would double, and the old event's later note-off would
    // cut the new one.
    for (TMidiEventState retrigger : {mesNoteOffPending, mesSounding}) {
      const int32_t j = events.IndexOfNote(e.Note, retrigger);
      if (j >= 0) {
        SendNoteOff(events[j], delta);
        events[j].State = mesDone;
      }
    }
    MIDI_NoteOn(e.Channel, e.Note, e.Velocity, delta);
    e.State = mesSounding;
  }
  events.RemoveDone();

  PreviousBlockPosition = BlockPosition;
  WasPlaying = playing;
}

} // namespace krelto
