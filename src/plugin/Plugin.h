#pragma once
// The product module: declares Krelto to the host, owns the chord setup's engine side and plays
// chords.
//
// Threads (in addition to VSTPluginBaseDM.h):
// - The engine (routing, TriggerNoteOn/Off, the processing step, MidiEvents, the held-note
//   memory and the random generator) lives on the audio thread alone. It reads the setup through
//   a snapshot published when a setup edit ends, and the timing fields through their atomics.
// - The engine acts in time order. The host hands over a block's MIDI before the block is
//   processed, so incoming events are kept (OnProcessMidi) and routed inside the processing
//   step, interleaved with the queued chord notes by sample position: a release cancels only the
//   notes not yet due, and the same performance cut into blocks of any size plays the same.
// - The editor's previews (PreviewTriggerOn/Off, PlayNoteOn/Off; editor thread) are handed to the
//   audio thread through a lock-free queue and take effect at the start of the next block, after
//   its time step, in the order they were made. A played note goes through the engine's queue
//   like a chord note, so it keeps the time order and the rule that a note never starts while
//   the same note sounds. A press is refused (false) while the queue is half full (the host
//   stopped processing): the other half keeps room for the releases of every accepted press.
//   That queue and the feed below are made when the editor first opens or previews (never on the
//   audio thread), so an instance whose editor stays closed does not carry them.
// - What the engine reports to the editor (sounding notes, lit trigger keys) goes the other way
//   through a lock-free feed that the editor idle handler replays on the editor thread. When the
//   feed overflows (the host stopped idling the editor), the editor's lists are rebuilt empty.
// - NotesChanged and LearnedOctave are atomics (any thread). A suspend (any host thread) only
//   raises a flag; the next block ends what sounds.
// - The random generator takes its seed from KRELTO_SEED (a decimal number) when that is set at
//   creation, so renders and tests can be repeated; otherwise from the clock.
#include "Units/QvlRandom.h"
#include "Units/QvlSpscQueue.h"
#include "Units/QvlTripleBuffer.h"
#include "model/QvlIntList.h"
#include "model/SetupSnapshot.h"
#include "plugin/HeldNotes.h"
#include "plugin/PluginParameters.h"
#include "plugin/QvlMidiEvents.h"
#include "plugin/VSTPluginBaseDM.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace krelto {

class TVSTPlugin : public TVSTPluginBase {
 public:
  // Set once by the plugin library when it is built with its editor; null in GUI-less builds.
  static TEditorFormClass DefaultEditorFormClass;

  TVSTPlugin();
  ~TVSTPlugin() override;

  std::atomic<bool> NotesChanged{false};
  std::atomic<int32_t> LearnedOctave{-1};

  // Audio thread.
  void TriggerNoteOn(int32_t channel, int32_t triggerNote, int32_t velocity, double position);
  void TriggerNoteOff(int32_t triggerNote, double position);
  void SendPendingNoteOffs();

  // Editor thread. Notes outside 0..127 are ignored; a press that returns false plays nothing
  // and needs no release.
  bool PreviewTriggerOn(int32_t note);
  void PreviewTriggerOff(int32_t note);
  bool PlayNoteOn(int32_t note, int32_t velocity);
  void PlayNoteOff(int32_t note);

  // The six change and display handlers, shared by the five note positions.
  void Note1Start_ParameterChange(int32_t index, float value);
  void Note1StartRandom_ParameterChange(int32_t index, float value);
  void Note1End_ParameterChange(int32_t index, float value);
  void Note1EndRandom_ParameterChange(int32_t index, float value);
  void Note1Velocity_ParameterChange(int32_t index, float value);
  void Note1VelocityRandom_ParameterChange(int32_t index, float value);
  std::string Note1Start_ParameterDisplay(int32_t index);
  std::string Note1StartRandom_ParameterDisplay(int32_t index);
  std::string Note1End_ParameterDisplay(int32_t index);
  std::string Note1EndRandom_ParameterDisplay(int32_t index);
  std::string Note1Velocity_ParameterDisplay(int32_t index);
  std::string Note1VelocityRandom_ParameterDisplay(int32_t index);

  void RegisterParameterValues() override;
  void ReadSetup(TPresetReader& reader, const std::string& versionText) override;
  void WriteSetup(TPresetWriter& writer) override;
  void ResetSetup() override;

  // Module event handlers.
  void VSTModuleProcessMidi(const vst::VstMidiEvent& event);
  void VSTModuleProcess32Replacing(float** inputs, float** outputs, int32_t frames);
  float VSTModuleGetChunkParameter(int32_t index);
  void VSTModuleEditGetSize(int16_t& width, int16_t& height);
  void VSTModuleEditIdle();

