#pragma once
// Krelto without a plugin format: the chord engine, the setup, the thirty parameters, CC
// mapping and learn, presets and host state, settings and the messages for the user. A format
// adapter owns one core per plugin instance, feeds it MIDI and transport (CoreHost.h) and passes
// its host's calls on; the core calls back only through ICoreHost and IMidiOutput.
//
// Where the work runs. Two sides meet in a core:
// - The audio side is Process and Suspend, and only that. It never allocates in steady state,
//   never locks, never does I/O and never calls the editor: it reads the setup through a snapshot
//   published by the control side, the timing values through their atomics, and leaves what the
//   editor should see in a lock-free feed.
// - The control side is everything that builds or changes a setup: edits (EditSetup), parameter
//   changes, preset and state loads and saves, file reading, settings, learn, the editor's idle
//   and previews. In VST 2.x it is the host's and the editor's threads; an LV2 worker, a VST3
//   controller thread or a standalone's main loop can be it as well. Control calls may come from
//   several threads: the setup lock (inside EditSetup) serialises them, and the audio side never
//   takes it. When the outermost edit ends, the new setup is published to the audio side whole.
//
// Thread rules, per call:
// - audio thread only: Process, and what it calls (TriggerNoteOn/Off, SendPendingNoteOffs).
// - any thread: Suspend, SetSampleRate, SampleRate, ParameterValue, the parameter setters (the
//   host sets parameters from any thread), LearnMode, SetLearnMode, NoteSetup, IsEditorOpen,
//   RequestEditorUpdate, NotesChanged, LearnedOctave.
// - any thread but the audio thread: EditSetup, PresetName, SetPresetName, presets and state,
//   ResetSetup, NotifyHostOfChange, ReportParameterTouch, DisplayParameter.
// - editor thread only: the editor's life (EditorOpened, EditorClosing, EditorIdle,
//   previews, CaptureLearnParameter, CompletePendingLearn, ApplySkin,
//   SetStyle, SetLowestOctave, LearnParameterName.
// The random generator takes its seed from KRELTO_SEED (a decimal number) when that is set at
// creation, so renders and tests can be repeated; otherwise from the clock.
#include "Units/QvlRandom.h"
#include "Units/QvlSpscQueue.h"
#include "Units/QvlTripleBuffer.h"
#include "core/CoreHost.h"
#include "core/EditorLink.h"
#include "core/HeldNotes.h"
#include "core/NoteHolders.h"
#include "model/PluginParameters.h"
#include "core/QvlMessages.h"
#include "model/QvlMidiCC.h"
#include "core/QvlMidiEvents.h"
#include "core/QvlVSTParameterValues.h"
#include "model/KreltoSetup.h"
#include "model/LearnMode.h"
#include "model/QvlIntList.h"
#include "model/SetupSnapshot.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace krelto {

class TPresetReader;
class TPresetWriter;
class TQvlChunk;

// What the audio thread reads of the CC list: parameter indexes resolved, unknown names left out.
struct TCCBindings {
  static constexpr size_t kMaxBindings = 128;
  struct TBinding {
    int32_t ParameterIndex;
    int32_t CC;
  };
  std::array<TBinding, kMaxBindings> Items{};
  size_t Count = 0;
};

class TKreltoCore {
 public:
  static constexpr float kDefaultSampleRate = 44100.0f;
  // Input events one block can carry before the engine's list grows (rarely, on the audio
  // thread) rather than lose one.
  static constexpr size_t kReservedInput = 4096;

  // Derives the data folders, loads the settings and the init preset (or the defaults) and
  // publishes the result to the audio side. The host may be called back meanwhile.
  explicit TKreltoCore(ICoreHost& host);
  ~TKreltoCore();
  TKreltoCore(const TKreltoCore&) = delete;
  TKreltoCore& operator=(const TKreltoCore&) = delete;

