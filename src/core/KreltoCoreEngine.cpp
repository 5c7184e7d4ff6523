// The chord engine: scheduling chord notes and releasing them at sample-accurate offsets.
#include "Units/QvlCommon.h"
#include "Units/QvlMidiStatus.h"
#include "Units/QvlSortByDelta.h"
#include "core/KreltoCore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace krelto {

namespace {
constexpr double kMsPerSecond = 1000.0;
constexpr int32_t kSingleNotePosition = -1;
// The trigger of a note the editor plays by itself: none of the input notes 0..127.
constexpr int32_t kPlayedNoteTrigger = -2;
constexpr int32_t kPreviewVelocity = 100;

bool IsValidNote(int32_t note) {
  return note >= kMinMidiNote && note <= kMaxMidiNote;
}

int32_t ShapeVelocity(int32_t velocity, int64_t scale) {
  // Beyond +-100 % the result is already at 0 or 127; presets from elsewhere may hold more.
  scale = std::clamp<int64_t>(scale, -kMaxVelocityScale, kMaxVelocityScale);
  int32_t v = velocity;
  if (scale < 0)
    v = velocity - static_cast<int32_t>(RoundHalfEven(velocity * std::abs(scale) / 100.0));
  else if (scale > 0)
    v = velocity +
        static_cast<int32_t>(RoundHalfEven((kMaxMidiVelocity - velocity) * scale / 100.0));
  return std::clamp(v, 0, kMaxMidiVelocity);
}

} // namespace

// Delays are summed in 64 bits: a preset from elsewhere may carry values far beyond 1000 ms.
double TKreltoCore::MsToSamples(int64_t ms) const noexcept {
  return ms * (static_cast<double>(SampleRate()) / kMsPerSecond);
}

void TKreltoCore::TriggerNoteOn(int32_t channel, int32_t triggerNote, int32_t velocity,
                                double position) {
  const TSetupSnapshot& setup = FSnapshot.Acquire();
  const int32_t pitchClass = NoteInOctave(triggerNote);
  if (pitchClass < 0 || setup.RootNotes[static_cast<size_t>(pitchClass)] == kUnassignedRoot)
    return;
  const int32_t octaveOffset = setup.OctaveOffset(triggerNote);
  const auto outputNote = [&](int32_t chordNote) {
    return ChordOutputNote(triggerNote, octaveOffset, chordNote, setup.TransposeOctave);
  };
  const TSnapshotChord& chord = setup.Chords[static_cast<size_t>(pitchClass)];
  const TNoteSetup& noteSetup = NoteSetup();

  if (chord.Count == 0) {
    const int32_t out = outputNote(setup.RootNotes[static_cast<size_t>(pitchClass)]);
    if (IsValidNote(out))
      FMidiEvents.AddEvent(position, mesNoteOnPending, triggerNote, channel, out, velocity,
                           position, kSingleNotePosition);
  } else {
    const bool randomAssignment = noteSetup.RandomNoteAssignment;
    // Without random assignment each chord note keeps its own position, and the first
    // candidate (whose velocity spread a shared random draw uses) is the first position.
    if (randomAssignment) {
      FCandidates.Clear();
      FCandidates.Add(0);
      for (int32_t p = 1; p < kNotePositionCount; ++p)
        if (noteSetup[p].IsActive())
          FCandidates.Add(p);
      FCandidates.Shuffle(FRandom);
    }
    const int32_t firstCandidate = randomAssignment ? FCandidates[0] : 0;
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
      if (const int32_t spread = item.StartRandom; spread > 0)
        start = std::min<int64_t>(start + RandomUpTo(spread), kMaxDelayMs);
      if (relative) {
        acc += start;
        start = acc;
      }

      int64_t scale = item.VelocityScale;
      int32_t r;
      if (sameRandom) {
        if (sharedRandom == -1) {
          const int32_t v = noteSetup[firstCandidate].VelocityRandom;
          sharedRandom = v >= 1 ? RandomUpTo(v) : 0;
        }
        r = sharedRandom;
      } else {
        const int32_t v = item.VelocityRandom;
        r = v >= 1 ? RandomUpTo(v) : 0;
      }
      if (r > 0)
        scale = std::min<int64_t>(scale + r, kMaxVelocityScale);
      const int32_t vel = ShapeVelocity(velocity, scale);

      const int32_t out = outputNote(cn.Note);
      if (!IsValidNote(out))
        continue; // its draws are made all the same, so the sequence does not shift
      // Created at the press, not at the block start, so a loop judges it the same way at
      // every block size.
      FMidiEvents.AddEvent(position, mesNoteOnPending, triggerNote, channel, out, vel,
                           position + MsToSamples(start), pos);
      ToEditor({TFeedKind::AddNote, triggerNote, out, vel, pos});
    }
  }
  if (IsEditorOpen()) {
    NotesChanged = true;
    RequestEditorUpdate();
  }
}

