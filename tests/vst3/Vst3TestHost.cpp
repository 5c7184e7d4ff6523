/*
 * Loads a plugin module from a bundle and plays the host's side of its interfaces. TVst3Module
 * opens the library, runs its platform entry and keeps the factory and any newer factory versions
 * until it unloads. The stream, event list, parameter queue, parameter change and host context
 * objects answer the plugin from plain public vectors, so tests can fill them and read them back.
 * TVst3Instance makes a component through the factory and finds its controller, either the same
 * object or a second class. Activate must run before Process, because Activate sizes the channel
 * buffers that Process hands out. The destructor deactivates and then releases everything in
 * reverse order.
 */
#include "vst3/Vst3TestHost.h"

#include "formats/vst3/abi/Vst3Strings.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace krelto::vst3test {

namespace {
// Hands out `self` without counting a reference, since these host objects return 1 from addRef and
// release and live as long as their owner does.
template <class T> tresult Answer(T* self, const TUID _iid, void** obj) {
  if (SameIid(_iid, FUnknown::iid) || SameIid(_iid, T::iid)) {
    *obj = self;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

// Gives null for a missing symbol; every caller checks for that before calling.
void* Symbol(void* handle, const char* name) {
#ifdef _WIN32
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
  return dlsym(handle, name);
#endif
}

// What the interface asks for, or null (and nothing held) when the object does not offer it.
template <class I> I* Query(FUnknown* object) {
  void* found = nullptr;
  // A non-null result carries a reference from queryInterface, so every caller releases it: the
  // destructors do this for Processor and the factory versions, and MidiParameter does it at once.
  if (!object || object->queryInterface(I::iid.Data(), &found) != kResultOk)
    return nullptr;
  return static_cast<I*>(found);
}
} // namespace

std::filesystem::path ModuleInBundle(const std::filesystem::path& bundle) {
  // The module is named after the bundle's stem, so a bundle "X.vst3" gives
  // Contents/x86_64-linux/X.so or Contents/x86_64-win/X.vst3.
  const std::string name = bundle.stem().string();
#ifdef _WIN32
  return bundle / "Contents" / "x86_64-win" / (name + ".vst3");
#else
  return bundle / "Contents" / "x86_64-linux" / (name + ".so");
#endif
}

TVst3Module::TVst3Module(const std::filesystem::path& bundle) {
  const std::filesystem::path path = ModuleInBundle(bundle);
#ifdef _WIN32
  FHandle = LoadLibraryW(path.wstring().c_str());
  if (!FHandle)
    throw std::runtime_error("cannot load " + path.string());
  using TInit = bool (*)();
  auto init = reinterpret_cast<TInit>(Symbol(FHandle, "InitDll"));
  // On Windows InitDll may be absent; only a present entry that returns false is an error.
  if (init && !init())
    throw std::runtime_error("InitDll failed in " + path.string());
#else
  FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle)
    throw std::runtime_error(std::string("cannot load: ") + dlerror());
  using TEntry = bool (*)(void*);
  auto entry = reinterpret_cast<TEntry>(Symbol(FHandle, "ModuleEntry"));
  // On Linux ModuleEntry must exist and gets the library handle.
  if (!entry)
    throw std::runtime_error("no ModuleEntry in " + path.string());
  if (!entry(FHandle))
    throw std::runtime_error("ModuleEntry failed in " + path.string());
#endif
  using TGetFactory = IPluginFactory* (*)();
  auto getFactory = reinterpret_cast<TGetFactory>(Symbol(FHandle, "GetPluginFactory"));
  if (!getFactory || !(FFactory = getFactory()))
    throw std::runtime_error("no factory in " + path.string());
  // Both newer versions stay null when the factory does not answer for them; Factory2 and Factory3
  // pass that null on.
  FFactory2 = Query<IPluginFactory2>(FFactory);
  FFactory3 = Query<IPluginFactory3>(FFactory);
}

TVst3Module::~TVst3Module() {
  // Releases the queried versions, then the factory's own reference, before the module's exit runs
  // and the library is unloaded.
  for (FUnknown* f : {static_cast<FUnknown*>(FFactory3), static_cast<FUnknown*>(FFactory2),
                      static_cast<FUnknown*>(FFactory)})
    if (f)
      f->release();
#ifdef _WIN32
  using TExit = bool (*)();
  if (auto exit = reinterpret_cast<TExit>(Symbol(FHandle, "ExitDll")))
    exit();
  FreeLibrary(static_cast<HMODULE>(FHandle));
#else
  using TExit = bool (*)();
  if (auto exit = reinterpret_cast<TExit>(Symbol(FHandle, "ModuleExit")))
    exit();
  dlclose(FHandle);
#endif
}

// --- host objects

tresult TMemoryStream::queryInterface(const TUID _iid, void** obj) {
  return Answer(this, _iid, obj);
}

tresult TMemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  if (numBytes < 0)
    return kInvalidArgument;
  // Reads at most what remains after Position: with 10 bytes, Position 8 and 5 asked, count is 2.
  // At the end it reads 0 bytes and still returns kResultOk.
  const size_t count = std::min(static_cast<size_t>(numBytes), Bytes.size() - Position);
  if (count > 0) // an empty stream has no storage to copy from
    std::memcpy(buffer, Bytes.data() + Position, count);
  Position += count;
  if (numBytesRead)
    *numBytesRead = static_cast<int32>(count);
  return kResultOk;
}