  // --- fixed facts and the user's settings
  const std::string ProductName = "Krelto";
  const std::string VersionText;       // written into every preset and state
  const std::string UserGuideFileName; // looked for beside the library and in the data folder
  std::string DataFolder;
  std::string PresetsFolder;
  std::string SettingsFileName;
  int32_t Style = 0;
  int32_t LowestOctave = 0;
  std::string LearnParameterName; // editor thread only
  std::unique_ptr<TVSTParameterValues> ParameterValues;
  // Failures and notices for the user; see QvlMessages.h for where they show.
  std::unique_ptr<TQvlMessages> Messages;
  // Raised by the engine for the editor's next idle.
  std::atomic<bool> NotesChanged{false};
  std::atomic<int32_t> LearnedOctave{-1};

  // --- the setup
  // The one way to the setup, the CC list and the preset name: the edit holds the setup lock
  // until it goes out of scope. Edits nest on one thread; the outermost one publishes the result
  // to the audio side when it ends. Keep it short: never show a dialog while holding it.
  // Parameter notices sent during an edit (a preset load sends one per parameter) are held and
  // reach the host in their order once the outermost edit has let go of the lock: a host that
  // answers a notice by calling back, even from another thread it waits for, finds the core free.
  //   auto edit = core.EditSetup();
  //   edit.Setup().Triggers[0].RootNote = 2;
  class TSetupEdit {
   public:
    explicit TSetupEdit(TKreltoCore& core);
    ~TSetupEdit();
    TSetupEdit(const TSetupEdit&) = delete;
    TSetupEdit& operator=(const TSetupEdit&) = delete;

    TKreltoSetup& Setup() const noexcept { return FCore.FSetup; }
    TMidiCCList& MidiCCList() const noexcept { return FCore.FMidiCCList; }
    // Changed only through SetPresetName, which tells the editor.
    const std::string& PresetName() const noexcept { return FCore.FPresetName; }

   private:
    TKreltoCore& FCore;
  };
  [[nodiscard]] TSetupEdit EditSetup() { return TSetupEdit(*this); }
  // A look at the setup and the CC list under the setup lock, without an edit: nothing is
  // published and no editor update is asked for. Keep it as short as an edit.
  template <class F> void ReadSetup(F&& read) const {
    std::lock_guard lock(FSetupLock);
    read(static_cast<const TKreltoSetup&>(FSetup), static_cast<const TMidiCCList&>(FMidiCCList));
  }
  // A copy of the preset name, taken under the setup lock.
  std::string PresetName() const;
  void SetPresetName(const std::string& name);
  // The timing and velocity fields and their three flags: atomics, reached without an edit.
  TNoteSetup& NoteSetup() noexcept { return FSetup.NoteSetup; }
  const TNoteSetup& NoteSetup() const noexcept { return FSetup.NoteSetup; }
  // Every trigger, range and parameter back to the defaults, the CC list emptied.
  void ResetSetup();

  // --- parameters (index = ParameterIndex(position, kind), PluginParameters.h)
  float ParameterValue(int32_t index) const noexcept;
  // The host set the value: nothing is sent back to it.
  void SetParameterFromHost(int32_t index, float plainValue);
  // Anyone else set it (editor, controller, preset): the host is told.
  void SetParameterAutomated(int32_t index, float plainValue);
  // "Unknown parameter name: <name>" when no parameter has that name.
  void SetParameterByName(std::string_view name, float plainValue);
  int32_t ParameterIndexByName(std::string_view name) const noexcept {
    return ParameterIndexOf(name);
  }
  // The text a host shows for the value ("250 ms", "+20%").
  std::string DisplayParameter(int32_t index) const;
  // The host learns of the parameter's current value, which does not change.
  void NotifyParameterValue(int32_t index);
  void BeginEdit(int32_t index);
  void EndEdit(int32_t index);
  // A change the host cannot see as a parameter (a chord, a trigger) still marks its project as
  // changed: the first parameter's value is sent again.
  void NotifyHostOfChange();
  void ReportParameterTouch(std::string_view parameterName);

  // --- learn
  TLearnMode LearnMode() const noexcept {
    return static_cast<TLearnMode>(FLearnMode.load(std::memory_order_acquire));
  }
  void SetLearnMode(TLearnMode mode) noexcept;
  // A click on a parameter control in lmLearnCC.
  void CaptureLearnParameter(const std::string& name);
  // Finishes a learn that a controller completed on the audio thread.
  void CompletePendingLearn();

