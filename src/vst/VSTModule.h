#pragma once
// The module framework: turns host calls into module events, keeps the parameter and program
// declarations, converts between the host's 0..1 values and plain values, gathers the MIDI output
// of a block and hands it to the host, and hosts the editor window.
//
// Thread rules:
// - audio thread only: OnProcessMidi, OnProcess32Replacing, the MIDI output helpers (MIDI_*),
//   GetTimeInfo.
// - editor thread only: editor open/idle/close and everything they call.
// - any thread: BeginEdit/EndEdit, RequestEditorUpdate,
//   SampleRate reads, getParameter/setParameter (hosts call them from audio, GUI and worker
//   threads alike).
// - chunk calls arrive on a host thread; the product guards its own state (its core).
// Nothing thrown inside the module ever crosses into the host: every entry point catches.
#include "Units/QvlAtomic.h"
#include "Units/QvlEditorWindow.h"
#include "vst/VSTAbi.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace krelto {

struct TVSTParameterProperty {
  std::string DisplayName;
  std::string Units;
  std::string ShortLabel;
  float Min = 0;
  float Max = 1;
  float StepFloat = 1;
  float SmallStepFloat = 0.1f;
  float LargeStepFloat = 1;
  float CurveFactor = 1;
  bool CanBeAutomated = true;
  // Receives the plain value; runs on whichever thread changed the parameter.
  std::function<void(int32_t index, float value)> OnParameterChange;
  // Text the host shows for the parameter's current value.
  std::function<std::string(int32_t index)> OnCustomParameterDisplay;
};

struct TVSTProgram {
  std::string DisplayName;
};

class TVSTModule {
 public:
  static constexpr float kDefaultSampleRate = 44100.0f;
  // Enough for a dense block of chords; the list only grows when a block exceeds it.
  static constexpr size_t kInitialOutputCapacity = 4096;
  static constexpr int32_t kTimeForProcessing = 2;

  TVSTModule();
  virtual ~TVSTModule();
  TVSTModule(const TVSTModule&) = delete;
  TVSTModule& operator=(const TVSTModule&) = delete;

  // Hands over the host callback; fails with "AudioMaster Error" when the host reports version 0.
  void SetAudioMaster(vst::AudioMasterCallback callback);
  vst::AEffect* Effect() noexcept { return &FEffect; }
  static TVSTModule* FromEffect(vst::AEffect* effect) noexcept;

  // Declared properties, set during creation.
  std::string EffectName;
  std::string ProductName;
  std::string VendorName;
  int32_t VersionNumber = 0;
  int32_t UniqueID = 0;
  int32_t Flags = 0;
  int32_t PlugCategory = vst::kPlugCategUnknown;
  int32_t NumInputs = 0;
  int32_t NumOutputs = 2;
  float IORatio = 1;
  std::vector<std::string> CanDos;
  std::vector<TVSTParameterProperty> ParameterProperties;
  std::vector<TVSTProgram> Programs;
  int16_t EditorDesignedWidth = 0;
  int16_t EditorDesignedHeight = 0;
  // Must be called after the declarations above are complete.
  void UpdateEffectRecord();

  float SampleRate() const noexcept { return FSampleRate.Load(); }
  void SetSampleRate(float rate);

  // Plain <-> host value conversion, both clamped to the parameter's range.
  float PlainToNormalized(int32_t index, float plain) const noexcept;
  float NormalizedToPlain(int32_t index, float normalized) const noexcept;
  // A gesture on a parameter (a drag from press to release): hosts that record automation take
  // the notices between the two as one edit. Send them outside a setup edit, whose held notices
  // would otherwise reach the host after the gesture's end.
  void BeginEdit(int32_t index);
  void EndEdit(int32_t index);

  // Host time; a null pointer when the host supplies none.
  const vst::VstTimeInfo* GetTimeInfo(int32_t filter) noexcept;