tresult TMemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytes < 0)
    return kInvalidArgument;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // A write that runs past the end grows the vector; a write inside it overwrites in place.
  if (Position + static_cast<size_t>(numBytes) > Bytes.size())
    Bytes.resize(Position + static_cast<size_t>(numBytes));
  std::copy_n(bytes, numBytes, Bytes.begin() + static_cast<std::ptrdiff_t>(Position));
  Position += static_cast<size_t>(numBytes);
  if (numBytesWritten)
    *numBytesWritten = numBytes;
  return kResultOk;
}

tresult TMemoryStream::seek(int64 pos, int32 mode, int64* result) {
  int64 base = 0;
  // Any mode other than current or end counts from the start.
  if (mode == kIBSeekCur)
    base = static_cast<int64>(Position);
  else if (mode == kIBSeekEnd)
    base = static_cast<int64>(Bytes.size());
  const int64 target = base + pos;
  // A target past the end is refused and Position is kept, so Position never goes beyond
  // Bytes.size(); read and write rely on this.
  if (target < 0 || target > static_cast<int64>(Bytes.size()))
    return kResultFalse;
  Position = static_cast<size_t>(target);
  if (result)
    *result = target;
  return kResultOk;
}

tresult TMemoryStream::tell(int64* pos) {
  if (pos)
    *pos = static_cast<int64>(Position);
  return kResultOk;
}

tresult TEventList::queryInterface(const TUID _iid, void** obj) {
  return Answer(this, _iid, obj);
}

tresult TEventList::getEvent(int32 index, Event& e) {
  if (index < 0 || index >= getEventCount())
    return kInvalidArgument;
  // Copies the event out; later changes to the caller's copy do not reach Events.
  e = Events[static_cast<size_t>(index)];
  return kResultOk;
}

tresult TEventList::addEvent(Event& e) {
  Events.push_back(e);
  return kResultOk;
}

tresult TParamValueQueue::queryInterface(const TUID _iid, void** obj) {
  return Answer(this, _iid, obj);
}

tresult TParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= getPointCount())
    return kInvalidArgument;
  sampleOffset = Points[static_cast<size_t>(index)].Offset;
  value = Points[static_cast<size_t>(index)].Value;
  return kResultOk;
}

tresult TParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  index = getPointCount();
  // Points are appended in call order, with no sorting or merging by offset.
  Points.push_back({sampleOffset, value});
  return kResultOk;
}

tresult TParameterChanges::queryInterface(const TUID _iid, void** obj) {
  return Answer(this, _iid, obj);
}

IParamValueQueue* TParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= getParameterCount())
    return nullptr;
  return Queues[static_cast<size_t>(index)].get();
}

IParamValueQueue* TParameterChanges::addParameterData(const ParamID& id, int32& index) {
  // Keeps one queue per id: a second Add for the same parameter appends to its existing queue.
  for (size_t i = 0; i < Queues.size(); ++i)
    if (Queues[i]->Id == id) {
      index = static_cast<int32>(i);
      return Queues[i].get();
    }
  index = getParameterCount();
  Queues.push_back(std::make_unique<TParamValueQueue>(id));
  return Queues.back().get();
}