  // --- presets, state and settings
  // A load reads the whole stream first and changes nothing when any of it fails; the failure
  // is reported to the user with the caption of the command, and the answer is false.
  bool SavePreset(TQvlChunk& chunk, IEditorLink* ownerForm);
  bool LoadPreset(const TQvlChunk& chunk, bool isHostChunk, IEditorLink* ownerForm);
  void LoadInitPreset();
  // A preset file: loaded and named after the file, or a failure reported and nothing changed.
  bool LoadPresetFile(const std::string& path);
  // The setup written to the presets folder under the (cleaned) name, which the preset takes; a
  // failure is reported.
  bool SavePresetFile(const std::string& name);
  std::string PresetFileName(const std::string& name) const;
  // The host's state: the preset stream in its chunk frame, the same bytes in every format.
  void SaveState(std::vector<uint8_t>& data);
  // True when the state was loaded; false (the reason logged) when it was not.
  bool LoadState(std::span<const uint8_t> data);
  // Each change is saved to the settings file at once.
  void SetStyle(int32_t value);
  void SetLowestOctave(int32_t value);
  // Selects the user's skin for the editor about to open.
  void ApplySkin();

  // --- the editor
  // The editor window came (its link) or is going. An open editor is told about sounding notes,
  // lit keys and learned octaves through its link at each EditorIdle.
  void EditorOpened(IEditorLink* link);
  void EditorClosing();
  // Runs what was requested for the editor since the last idle: messages, a completed learn,
  // control refresh, heading, sounding notes and lit keys.
  void EditorIdle();
  IEditorLink* EditorLink() const noexcept { return FEditorLink; }
  bool IsEditorOpen() const noexcept { return FEditorOpen.load(std::memory_order_acquire); }
  void RequestEditorUpdate() noexcept { FHost.RequestEditorUpdate(); }
  // Previews. Notes outside 0..127 are ignored; a press that returns false plays nothing and
  // needs no release. They are handed to the audio thread through a lock-free queue and take
  // effect at the start of the next block, in the order made. A press is refused while the
  // queue is half full (the host stopped processing): the other half keeps room for the releases
  // of every accepted press.
  bool PreviewTriggerOn(int32_t note);
  void PreviewTriggerOff(int32_t note);
  bool PlayNoteOn(int32_t note, int32_t velocity);
  void PlayNoteOff(int32_t note);

  // --- the audio side
  float SampleRate() const noexcept { return FSampleRate.Load(); }
  // Ignored unless positive and finite.
  void SetSampleRate(float rate) noexcept;
  // One block: the transport at its start, its input (sorted here by delta, stably, deltas
  // clamped into the block), its length. Every event that falls due inside it goes to output.
  void Process(const TTransport& transport, std::span<TCoreMidiEvent> input, int32_t frames,
               IMidiOutput& output);
  // The host stopped processing: the next block first ends whatever sounds. Any thread.
  void Suspend() noexcept { FSuspended.store(true, std::memory_order_release); }
  void TriggerNoteOn(int32_t channel, int32_t triggerNote, int32_t velocity, double position);
  void TriggerNoteOff(int32_t triggerNote, double position);
  void SendPendingNoteOffs();

 private:
  struct THeldNotice {
    int32_t Index;
    float Value;
  };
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
  // first previews, and kept until the core goes, so the audio thread never sees it vanish.
  // Most of a host's instances never open their editor and carry none of it.
  struct TEditorChannel {
    TSpscQueue<TFeedItem, kFeedCapacity> Feed;
    std::atomic<bool> FeedOverflow{false};
    TSpscQueue<TPreviewItem, kPreviewCapacity> Previews;
  };