 protected:
  void VSTModuleCreate() override;
  void PublishEngineState(const TKreltoSetup& setup) override;
  // Keeps the event for the processing step, which routes it at its place in time.
  void OnProcessMidi(const vst::VstMidiEvent& event) override;
  void OnSuspend() override;
  void OnProcess32Replacing(float** in, float** out, int32_t frames) override {
    VSTModuleProcess32Replacing(in, out, frames);
  }
  float OnGetChunkParameter(int32_t index) override { return VSTModuleGetChunkParameter(index); }
  void OnEditGetSize(int16_t& width, int16_t& height) override {
    VSTModuleEditGetSize(width, height);
  }
  void OnEditIdle() override { VSTModuleEditIdle(); }
  void OnEditorOpened() override;

 private:
  // The engine's clock and queue: audio thread only.
  double PreviousBlockPosition = 0;
  // Samples since the transport last stopped; 64 bits, so it never wraps into a false loop.
  uint64_t SampleCounter = 0;
  double BlockPosition = 0;
  bool WasPlaying = false;
  std::unique_ptr<TMidiEvents> MidiEvents;

  enum class TFeedKind : uint8_t { AddNote, RemoveByInputNote, ClearNotes, PressKey, ReleaseKey };
  struct TFeedItem {
    TFeedKind Kind;
    int32_t InputNote;
    int32_t OutputNote;
    int32_t Velocity;
    int32_t NotePosition;
  };
  enum class TPreviewKind : uint8_t { TriggerOn, TriggerOff, NoteOn, NoteOff };
  struct TPreviewItem {
    TPreviewKind Kind;
    int32_t Note;
    int32_t Velocity;
  };
  static constexpr size_t kFeedCapacity = 4096;
  static constexpr size_t kPreviewCapacity = 1024;
  // What crosses between the editor and the audio thread: the engine's reports for the editor's
  // lists and the editor's previews. Made on an editor-side thread when the editor first opens or
  // first previews, and kept until the module goes, so the audio thread never sees it vanish.
  // Most of a host's instances never open their editor and carry none of it.
  struct TEditorChannel {
    TSpscQueue<TFeedItem, kFeedCapacity> Feed;
    std::atomic<bool> FeedOverflow{false};
    TSpscQueue<TPreviewItem, kPreviewCapacity> Previews;
  };
  // Input events kept for one block; grows (rarely, on the audio thread) rather than lose one.
  static constexpr size_t kReservedInput = 4096;

  void DeclareParameters();
  // What the six change handlers and the six display handlers share; the kind comes from the
  // index.
  void ChangeParameter(int32_t index, float value);
  std::string DisplayParameter(int32_t index);
  // Editor side (never the audio thread): the channel, made on first use.
  TEditorChannel& EditorChannel();
  void ToEditor(const TFeedItem& item) noexcept;
  void ReplayEditorFeed();
  void RunPreviews();
  void RouteNoteOn(int32_t channel, int32_t note, int32_t velocity, int32_t delta);
  void RouteNoteOff(int32_t channel, int32_t note, int32_t velocity, int32_t delta);
  void SendPassThrough(int32_t channel, int32_t note, int32_t outNote, int32_t velocity,
                       int32_t delta, bool noteOn);
  void EndEverything();
  void EndPassThroughNotes();
  void EndChannel(int32_t channel, int32_t delta);
  void EndPlayedNote(int32_t note);
  void SendNoteOff(const TMidiEvent& event, int32_t delta);
  int32_t DeltaOf(double dueTime, int32_t frames) const noexcept;
  bool IsDue(double dueTime, int32_t frames) const noexcept;
  double FollowTransport(const vst::VstTimeInfo* time, bool playing, int32_t frames);
  void MoveQueue(double offset);
  void JumpBack();
  void RouteInput(int32_t frames);
  void SendDueEvents(double before, int32_t frames);
  void StartNote(TMidiEvent& event, int32_t delta);
  double MsToSamples(int64_t ms) const noexcept;
  int32_t RandomUpTo(int32_t limit) noexcept;

  TTripleBuffer<TSetupSnapshot> FSnapshot;
  TQvlRandom FRandom;
  TQvlIntList FCandidates;
  THeldNotes FHeldNotes;
  std::mutex FEditorChannelMaking;
  std::unique_ptr<TEditorChannel> FEditorChannelStore;  // set once, under FEditorChannelMaking
  std::atomic<TEditorChannel*> FEditorChannel{nullptr}; // what the audio thread reads
  std::vector<vst::VstMidiEvent> FInput;
  std::vector<int32_t> FDueOrder; // indexes into MidiEvents, sorted by due time
  // Where the next block starts if the host neither jumps nor starts or stops the transport.
  double FExpectedPosition = 0;
  std::atomic<bool> FSuspended{false};
};

// Creates a module for a host the way the library's entry point does: the module is complete
// before it receives the host callback. Null (and a line on stderr) when creation fails.
vst::AEffect* CreatePluginEffect(vst::AudioMasterCallback audioMaster) noexcept;

} // namespace krelto