void TParameterChanges::Add(ParamID id, int32 offset, ParamValue value) {
  int32 index = 0;
  // `index` is only scratch here; it is overwritten by both calls.
  addParameterData(id, index)->addPoint(offset, value, index);
}

tresult THostContext::queryInterface(const TUID _iid, void** obj) {
  // Casts to each base explicitly because of multiple inheritance; FUnknown is answered with the
  // IHostApplication base.
  if (SameIid(_iid, FUnknown::iid) || SameIid(_iid, IHostApplication::iid))
    *obj = static_cast<IHostApplication*>(this);
  else if (SameIid(_iid, IComponentHandler::iid))
    *obj = static_cast<IComponentHandler*>(this);
  else if (SameIid(_iid, IComponentHandler2::iid))
    *obj = static_cast<IComponentHandler2*>(this);
  else {
    *obj = nullptr;
    return kNoInterface;
  }
  return kResultOk;
}

tresult THostContext::getName(String128 name) {
  CopyText("Krelto test host", name, 128);
  return kResultOk;
}

// The host makes no objects for the plugin; obj is cleared so no stale pointer is left.
tresult THostContext::createInstance(TUID, TUID, void** obj) {
  *obj = nullptr;
  return kNotImplemented;
}

tresult THostContext::beginEdit(ParamID id) {
  // Begin and end carry value 0, so tests can compare whole sequences of TEdit.
  Edits.push_back({'b', id, 0});
  return kResultOk;
}

tresult THostContext::performEdit(ParamID id, ParamValue valueNormalized) {
  Edits.push_back({'p', id, valueNormalized});
  return kResultOk;
}

tresult THostContext::endEdit(ParamID id) {
  Edits.push_back({'e', id, 0});
  return kResultOk;
}

tresult THostContext::restartComponent(int32 flags) {
  Restarts.push_back(flags);
  return kResultOk;
}

tresult THostContext::setDirty(TBool state) {
  // Only marks are counted; setDirty(false) leaves DirtyCount as it is.
  if (state)
    ++DirtyCount;
  return kResultOk;
}

// --- the instance

TVst3Instance::TVst3Instance(TVst3Module& module, const void* classId) : FModule(module) {
  void* object = nullptr;
  const auto* cid = static_cast<const char8*>(classId);
  // Any failure to make or initialise the component throws.
  if (module.Factory().createInstance(cid, IComponent::iid.Data(), &object) != kResultOk || !object)
    throw std::runtime_error("the factory made no component");
  Component = static_cast<IComponent*>(object);
  auto* context = static_cast<IHostApplication*>(&Host);
  if (Component->initialize(context) != kResultOk)
    throw std::runtime_error("the component did not initialise");
  Processor = Query<IAudioProcessor>(Component);
  // A component that also answers for IEditController is its own controller: it is not initialised
  // again, and the destructor does not terminate it a second time.
  if ((Controller = Query<IEditController>(Component))) {
    SingleObject = true;
  } else {
    TUID controllerId{};
    // The separate controller's initialise result is not checked; when no controller can be made,
    // Controller stays null and the calls below are skipped.
    if (Component->getControllerClassId(controllerId) == kResultOk &&
        module.Factory().createInstance(controllerId, IEditController::iid.Data(), &object) ==
            kResultOk &&
        object) {
      Controller = static_cast<IEditController*>(object);
      Controller->initialize(context);
    }
  }
  if (Controller)
    Controller->setComponentHandler(static_cast<IComponentHandler*>(&Host));
}

TVst3Instance::~TVst3Instance() {
  // Stops processing first, then detaches the handler so the controller cannot call the host while
  // it is torn down, and ends the component last.
  Deactivate();
  if (Controller) {
    Controller->setComponentHandler(nullptr);
    if (!SingleObject)
      Controller->terminate();
    Controller->release();
  }
  if (Processor)
    Processor->release();
  Component->terminate();
  Component->release();
}