void TKreltoCore::TriggerNoteOff(int32_t triggerNote, double position) {
  const TNoteSetup& noteSetup = NoteSetup();
  const bool relative = noteSetup.RelativeTiming;
  int64_t acc = 0;
  for (TMidiEvent& e : FMidiEvents) {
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
    e.SetDueTime(position + MsToSamples(end));
  }
  FMidiEvents.RemoveByTrigger(triggerNote, mesNoteOnPending);
  if (IsEditorOpen()) {
    if (triggerNote == -1)
      ToEditor({TFeedKind::ClearNotes, 0, 0, 0, 0});
    else
      ToEditor({TFeedKind::RemoveByInputNote, triggerNote, 0, 0, 0});
    NotesChanged = true;
    RequestEditorUpdate();
  }
}

int32_t TKreltoCore::RandomUpTo(int32_t limit) noexcept {
  // Random(limit + 1) without overflowing at the largest limit a stream can carry.
  return limit == INT32_MAX ? FRandom.Random(limit) : FRandom.Random(limit + 1);
}

// An event belongs to this block when its delta lands inside it: a delta equal to the block
// size would lie outside the block, so such an event waits for the next one (at delta 0).
bool TKreltoCore::IsDue(double dueSample, int32_t frames) const noexcept {
  return dueSample - FBlockPosition < frames;
}

int32_t TKreltoCore::DeltaOf(double dueSample, int32_t frames) const noexcept {
  // A due time before the block start (the host position jumped forward) goes out at once. The
  // distance is clamped while still a double: it can lie far outside any integer's range.
  const double delta = dueSample - FBlockPosition;
  return static_cast<int32_t>(std::clamp(delta, 0.0, static_cast<double>(std::max(frames, 1) - 1)));
}

// A chord note ends with the velocity it started with; a note played from the chord keyboard
// ends as the keyboard's own release does, with velocity 0.
void TKreltoCore::SendNoteOff(const TMidiEvent& event, int32_t delta) {
  LetGoOfNote(event.Channel, event.Note,
              event.TriggerNote == kPlayedNoteTrigger ? 0 : event.Velocity, delta);
}

// Another holder of the same output note started earlier (time order guarantees it): the
// receiver hears the note struck again, its sounding instance ended first at the same delta.
void TKreltoCore::StrikeNote(int32_t channel, int32_t note, int32_t velocity, int32_t delta) {
  if (FNoteHolders.Count(note) > 0) {
    const TNoteHolders::TSounding& sounding = FNoteHolders.Sounding(note);
    MIDI_NoteOff(sounding.Channel, note, sounding.Velocity, delta);
  }
  FNoteHolders.Hold(note, channel, velocity);
  MIDI_NoteOn(channel, note, velocity, delta);
}

// The note ends when its last holder lets go, on the channel the receiver hears it on.
void TKreltoCore::LetGoOfNote(int32_t channel, int32_t note, int32_t velocity, int32_t delta) {
  if (FNoteHolders.Count(note) > 0)
    channel = FNoteHolders.Sounding(note).Channel;
  if (FNoteHolders.Release(note))
    MIDI_NoteOff(channel, note, velocity, delta);
}

void TKreltoCore::SendPendingNoteOffs() {
  for (const TMidiEvent& e : FMidiEvents)
    if (e.State == mesNoteOffPending)
      SendNoteOff(e, 0);
}

void TKreltoCore::EndEverything() {
  SendPendingNoteOffs();
  // Notes of triggers still held end too; the queue is emptied next, so their triggers' later
  // releases find nothing to end.
  for (const TMidiEvent& e : FMidiEvents)
    if (e.State == mesSounding)
      SendNoteOff(e, 0);
  if (FMidiEvents.Count() > 0)
    ToEditor({TFeedKind::ClearNotes, 0, 0, 0, 0});
  FMidiEvents.Clear();
}

void TKreltoCore::EndPassThroughNotes() {
  FHeldNotes.SilencePassThrough(
      [this](int32_t channel, int32_t outputNote) { LetGoOfNote(channel, outputNote, 0, 0); });
}