  // Control side.
  void LoadSettings();
  // True when the file was written; a failure has been reported to the user.
  bool SaveSettings();
  // A preset as read from a stream, before it replaces anything.
  struct TLoadedPreset {
    struct TValue {
      int32_t Index;
      float Value;
    };
    TKreltoSetup Setup;
    std::vector<TValue> Values; // in the stream's order
    TMidiCCList MidiCCList;
    std::string Name;
  };
  void ReadSetup(TPresetReader& reader, TLoadedPreset& loaded);
  void WriteSetup(TPresetWriter& writer);
  // Called under the setup lock when the outermost edit ends.
  void PublishEngineState();
  void ReportFailure(const std::string& action, const std::string& message,
                     const std::string& caption);
  // Takes the notice for the end of the current edit when this thread is inside one.
  bool HoldHostNotice(int32_t index, float value);
  void StoreParameter(int32_t index, float plainValue) noexcept;
  // Editor side (never the audio thread): the channel, made on first use.
  TEditorChannel& EditorChannel();
  void ReplayEditorFeed();

  // Audio side.
  void ToEditor(const TFeedItem& item) noexcept;
  void ProcessControlChange(const TCoreMidiEvent& event);
  void ProcessMidi(const TCoreMidiEvent& event);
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
  // Of an event's DueSample.
  int32_t DeltaOf(double dueSample, int32_t frames) const noexcept;
  bool IsDue(double dueSample, int32_t frames) const noexcept;
  double FollowTransport(const TTransport& transport, int32_t frames);
  void MoveQueue(double offset);
  void JumpBack();
  void RouteInput(std::span<TCoreMidiEvent> input, int32_t frames);
  void SendDueEvents(double before, int32_t frames);
  void StartNote(TMidiEvent& event, int32_t delta);
  void StrikeNote(int32_t channel, int32_t note, int32_t velocity, int32_t delta);
  void LetGoOfNote(int32_t channel, int32_t note, int32_t velocity, int32_t delta);
  double MsToSamples(int64_t ms) const noexcept;
  int32_t RandomUpTo(int32_t limit) noexcept;
  // The output helpers (channel 0..15, delta in samples).
  void Send(uint8_t status, int32_t data1, int32_t data2, int32_t delta);
  void MIDI_NoteOn(int32_t channel, int32_t note, int32_t velocity, int32_t delta);
  void MIDI_NoteOff(int32_t channel, int32_t note, int32_t velocity, int32_t delta);

  ICoreHost& FHost;
  TRelaxed<float> FSampleRate{kDefaultSampleRate};

  // Control side, guarded by FSetupLock (except NoteSetup's atomics).
  mutable std::recursive_mutex FSetupLock;
  int FEditDepth = 0;
  // The thread inside an edit, or none: lets the audio thread's notices (CC mapping) see without
  // locking that they are not part of an edit.
  std::atomic<std::thread::id> FEditOwner{};
  std::vector<THeldNotice> FHeldNotices;
  TKreltoSetup FSetup;
  TMidiCCList FMidiCCList;
  std::string FPresetName;

  // Published by the control side, read by the audio side.
  TTripleBuffer<TSetupSnapshot> FSnapshot;
  TTripleBuffer<TCCBindings> FCCBindings;
  std::atomic<uint8_t> FLearnMode{lmNone};
  std::atomic<bool> FLearnNameCaptured{false};
  std::atomic<int32_t> FPendingLearnCC{-1};
  std::atomic<bool> FSuspended{false};

  // The editor.
  std::atomic<bool> FEditorOpen{false};
  std::atomic<bool> FHeadingChanged{false};
  IEditorLink* FEditorLink = nullptr;
  std::mutex FEditorChannelMaking;
  std::unique_ptr<TEditorChannel> FEditorChannelStore;  // set once, under FEditorChannelMaking
  std::atomic<TEditorChannel*> FEditorChannel{nullptr}; // what the audio thread reads

  // The engine's clock, queue and memory: audio side only.
  IMidiOutput* FOutput = nullptr; // during Process
  double FBlockPosition = 0;
  // Samples since the transport last stopped; 64 bits, so it never wraps into a false loop.
  uint64_t FSampleCounter = 0;
  bool FWasPlaying = false;
  // Where the next block starts if the host neither jumps nor starts or stops the transport.
  double FExpectedPosition = 0;
  TMidiEvents FMidiEvents;
  std::vector<int32_t> FDueOrder; // indexes into FMidiEvents, sorted by due time
  TQvlRandom FRandom;
  TQvlIntList FCandidates;
  THeldNotes FHeldNotes;
  TNoteHolders FNoteHolders;
};

} // namespace krelto