  // MIDI output for the current block (audio thread only). Channels 0..15, delta in samples.
  // The block's output reaches the host sorted by delta; events of equal delta keep their order.
  void MIDI_NoteOn(int32_t channel, int32_t note, int32_t velocity, int32_t delta);
  void MIDI_NoteOff(int32_t channel, int32_t note, int32_t velocity, int32_t delta);
  void MIDI_PolyAftertouch(int32_t channel, int32_t note, int32_t pressure, int32_t delta);
  void MIDI_CC(int32_t channel, int32_t number, int32_t value, int32_t delta);
  void MIDI_ChannelAftertouch(int32_t channel, int32_t pressure, int32_t delta);
  void MIDI_PitchBend(int32_t channel, int32_t lsb, int32_t msb, int32_t delta);

  // The host's next editor idle runs OnEditIdle once.
  void RequestEditorUpdate() noexcept { FEditorNeedsUpdate.store(true, std::memory_order_release); }
  IEditorWindow* EditorForm() const noexcept { return FEditor.get(); }

  // Host callback wrapper; returns 0 when no host is attached yet (calls during creation).
  vst::VstIntPtr CallHost(int32_t opcode, int32_t index = 0, vst::VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0) noexcept;

  // The dispatcher, public so that in-process hosts (the Winamp adapter) can drive it.
  vst::VstIntPtr Dispatch(int32_t opcode, int32_t index, vst::VstIntPtr value, void* ptr,
                          float opt);
  void ProcessReplacing(float** inputs, float** outputs, int32_t frames);

 protected:
  // Module events. Defaults do nothing.
  virtual void OnProcessMidi(const vst::VstMidiEvent& event);
  virtual void OnProcess32Replacing(float** inputs, float** outputs, int32_t frames);
  // The host stopped processing (effMainsChanged off, effStopProcess); the host's thread, with
  // no processing call running. Whatever the module keeps sounding must end when it resumes.
  virtual void OnSuspend();
  virtual float OnGetChunkParameter(int32_t index);
  virtual void OnEditGetSize(int16_t& width, int16_t& height);
  virtual void OnEditIdle();
  virtual vst::VstIntPtr OnVendorSpecific(int32_t index, vst::VstIntPtr value, void* ptr,
                                          float opt);
  virtual void OnStoreChunk(int32_t programIndex, std::vector<uint8_t>& data);
  // True when the program's state was loaded; false (the module having told why) makes
  // effSetChunk answer 0, so the host knows it did not get the state it saved.
  virtual bool OnLoadChunk(int32_t programIndex, std::span<const uint8_t> data);
  // Editor window life; CreateEditorWindow returns null when there is no editor to show.
  virtual std::unique_ptr<IEditorWindow> CreateEditorWindow(void* parentWindow);
  // Whether effEditGetRect and effEditOpen have a window to speak of; by default what the flags
  // declare.
  virtual bool HasEditor() const;
  virtual void OnEditorOpened() {}
  virtual void OnEditorClosing() {}
  // After the editor window is gone: what it used may go now.
  virtual void OnEditorClosed() {}
  // A host-thread failure that must not cross the C boundary; the product reports it.
  virtual void OnHostCallFailure(const char* where, const std::exception& error) noexcept;
  // Closes an open editor (OnEditorClosing first); products whose editor reaches parts they own
  // call it from their destructor, while those parts still exist.
  void CloseEditor();
  // Appends one event to the block's MIDI output (audio thread).
  void AppendMidi(uint8_t status, int32_t data1, int32_t data2, int32_t delta);

 private:
  vst::VstIntPtr GetChunk(void** data, bool isPreset);
  vst::VstIntPtr SetChunk(const void* data, vst::VstIntPtr size, bool isPreset);
  void SendOutputEvents();
  void OpenEditor(void* parent);

  vst::AEffect FEffect{};
  vst::AudioMasterCallback FAudioMaster = nullptr;
  TRelaxed<float> FSampleRate{kDefaultSampleRate};
  int32_t FCurrentProgram = 0;
  std::vector<uint8_t> FChunkData; // handed to the host; valid until the next chunk request
  std::vector<vst::VstMidiEvent> FOutEvents;
  std::vector<std::byte> FOutEventsBlock; // VstEvents header followed by the pointers
  std::atomic<bool> FEditorNeedsUpdate{false};
  std::unique_ptr<IEditorWindow> FEditor;
  vst::ERect FEditorRect{};

  friend struct TVSTModuleThunks;
};

} // namespace krelto