void TVst3Instance::Activate(double sampleRate, int32 maxBlock) {
  ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
  Processor->setupProcessing(setup);
  // Every bus of both audio and event type, in both directions, is switched on.
  for (const MediaType type : {kAudio, kEvent})
    for (const BusDirection dir : {kInput, kOutput})
      for (int32 i = 0; i < Component->getBusCount(type, dir); ++i)
        Component->activateBus(type, dir, i, 1);
  Component->setActive(1);
  Processor->setProcessing(1);
  FActive = true;
  Context.sampleRate = sampleRate;
  FChannels.clear();
  size_t channels = 0;
  // Counts the channels of all audio buses, inputs before outputs. Process walks the buses in the
  // same order, so its pointers line up with FChannels. Each channel holds maxBlock samples, so
  // `frames` must not exceed it.
  for (const BusDirection dir : {kInput, kOutput})
    for (int32 i = 0; i < Component->getBusCount(kAudio, dir); ++i) {
      BusInfo bus{};
      Component->getBusInfo(kAudio, dir, i, bus);
      channels += static_cast<size_t>(bus.channelCount);
    }
  FChannels.assign(channels, std::vector<float>(static_cast<size_t>(maxBlock)));
  FChannelPointers.clear();
  for (auto& channel : FChannels)
    FChannelPointers.push_back(channel.data());
}

void TVst3Instance::Deactivate() {
  // Returns at once when not active, so the destructor may call it after an explicit Deactivate.
  if (!FActive)
    return;
  Processor->setProcessing(0);
  Component->setActive(0);
  FActive = false;
}

tresult TVst3Instance::Process(int32 frames) {
  // Indexed by BusDirection, with kInput as 0 and kOutput as 1.
  std::vector<AudioBusBuffers> buses[2];
  float** next = FChannelPointers.data();
  for (const BusDirection dir : {kInput, kOutput})
    for (int32 i = 0; i < Component->getBusCount(kAudio, dir); ++i) {
      BusInfo bus{};
      Component->getBusInfo(kAudio, dir, i, bus);
      AudioBusBuffers b{};
      b.numChannels = bus.channelCount;
      b.channelBuffers32 = next;
      next += bus.channelCount;
      buses[dir].push_back(b);
    }
  // Every channel is zeroed before each call, so inputs are silent and no output from a previous
  // call remains.
  for (auto& channel : FChannels)
    std::fill(channel.begin(), channel.end(), 0.0f);
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = frames;
  data.numInputs = static_cast<int32>(buses[kInput].size());
  data.numOutputs = static_cast<int32>(buses[kOutput].size());
  data.inputs = buses[kInput].data();
  data.outputs = buses[kOutput].data();
  data.inputParameterChanges = &InputChanges;
  data.outputParameterChanges = &OutputChanges;
  data.inputEvents = &InputEvents;
  data.outputEvents = &OutputEvents;
  // With WithContext false the plugin gets a null context, as when a host has no transport.
  data.processContext = WithContext ? &Context : nullptr;
  const tresult result = Processor->process(data);
  // The inputs are consumed by this call; the output lists keep their contents until a caller
  // clears them.
  InputEvents.Events.clear();
  InputChanges.Queues.clear();
  return result;
}

std::vector<uint8_t> TVst3Instance::ComponentState() {
  TMemoryStream stream;
  if (Component->getState(&stream) != kResultOk)
    throw std::runtime_error("getState failed");
  return stream.Bytes;
}

tresult TVst3Instance::LoadComponentState(std::vector<uint8_t> bytes) {
  // The bytes are moved into the stream, so the caller's vector is not copied.
  TMemoryStream stream(std::move(bytes));
  const tresult result = Component->setState(&stream);
  // As hosts do: the controller hears the component's state too.
  if (result == kResultOk && Controller) {
    // Rewinds because the component's read advanced Position; the controller's result is ignored
    // and never changes what is returned.
    stream.Position = 0;
    Controller->setComponentState(&stream);
  }
  return result;
}

std::optional<ParamID> TVst3Instance::MidiParameter(int16 channel, int16 controller) {
  // Null when there is no controller or it has no IMidiMapping. Only bus 0 is asked, and the
  // reference is released straight after the call.
  IMidiMapping* mapping = Query<IMidiMapping>(Controller);
  if (!mapping)
    return std::nullopt;
  ParamID id = 0;
  const tresult result = mapping->getMidiControllerAssignment(0, channel, controller, id);
  mapping->release();
  if (result != kResultOk)
    return std::nullopt;
  return id;
}

} // namespace krelto::vst3test