// All Sound Off and All Notes Off reach the receiver; the chords the engine plays on that
// channel stop with them instead of strumming on after the panic.
void TKreltoCore::EndChannel(int32_t channel, int32_t delta) {
  for (TMidiEvent& e : FMidiEvents) {
    if (e.Channel != channel || e.State == mesDone)
      continue;
    if (e.State != mesNoteOnPending)
      SendNoteOff(e, delta);
    e.State = mesDone;
    ToEditor({TFeedKind::RemoveByInputNote, e.TriggerNote, 0, 0, 0});
  }
}

bool TKreltoCore::PreviewTriggerOn(int32_t note) {
  return IsValidNote(note) &&
         EditorChannel().Previews.PushLeavingRoom({TPreviewKind::TriggerOn, note, kPreviewVelocity},
                                                  kPreviewCapacity / 2);
}
void TKreltoCore::PreviewTriggerOff(int32_t note) {
  if (IsValidNote(note))
    EditorChannel().Previews.Push({TPreviewKind::TriggerOff, note, 0});
}
bool TKreltoCore::PlayNoteOn(int32_t note, int32_t velocity) {
  return IsValidNote(note) && velocity > 0 && velocity <= kMaxMidiVelocity &&
         EditorChannel().Previews.PushLeavingRoom({TPreviewKind::NoteOn, note, velocity},
                                                  kPreviewCapacity / 2);
}
void TKreltoCore::PlayNoteOff(int32_t note) {
  if (IsValidNote(note))
    EditorChannel().Previews.Push({TPreviewKind::NoteOff, note, 0});
}

// A played note still waiting to start never starts; a sounding one ends at the block start.
void TKreltoCore::EndPlayedNote(int32_t note) {
  for (TMidiEvent& e : FMidiEvents) {
    if (e.TriggerNote != kPlayedNoteTrigger || e.Note != note)
      continue;
    if (e.State == mesSounding) {
      e.State = mesNoteOffPending;
      e.SetDueTime(FBlockPosition);
    } else if (e.State == mesNoteOnPending) {
      e.State = mesDone;
    }
  }
}

void TKreltoCore::RunPreviews() {
  TEditorChannel* channel = FEditorChannel.load(std::memory_order_acquire);
  if (!channel)
    return;
  // Only what the editor queued before the block: an editor that keeps pressing would otherwise
  // hold the audio thread here for good.
  channel->Previews.PopQueued([this](const TPreviewItem& p) {
    switch (p.Kind) {
    case TPreviewKind::TriggerOn:
      TriggerNoteOn(0, p.Note, p.Velocity, FBlockPosition);
      break;
    case TPreviewKind::TriggerOff:
      TriggerNoteOff(p.Note, FBlockPosition);
      break;
    case TPreviewKind::NoteOn:
      FMidiEvents.AddEvent(FBlockPosition, mesNoteOnPending, kPlayedNoteTrigger, 0, p.Note,
                           p.Velocity, FBlockPosition, kSingleNotePosition);
      break;
    case TPreviewKind::NoteOff:
      EndPlayedNote(p.Note);
      break;
    }
  });
}

void TKreltoCore::MoveQueue(double offset) {
  for (TMidiEvent& e : FMidiEvents) {
    e.CreatedAt += offset;
    e.SetDueTime(e.DueTime + offset);
  }
}

// The host jumped back (a loop): note-ons scheduled after the new position keep their remaining
// wait, counted from where this block would have started; waiting note-offs go out now.
void TKreltoCore::JumpBack() {
  for (TMidiEvent& e : FMidiEvents) {
    if (e.State == mesNoteOnPending && e.CreatedAt > FBlockPosition) {
      e.SetDueTime(FBlockPosition + (e.DueTime - FExpectedPosition));
    } else if (e.State == mesNoteOffPending) {
      SendNoteOff(e, 0);
      e.State = mesDone;
    }
  }
}

// The block's start on the engine's clock: the host's position while it plays, the core's own
// sample counter while it is stopped, so live playing keeps its timing too.
double TKreltoCore::FollowTransport(const TTransport& transport, int32_t frames) {
  if (!transport.Playing) {
    if (FWasPlaying) {
      EndEverything();
      FSampleCounter = 0;
      FExpectedPosition = 0;
    }
    const auto position = static_cast<double>(FSampleCounter);
    FSampleCounter += static_cast<uint64_t>(frames);
    return position;
  }
  const double position =
      std::isfinite(transport.SamplePosition) ? transport.SamplePosition : FExpectedPosition;
  if (!FWasPlaying) {
    // Notes played while stopped keep their remaining waits on the host's clock.
    if (LearnMode() != lmNone) {
      SetLearnMode(lmNone);
      RequestEditorUpdate(); // an open editor stops showing the learn as waiting
    }
    MoveQueue(position - FExpectedPosition);
  } else if (position < FExpectedPosition) {
    FBlockPosition = position;
    JumpBack();
  }
  return position;
}

