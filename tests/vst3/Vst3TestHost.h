#pragma once
// Our VST3 test host: it loads a bundle through its module entry, as hosts do, and plays the
// host's part of the interfaces (application, component handler, event lists, parameter
// changes, state streams) with its own code, written from the host's side of the description.
// Only the declarations of the interfaces (formats/vst3/abi) are shared with the plugin.
//
// Thread rules: one thread at a time per module and instance (the tests' own).
#include "formats/vst3/abi/Vst3EditController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace krelto::vst3test {

using namespace krelto::vst3;

// The module inside a bundle: Contents/x86_64-linux/<name>.so, or Contents/x86_64-win/<name>.vst3.
std::filesystem::path ModuleInBundle(const std::filesystem::path& bundle);

class TVst3Module {
 public:
  // Loads the module, calls its entry (ModuleEntry or InitDll) and takes its factory. Throws
  // std::runtime_error with the reason when any of that fails.
  explicit TVst3Module(const std::filesystem::path& bundle);
  ~TVst3Module(); // releases the factory, calls the module's exit, unloads it
  TVst3Module(const TVst3Module&) = delete;
  TVst3Module& operator=(const TVst3Module&) = delete;

  IPluginFactory& Factory() const { return *FFactory; }
  // Null when the factory does not offer that version.
  IPluginFactory2* Factory2() const { return FFactory2; }
  IPluginFactory3* Factory3() const { return FFactory3; }

 private:
  void* FHandle = nullptr;
  IPluginFactory* FFactory = nullptr;
  IPluginFactory2* FFactory2 = nullptr;
  IPluginFactory3* FFactory3 = nullptr;
};

// A memory stream, as hosts hand one to getState and setState.
class TMemoryStream final : public IBStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}
  tresult queryInterface(const TUID _iid, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult seek(int64 pos, int32 mode, int64* result) override;
  tresult tell(int64* pos) override;

  std::vector<uint8_t> Bytes;
  size_t Position = 0;
};

class TEventList final : public IEventList {
 public:
  tresult queryInterface(const TUID _iid, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  int32 getEventCount() override { return static_cast<int32>(Events.size()); }
  tresult getEvent(int32 index, Event& e) override;
  tresult addEvent(Event& e) override;

  std::vector<Event> Events;
};

class TParamValueQueue final : public IParamValueQueue {
 public:
  explicit TParamValueQueue(ParamID id) : Id(id) {}
  tresult queryInterface(const TUID _iid, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  ParamID getParameterId() override { return Id; }
  int32 getPointCount() override { return static_cast<int32>(Points.size()); }
  tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
  tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

  struct TPoint {
    int32 Offset;
    ParamValue Value;
  };
  ParamID Id;
  std::vector<TPoint> Points;
};

class TParameterChanges final : public IParameterChanges {
 public:
  tresult queryInterface(const TUID _iid, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  int32 getParameterCount() override { return static_cast<int32>(Queues.size()); }
  IParamValueQueue* getParameterData(int32 index) override;
  IParamValueQueue* addParameterData(const ParamID& id, int32& index) override;

  // Adds a point to the queue of `id`, made when it has none.
  void Add(ParamID id, int32 offset, ParamValue value);
  std::vector<std::unique_ptr<TParamValueQueue>> Queues;
};

// The host application and its component handler: it records what the plugin tells it.
class THostContext final : public IHostApplication,
                           public IComponentHandler,
                           public IComponentHandler2 {
 public:
  tresult queryInterface(const TUID _iid, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult getName(String128 name) override;
  tresult createInstance(TUID cid, TUID _iid, void** obj) override;
  tresult beginEdit(ParamID id) override;
  tresult performEdit(ParamID id, ParamValue valueNormalized) override;
  tresult endEdit(ParamID id) override;
  tresult restartComponent(int32 flags) override;
  tresult setDirty(TBool state) override;
  tresult requestOpenEditor(FIDString) override { return kResultFalse; }
  tresult startGroupEdit() override { return kResultOk; }
  tresult finishGroupEdit() override { return kResultOk; }

  struct TEdit {
    char Kind; // 'b'egin, 'p'erform, 'e'nd
    ParamID Id;
    ParamValue Value;
    bool operator==(const TEdit&) const = default;
  };
  std::vector<TEdit> Edits;
  std::vector<int32> Restarts;
  int DirtyCount = 0;
};

// One instance of a class: its component, processor and controller (the same object when the
// component answers for IEditController, else the class the component names, made and
// initialised here), ready to process on the host's buffers below.
class TVst3Instance {
 public:
  TVst3Instance(TVst3Module& module, const void* classId);
  ~TVst3Instance();
  TVst3Instance(const TVst3Instance&) = delete;
  TVst3Instance& operator=(const TVst3Instance&) = delete;

  // setupProcessing, activates every bus, setActive and setProcessing.
  void Activate(double sampleRate = 44100, int32 maxBlock = 4096);
  void Deactivate();
  // One process call of `frames` samples with the input lists and context as they stand, silent
  // audio on every audio bus; the inputs are emptied afterwards, the outputs kept until taken.
  tresult Process(int32 frames);

  std::vector<uint8_t> ComponentState();
  tresult LoadComponentState(std::vector<uint8_t> bytes);
  // The parameter IMidiMapping names for a controller, or none.
  std::optional<ParamID> MidiParameter(int16 channel, int16 controller);

  THostContext Host;
  IComponent* Component = nullptr;
  IAudioProcessor* Processor = nullptr;
  IEditController* Controller = nullptr;
  bool SingleObject = false;
  TEventList InputEvents, OutputEvents;
  TParameterChanges InputChanges, OutputChanges;
  ProcessContext Context{};
  bool WithContext = true;

 private:
  TVst3Module& FModule;
  bool FActive = false;
  std::vector<std::vector<float>> FChannels;
  std::vector<float*> FChannelPointers;
};

} // namespace krelto::vst3test
