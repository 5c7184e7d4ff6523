#pragma once
// The maker's reusable base module: host-facing declarations shared by the maker's plugins, the
// services that do not depend on the product (CC mapping, named parameter values, settings,
// preset files and host chunks) and the hooks a product overrides.
//
// Threads. The setup, the CC list and the preset name are reached only through an edit
// (EditSetup), which holds the setup lock while it lives: one thread at a time reads or changes
// them, and the editor reads them that way too, since a host may load a chunk on another thread
// meanwhile. When the outermost edit ends, the module publishes what the audio thread needs (the
// CC bindings here; the product adds its setup snapshot) through triple buffers, so the audio
// thread never locks and never sees half an edit. Parameter values and the setup's timing fields
// (NoteSetup) are atomics written from any thread without an edit.
// - audio thread only: ProcessControlChange.
// - editor thread only: SetLearnMode's callers in the editor, CaptureLearnParameter,
//   CompletePendingLearn, ApplySkin, the editor link.
// - any thread but the audio thread: EditSetup and PresetName (they block other editors, never
//   the audio thread), SetPresetName, presets and chunks.
// - any thread: NotifyHostOfChange, ReportParameterTouch, LearnMode, SetLearnMode (it only
//   stores atomics), NoteSetup.
#include "Units/QvlTripleBuffer.h"
#include "model/KreltoSetup.h"
#include "plugin/EditorLink.h"
#include "plugin/QvlMessages.h"
#include "plugin/QvlMidiCC.h"
#include "plugin/QvlVSTParameterValues.h"
#include "vst/VSTModule.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace krelto {

class TPresetReader;
class TPresetWriter;
class TQvlIniFile;
class TQvlChunk;

enum TLearnMode : uint8_t {
  lmNone = 0,
  lmLearnCC = 1,
  lmSetCC = 2,
  lmLearnOctave = 3,
};

class TVSTPluginBase;
using TEditorFormClass =
    std::function<std::unique_ptr<IVSTEditorWindow>(TVSTPluginBase& module, void* parentWindow)>;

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

class TVSTPluginBase : public TVSTModule {
 public:
  TVSTPluginBase();
  ~TVSTPluginBase() override;

  // Runs the creation steps (product first, then base). Called once by the entry point.
  void Create() { VSTModuleCreate(); }

  // Fields shared with the product and the editor.
  std::string DataFolder;
  int32_t LowestOctave = 0;
  std::string LearnParameterName; // editor thread only
  std::unique_ptr<TVSTParameterValues> ParameterValues;
  std::string PresetsFolder;
  std::string SettingsFileName;
  int32_t Style = 0;
  std::string UserGuideFileName;
  std::string VersionText;
  TEditorFormClass EditorFormClass;
  // Failures and notices for the user; see QvlMessages.h for where they show.
  std::unique_ptr<TQvlMessages> Messages;

  // Hooks, in the maker's order.
  virtual void ApplySkin();
  virtual void RegisterParameterValues();
  virtual void ReadSetup(TPresetReader& reader, const std::string& versionText);
  virtual void ReadExtraSettings(TQvlIniFile& settings);
  virtual void WriteSetup(TPresetWriter& writer);
  virtual void WriteExtraSettings(TQvlIniFile& settings);
  virtual void ResetSetup();
  virtual std::string GetParameterButtonCaption(const std::string& name, float value);

  // The one way to the setup, the CC list and the preset name: the edit holds the setup lock
  // until it goes out of scope. Edits nest on one thread; the outermost one publishes the result
  // to the audio thread when it ends. Keep it short: never show a dialog while holding it.
  // Automation notices sent during an edit (a preset or chunk load sends one per parameter) are
  // held and reach the host in their order once the outermost edit has let go of the lock: a host
  // that answers a notice by calling back, even from another thread it waits for, finds the
  // module free.
  //   auto edit = module.EditSetup();
  //   edit.Setup().Triggers[0].RootNote = 2;
  class TSetupEdit {
   public:
    explicit TSetupEdit(TVSTPluginBase& module);
    ~TSetupEdit();
    TSetupEdit(const TSetupEdit&) = delete;
    TSetupEdit& operator=(const TSetupEdit&) = delete;

    TKreltoSetup& Setup() const noexcept { return FModule.FSetup; }
    TMidiCCList& MidiCCList() const noexcept { return FModule.FMidiCCList; }
    // Changed only through SetPresetName, which tells the editor.
    const std::string& PresetName() const noexcept { return FModule.FPresetName; }