void TKreltoCore::StartNote(TMidiEvent& event, int32_t delta) {
  StrikeNote(event.Channel, event.Note, event.Velocity, delta);
  event.State = mesSounding;
}

// Sends, in time order, every queued note-on and note-off of this block due before `before`.
// At equal due times note-offs go first, then the order of scheduling.
void TKreltoCore::SendDueEvents(double before, int32_t frames) {
  TMidiEvents& events = FMidiEvents;
  FDueOrder.clear();
  for (int32_t i = 0; i < events.Count(); ++i) {
    const TMidiEvent& e = events[i];
    if ((e.State == mesNoteOnPending || e.State == mesNoteOffPending) && e.DueTime < before &&
        IsDue(e.DueSample, frames))
      FDueOrder.push_back(i);
  }
  if (FDueOrder.empty())
    return;
  std::sort(FDueOrder.begin(), FDueOrder.end(), [&events](int32_t a, int32_t b) {
    const TMidiEvent& x = events[a];
    const TMidiEvent& y = events[b];
    if (x.DueTime != y.DueTime)
      return x.DueTime < y.DueTime;
    if (x.State != y.State)
      return x.State == mesNoteOffPending;
    return a < b;
  });
  for (const int32_t i : FDueOrder) {
    TMidiEvent& e = events[i];
    if (e.State == mesNoteOffPending) {
      SendNoteOff(e, DeltaOf(e.DueSample, frames));
      e.State = mesDone;
    } else if (e.State == mesNoteOnPending) {
      StartNote(e, DeltaOf(e.DueSample, frames));
    }
  }
}

// Routes the block's input at its place in time: before each event, whatever came due earlier.
// An event at the same sample as a due note goes first, so a release cancels a note due at
// that very sample.
void TKreltoCore::RouteInput(std::span<TCoreMidiEvent> input, int32_t frames) {
  // Hosts deliver in order; this mends the few that do not.
  SortByDelta(input, [](const TCoreMidiEvent& e) { return e.Delta; });
  const int32_t lastFrame = std::max(frames, 1) - 1;
  for (TCoreMidiEvent& event : input) {
    event.Delta = std::clamp(event.Delta, 0, lastFrame);
    SendDueEvents(FBlockPosition + event.Delta, frames);
    ProcessMidi(event);
  }
  SendDueEvents(std::numeric_limits<double>::infinity(), frames);
}

void TKreltoCore::Process(const TTransport& transport, std::span<TCoreMidiEvent> input,
                          int32_t frames, IMidiOutput& output) {
  frames = std::max(frames, 0);
  FOutput = &output;
  // Read before it is taken: an exchange is a locked write, and nearly every block finds the
  // flag down.
  if (FSuspended.load(std::memory_order_relaxed) &&
      FSuspended.exchange(false, std::memory_order_acq_rel)) {
    // Back from a suspend: what sounded before it ends now. Keys still down stay silent; their
    // releases find nothing left to end.
    EndEverything();
    EndPassThroughNotes();
    // Holders nothing remembers (presses beyond what the held-note memory keeps) still count:
    // their notes end too, once each, and nothing stays counted.
    for (int32_t note = 0; note < kMidiNoteCount; ++note)
      if (FNoteHolders.Count(note) > 0)
        MIDI_NoteOff(FNoteHolders.Sounding(note).Channel, note, 0, 0);
    FNoteHolders.Clear();
  }
  FBlockPosition = FollowTransport(transport, frames);
  RunPreviews();
  RouteInput(input, frames);
  FMidiEvents.RemoveDone();
  FExpectedPosition = FBlockPosition + frames;
  FWasPlaying = transport.Playing;
  FOutput = nullptr;
}

void TKreltoCore::Send(uint8_t status, int32_t data1, int32_t data2, int32_t delta) {
  if (FOutput)
    FOutput->Send({delta, status, static_cast<uint8_t>(data1 & kMidiDataMask),
                   static_cast<uint8_t>(data2 & kMidiDataMask)});
}

void TKreltoCore::MIDI_NoteOn(int32_t channel, int32_t note, int32_t velocity, int32_t delta) {
  Send(MidiStatus(kMidiNoteOn, channel), note, velocity, delta);
}

void TKreltoCore::MIDI_NoteOff(int32_t channel, int32_t note, int32_t velocity, int32_t delta) {
  Send(MidiStatus(kMidiNoteOff, channel), note, velocity, delta);
}

} // namespace krelto
