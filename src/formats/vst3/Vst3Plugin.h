#pragma once
// One Krelto instance in a VST3 host: a core (core/KreltoCore.h) behind one object that is both
// the processing component and its edit controller.
//
// Why one object. The core already joins what VST3 splits: it holds the parameters, the setup
// and its state, and its control side and audio side are made for different threads. Split
// into a processor and a controller, each would need its own copy of the parameters and the
// state, kept equal through IConnectionPoint messages; as one object there is one core and one
// holder of the state. A host finds the controller of such a component by asking the component
// for IEditController when getControllerClassId names none (as our test host does). Ardour 7.3
// takes it (measured: its scanner lists Krelto with MIDI in and out; headless, it puts Krelto on
// a MIDI track with its thirty parameters, the hidden ones left out, and saves our state as the
// component's part of its chunk, the controller's part empty; MIDI played through it in a
// session: not yet measured), and the widely used plugin frameworks that ship one-object plugins
// by default run in the common hosts (read, not measured). When the editor talks to the core
// over the link's messages, the split can come without changing what a host saves.
//
// A MIDI effect: one event bus in and one out (16 channels each), no audio bus. Notes come and
// go as note events with their sample offsets; controllers, channel pressure and pitch bend come
// in as changes of the hidden parameters IMidiMapping names (Vst3Parameters.h) and go out as
// legacy MIDI CC output events, poly pressure as poly pressure events. The editor is not offered
// (createView answers null).
//
// Who owns a parameter value: the core. Host automation arrives in process() (the last point of
// each change within the block, applied at its start, as a VST 2.x host sets a parameter between
// blocks) and through setParamNormalized; neither is sent back. A change made inside the core
// reaches the host as the host expects it from where it happens: on the audio thread (a mapped
// controller) as an output parameter change of that block, on a control thread (the editor, a
// preset) as beginEdit/performEdit/endEdit and setDirty. A state the host loads is not news to
// it: the host hears kParamValuesChanged once, and its project stays as it was.
//
// State: the component's state is the VST 2.x program chunk (TKreltoCore::SaveState); the
// controller's own state is empty, and setComponentState has nothing to add, since the same
// object loaded the state already.
//
// Thread rules (the host's):
// - Main thread: IPluginBase, IComponent, the setup calls of IAudioProcessor, IEditController,
//   IMidiMapping. They reach only the core's control side.
// - Audio thread: process(). It never allocates in steady state, locks nothing and does no I/O.
// - setActive(false) and setProcessing(false) only raise the core's suspend flag.
// - addRef/release: any thread.
#include "core/KreltoCore.h"
#include "formats/vst3/abi/Vst3EditController.h"

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace krelto::vst3 {

// IComponent and IEditController both have setState and getState, with the same signature and
// different meanings; one C++ method would answer both tables. These bases give each its own name.
class TComponentRole : public IComponent {
 public:
  tresult setState(IBStream* state) final { return LoadComponentState(state); }
  tresult getState(IBStream* state) final { return SaveComponentState(state); }
  virtual tresult LoadComponentState(IBStream* state) = 0;
  virtual tresult SaveComponentState(IBStream* state) = 0;
};

class TControllerRole : public IEditController {
 public:
  tresult setState(IBStream* state) final { return LoadControllerState(state); }
  tresult getState(IBStream* state) final { return SaveControllerState(state); }
  virtual tresult LoadControllerState(IBStream* state) = 0;
  virtual tresult SaveControllerState(IBStream* state) = 0;
};

class TVst3Plugin final : public TComponentRole,
                          public IAudioProcessor,
                          public TControllerRole,
                          public IMidiMapping,
                          public IProcessContextRequirements,
                          private ICoreHost,
                          private IMidiOutput {
 public:
  // The core may throw while it loads the user's files. The reference count starts at one.
  TVst3Plugin();
  TVst3Plugin(const TVst3Plugin&) = delete;
  TVst3Plugin& operator=(const TVst3Plugin&) = delete;

  // FUnknown, shared by every interface.
  tresult queryInterface(const TUID _iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  // IPluginBase (of both roles).
  tresult initialize(FUnknown* context) override;
  tresult terminate() override;

  // IComponent.
  tresult getControllerClassId(TUID classId) override;
  tresult setIoMode(IoMode mode) override;
  int32 getBusCount(MediaType type, BusDirection dir) override;
  tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
  tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
  tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
  tresult setActive(TBool state) override;
  // IComponent's state: the program chunk. A state that does not load is refused
  // (kResultFalse) and the setup stays as it was.
  tresult LoadComponentState(IBStream* state) override;
  tresult SaveComponentState(IBStream* state) override;

  // IAudioProcessor.
  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                             int32 numOuts) override;
  tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
  tresult canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 getLatencySamples() override { return 0; }
  tresult setupProcessing(ProcessSetup& setup) override;
  tresult setProcessing(TBool state) override;
  tresult process(ProcessData& data) override;
  uint32 getTailSamples() override { return 0; }

  // IEditController.
  tresult setComponentState(IBStream* state) override;
  tresult LoadControllerState(IBStream* state) override;
  tresult SaveControllerState(IBStream* state) override;
  int32 getParameterCount() override;
  tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
  tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  tresult setComponentHandler(IComponentHandler* handler) override;
  IPlugView* createView(FIDString name) override;

  // IMidiMapping.
  tresult getMidiControllerAssignment(int32 busIndex, int16 channel,
                                      CtrlNumber midiControllerNumber, ParamID& id) override;

  // IProcessContextRequirements.
  uint32 getProcessContextRequirements() override;

  TKreltoCore& Core() noexcept { return *FCore; }

 private:
  ~TVst3Plugin();

  // ICoreHost.
  void ParameterChanged(int32_t index, float plainValue) noexcept override;
  void BeginEdit(int32_t index) noexcept override;
  void EndEdit(int32_t index) noexcept override;
  void RequestEditorUpdate() noexcept override {}
  // IMidiOutput: the core's MIDI of the block being processed.
  void Send(const TCoreMidiEvent& event) override;

  void ReadParameterChanges(IParameterChanges& changes);
  void ReadEvents(IEventList& events);
  void ReportDirty() noexcept;
  void ReleaseHandler() noexcept;

  std::atomic<uint32> FRefCount{1};
  std::unique_ptr<TKreltoCore> FCore;

  // Control side.
  IComponentHandler* FHandler = nullptr;
  IComponentHandler2* FHandler2 = nullptr;
  std::array<bool, kParameterCount> FInGesture{};
  // The thread loading a state the host handed over: the core's notices of it are not news.
  std::atomic<std::thread::id> FRestoringThread{};
  // A change made on the audio thread that the host has yet to hear marks its project modified.
  std::atomic<bool> FDirtyPending{false};

  // Audio side.
  std::atomic<std::thread::id> FProcessThread{};
  std::vector<TCoreMidiEvent> FInput;
  IEventList* FOutputEvents = nullptr;
  IParameterChanges* FOutputChanges = nullptr;
};

} // namespace krelto::vst3