   private:
    TVSTPluginBase& FModule;
  };
  [[nodiscard]] TSetupEdit EditSetup() { return TSetupEdit(*this); }
  // A copy of the preset name, taken under the setup lock.
  std::string PresetName() const;
  // The timing and velocity fields and their three flags: atomics, reached without an edit.
  TNoteSetup& NoteSetup() noexcept { return FSetup.NoteSetup; }
  const TNoteSetup& NoteSetup() const noexcept { return FSetup.NoteSetup; }

  // Learn state.
  TLearnMode LearnMode() const noexcept {
    return static_cast<TLearnMode>(FLearnMode.load(std::memory_order_acquire));
  }
  void SetLearnMode(TLearnMode mode) noexcept;
  // A click on a parameter control in lmLearnCC (editor thread).
  void CaptureLearnParameter(const std::string& name);
  // Finishes a learn that a controller completed on the audio thread (editor thread).
  void CompletePendingLearn();

  // Presets and host chunks (editor or host thread). False after a failure, which is reported
  // to the user with the caption of the command; whatever was applied before it stays.
  bool SavePreset(TQvlChunk& chunk, IEditorLink* ownerForm);
  bool LoadPreset(const TQvlChunk& chunk, bool isHostChunk, IEditorLink* ownerForm);
  void LoadInitPreset();
  std::string PresetFileName(const std::string& name) const;

  void NotifyHostOfChange();
  void ReportParameterTouch(std::string_view parameterName);
  void SetPresetName(const std::string& name);
  // Settings (editor thread): each change is saved at once.
  void SetStyle(int32_t value);
  void SetLowestOctave(int32_t value);

  IEditorLink* EditorLink() const noexcept { return FEditorLink; }
  bool IsEditorOpen() const noexcept { return FEditorOpen.load(std::memory_order_acquire); }

 protected:
  // Creation steps of the base; products override, run their own steps, then call this.
  virtual void VSTModuleCreate();
  // The first step of every incoming MIDI event: CC learn completion and CC mapping.
  void ProcessControlChange(const vst::VstMidiEvent& event);
  // Called under the setup lock when the outermost edit ends; products publish their part of the
  // setup too.
  virtual void PublishEngineState(const TKreltoSetup& setup);
  void OnEditIdle() override;
  vst::VstIntPtr OnVendorSpecific(int32_t index, vst::VstIntPtr value, void* ptr,
                                  float opt) override;
  std::unique_ptr<IVSTEditorWindow> CreateEditorWindow(void* parentWindow) override;
  bool HasEditor() const override { return static_cast<bool>(EditorFormClass); }
  bool HoldHostNotice(int32_t index, float value) override;
  void OnEditorOpened() override;
  void OnEditorClosing() override;

  void LoadSettings();
  // True when the file was written; a failure has been reported to the user.
  bool SaveSettings();
  void OnStoreChunk(int32_t programIndex, std::vector<uint8_t>& data) override;
  bool OnLoadChunk(int32_t programIndex, std::span<const uint8_t> data) override;
  // Tells the user that `action` failed (e.g. "Error loading preset.") and why.
  virtual void ReportFailure(IEditorLink* ownerForm, const std::string& action,
                             const std::string& message, const std::string& caption);

 private:
  struct THeldNotice {
    int32_t Index;
    float Value;
  };
  mutable std::recursive_mutex FSetupLock;
  int FEditDepth = 0;
  // The thread inside an edit, or none: lets the audio thread's notices (CC mapping) see without
  // locking that they are not part of an edit.
  std::atomic<std::thread::id> FEditOwner{};
  std::vector<THeldNotice> FHeldNotices; // guarded by FSetupLock
  // Guarded by FSetupLock, except NoteSetup's atomics.
  TKreltoSetup FSetup;
  TMidiCCList FMidiCCList;
  std::string FPresetName;
  TTripleBuffer<TCCBindings> FCCBindings;
  std::atomic<uint8_t> FLearnMode{lmNone};
  std::atomic<bool> FLearnNameCaptured{false};
  std::atomic<int32_t> FPendingLearnCC{-1};
  std::atomic<bool> FEditorOpen{false};
  std::atomic<bool> FHeadingChanged{false};
  IEditorLink* FEditorLink = nullptr;
};

} // namespace krelto
