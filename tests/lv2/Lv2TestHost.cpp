/*
 * Drives one plugin instance through lilv as a host would. The constructor instantiates it with
 * map, unmap, log and worker features, connects each parameter port to a slot holding the port's
 * default, connects the atom ports and activates. Run packs the queued MIDI and positions into one
 * atom sequence sorted by frame, marks both output buffers as empty room, runs, then turns the
 * MIDI into a timed list and counts StateChanged notices. State goes through the plugin's state
 * interface, with Store and Retrieve callbacks that carry a single chunk value, and a global test
 * environment gives the process a data folder of its own.
 */
#include "lv2/Lv2TestHost.h"

#include "core/KreltoCore.h"
#include "formats/lv2/Lv2Ports.h"
#include "formats/lv2/Lv2Urids.h"

#include <gtest/gtest.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

namespace krelto::lv2test {

using namespace krelto::lv2;

namespace {
// Capacities in bytes; the buffers are vectors of uint64_t for atom alignment, so 65536 bytes
// become 8192 elements.
constexpr size_t kInputCapacity = 65536;
constexpr size_t kNotifyCapacity = 16384;

// The one value Retrieve hands out, under Key only; a null Value stands for a state that holds
// nothing of ours.
struct TRetrieved {
  LV2_URID Key;
  const void* Value;
  size_t Size;
  LV2_URID Type;
};

// Answers only the chunk key and only when a value is there; any other case returns nullptr, which
// is how RestoreNothing looks like a state without our chunk.
const void* Retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                     uint32_t* flags) {
  const auto& r = *static_cast<const TRetrieved*>(handle);
  if (key != r.Key || !r.Value)
    return nullptr;
  *size = r.Size;
  *type = r.Type;
  *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
  return r.Value;
}

// Calls counts store calls so that SaveChunk can check the plugin stores exactly one value.
struct TStored {
  TLv2World* World;
  std::vector<uint8_t> Bytes;
  int Calls = 0;
};

// Checks that the plugin stores its chunk under the chunk property, typed atom:Chunk, as POD and
// portable, then copies the bytes; a second call would replace them, which the Calls check
// catches.
LV2_State_Status Store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                       uint32_t type, uint32_t flags) {
  auto& s = *static_cast<TStored*>(handle);
  ++s.Calls;
  EXPECT_EQ(key, s.World->Map(ChunkPropertyUri().c_str()));
  EXPECT_EQ(type, s.World->Map(LV2_ATOM__Chunk));
  EXPECT_EQ(flags, static_cast<uint32_t>(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
  const auto* bytes = static_cast<const uint8_t*>(value);
  s.Bytes.assign(bytes, bytes + size);
  return LV2_STATE_SUCCESS;
}

void ResetOutputBuffer(std::vector<uint64_t>& buffer, LV2_URID chunkType) {
  auto* atom = reinterpret_cast<LV2_Atom*>(buffer.data());
  // As jalv does: the room for the plugin's sequence, marked as a chunk until it writes one.
  atom->size = static_cast<uint32_t>(buffer.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
  atom->type = chunkType;
}
// Every instance of this program, LV2 and VST 2.x alike, starts from an empty data folder of its
// own: no init preset or settings another test left behind can change what a new one is.
class TPrivateDataRoot : public testing::Environment {
 public:
  // mkdtemp replaces the six X's in place, so the pattern string ends up as the folder's name; the
  // last argument of setenv overwrites any value already set.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "krelto-lv2-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FRoot = pattern;
    setenv("KRELTO_DATA_ROOT", FRoot.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(FRoot); }

 private:
  std::string FRoot;
};
// Registered during static initialisation so that it runs before any test; gtest then owns the
// environment object.
[[maybe_unused]] testing::Environment* const kPrivateDataRoot =
    testing::AddGlobalTestEnvironment(new TPrivateDataRoot);
} // namespace

// Each buffer is sized in uint64_t elements, so the byte capacity is divided by 8. With no plugin
// found the test fails and Handle stays null, so the destructor does nothing.
TLv2Instance::TLv2Instance(uint32_t midiOutCapacity)
    : FWorld(TLv2World::Default()), FInput(kInputCapacity / sizeof(uint64_t)),
      FMidiOut(midiOutCapacity / sizeof(uint64_t)), FNotify(kNotifyCapacity / sizeof(uint64_t)) {
  if (!FWorld.Plugin) {
    ADD_FAILURE() << "no plugin " << kPluginUri << " on " << KRELTO_LV2_PATH;
    return;
  }
  FLog = {this, LogPrintf, LogVPrintf};
  FSchedule = {this, ScheduleWork};
  FFeatures = {{{LV2_URID__map, &FWorld.MapFeature},
                {LV2_URID__unmap, &FWorld.UnmapFeature},
                {LV2_LOG__log, &FLog},
                {LV2_WORKER__schedule, &FSchedule}}};
  // Four features fill the first four of five list slots; the fifth is the null that ends the
  // list.
  for (size_t i = 0; i < FFeatures.size(); ++i)
    FFeatureList[i] = &FFeatures[i];
  FFeatureList.back() = nullptr;
  lv2_atom_forge_init(&FForge, &FWorld.MapFeature);

  Handle = lilv_plugin_instantiate(FWorld.Plugin, kSampleRate, FFeatureList.data());
  if (!Handle) {
    ADD_FAILURE() << "the plugin did not instantiate";
    return;
  }
  // Each control slot starts at the port's default from the plugin's description, 0 when none is
  // given, and the port is connected to that slot, so a host edit is just a write into FControls.
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const LilvPort* port = lilv_plugin_get_port_by_index(FWorld.Plugin, ParameterPort(index));
    LilvNode* defaultValue = nullptr;
    lilv_port_get_range(FWorld.Plugin, port, &defaultValue, nullptr, nullptr);
    Control(index) = defaultValue ? lilv_node_as_float(defaultValue) : 0;
    lilv_node_free(defaultValue);
    lilv_instance_connect_port(Handle, ParameterPort(index), &Control(index));
  }
  lilv_instance_connect_port(Handle, kPortEventsIn, FInput.data());
  lilv_instance_connect_port(Handle, kPortMidiOut, FMidiOut.data());
  lilv_instance_connect_port(Handle, kPortNotify, FNotify.data());
  Activate();
}

TLv2Instance::~TLv2Instance() {
  if (!Handle)
    return;
  Deactivate();
  lilv_instance_free(Handle);
}

// FActive keeps calls balanced: a second Activate or Deactivate in a row does not reach the
// plugin.
void TLv2Instance::Activate() {
  if (!FActive)
    lilv_instance_activate(Handle);
  FActive = true;
}

void TLv2Instance::Deactivate() {
  if (FActive)
    lilv_instance_deactivate(Handle);
  FActive = false;
}

int TLv2Instance::LogPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = LogVPrintf(handle, type, format, args);
  va_end(args);
  return result;
}

// Every log level goes into the same list; a message longer than 1023 characters is cut, while the
// return value is the full length vsnprintf would have written.
int TLv2Instance::LogVPrintf(LV2_Log_Handle handle, LV2_URID, const char* format, va_list args) {
  char text[1024];
  const int result = std::vsnprintf(text, sizeof text, format, args);
  static_cast<TLv2Instance*>(handle)->FLogLines.emplace_back(text);
  return result;
}

LV2_Worker_Status TLv2Instance::ScheduleWork(LV2_Worker_Schedule_Handle, uint32_t, const void*) {
  ADD_FAILURE() << "the DSP has no work for a worker yet";
  return LV2_WORKER_ERR_UNKNOWN;
}

void TLv2Instance::Midi(int32_t frame, const testhost::TMidiMessage& message) {
  FQueued.push_back({frame, false, message, {}});
}

void TLv2Instance::Position(int32_t frame, const TPosition& position) {
  FQueued.push_back({frame, true, {}, position});
}

// stable_sort orders by frame but keeps the order of queueing among events at the same frame.
void TLv2Instance::WriteInput(int32_t frames) {
  std::stable_sort(FQueued.begin(), FQueued.end(),
                   [](const TQueued& a, const TQueued& b) { return a.Frame < b.Frame; });
  LV2_Atom_Forge& forge = FForge;
  lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(FInput.data()),
                            FInput.size() * sizeof(uint64_t));
  LV2_Atom_Forge_Frame sequence;
  lv2_atom_forge_sequence_head(&forge, &sequence, 0);
  // Writes speed and frame in the chosen number type; Int and Long cut off any fraction, and
  // Double is the case after the switch.
  const auto number = [&forge](TNumberType type, double value) {
    switch (type) {
    case TNumberType::Int:
      return lv2_atom_forge_int(&forge, static_cast<int32_t>(value));
    case TNumberType::Long:
      return lv2_atom_forge_long(&forge, static_cast<int64_t>(value));
    case TNumberType::Float:
      return lv2_atom_forge_float(&forge, static_cast<float>(value));
    case TNumberType::Double:
      break;
    }
    return lv2_atom_forge_double(&forge, value);
  };
  for (const TQueued& q : FQueued) {
    // An event outside the block fails the test but is still written.
    EXPECT_TRUE(q.Frame >= 0 && q.Frame < frames) << "input at " << q.Frame;
    lv2_atom_forge_frame_time(&forge, q.Frame);
    if (q.IsPosition) {
      LV2_Atom_Forge_Frame object;
      lv2_atom_forge_object(&forge, &object, 0, FWorld.Map(LV2_TIME__Position));
      lv2_atom_forge_key(&forge, FWorld.Map(LV2_TIME__speed));
      number(q.Position.Type, q.Position.Speed);
      lv2_atom_forge_key(&forge, FWorld.Map(LV2_TIME__frame));
      number(q.Position.Type, q.Position.Frame);
      lv2_atom_forge_pop(&forge, &object);
    } else {
      // Every MIDI event is written as three bytes, whatever the status.
      const uint8_t bytes[3] = {q.Midi.Status, q.Midi.Data1, q.Midi.Data2};
      lv2_atom_forge_atom(&forge, 3, FWorld.Map(LV2_MIDI__MidiEvent));
      lv2_atom_forge_write(&forge, bytes, 3);
    }
  }
  lv2_atom_forge_pop(&forge, &sequence);
  ASSERT_NE(forge.offset, 0u) << "the input did not fit";
  // Cleared so that the next Run starts from an empty queue.
  FQueued.clear();
}

// The output buffers are reset before each run because the plugin overwrites their header with the
// sequence it writes; FTime grows only after reading, so events are stamped from the block's
// start.
void TLv2Instance::Run(int32_t frames) {
  WriteInput(frames);
  const LV2_URID chunk = FWorld.Map(LV2_ATOM__Chunk);
  ResetOutputBuffer(FMidiOut, chunk);
  ResetOutputBuffer(FNotify, chunk);
  lilv_instance_run(Handle, static_cast<uint32_t>(frames));
  ReadOutput(frames);
  ReadNotify();
  FTime += frames;
}

void TLv2Instance::ReadOutput(int32_t frames) {
  const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(FMidiOut.data());
  ASSERT_EQ(sequence->atom.type, FWorld.Map(LV2_ATOM__Sequence)) << "midi_out not written";
  int64_t previous = 0;
  LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
    const int64_t frame = event->time.frames;
    EXPECT_GE(frame, previous) << "MIDI out of time order";
    EXPECT_TRUE(frame >= 0 && frame < frames) << "MIDI at " << frame << " of " << frames;
    previous = frame;
    ASSERT_EQ(event->body.type, FWorld.Map(LV2_MIDI__MidiEvent));
    const auto* bytes = static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&event->body));
    // A message of two bytes gets a zero as its second data byte.
    const uint8_t data2 = event->body.size > 2 ? bytes[2] : 0;
    FOutput.push_back({FTime + frame, bytes[0], bytes[1], data2});
  }
}

// Only state:StateChanged objects are counted; any other notice fails the test.
void TLv2Instance::ReadNotify() {
  const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(FNotify.data());
  ASSERT_EQ(sequence->atom.type, FWorld.Map(LV2_ATOM__Sequence)) << "notify not written";
  LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
    if (event->body.type == FWorld.Map(LV2_ATOM__Object) &&
        object->body.otype == FWorld.Map(LV2_STATE__StateChanged))
      ++StateChangedCount;
    else
      ADD_FAILURE() << "unexpected notice of type " << FWorld.Unmap(event->body.type);
  }
}

std::vector<test::TTimedOutput> TLv2Instance::TakeOutput() {
  // std::exchange hands over the list and leaves it empty, so each call returns only what came
  // since the last one.
  return std::exchange(FOutput, {});
}

std::vector<std::string> TLv2Instance::TakeLog() {
  return std::exchange(FLogLines, {});
}

namespace {
// When the plugin has no state interface the test fails and an interface with null functions is
// returned in its place.
const LV2_State_Interface& StateInterface(LilvInstance* handle) {
  const auto* state = static_cast<const LV2_State_Interface*>(
      lilv_instance_get_extension_data(handle, LV2_STATE__interface));
  EXPECT_NE(state, nullptr);
  static const LV2_State_Interface kNone = {nullptr, nullptr};
  return state ? *state : kNone;
}
} // namespace

std::vector<uint8_t> TLv2Instance::SaveChunk() {
  TStored stored{&FWorld, {}};
  const LV2_State_Interface& state = StateInterface(Handle);
  EXPECT_EQ(state.save(lilv_instance_get_handle(Handle), Store, &stored, 0, FFeatureList.data()),
            LV2_STATE_SUCCESS);
  // Exactly one store call is expected per save: the chunk and nothing else.
  EXPECT_EQ(stored.Calls, 1);
  return stored.Bytes;
}

LV2_State_Status TLv2Instance::RestoreValue(const void* value, size_t size, LV2_URID type) {
  // The value goes to the plugin as the only entry of the state, under the chunk property key.
  TRetrieved retrieved{FWorld.Map(ChunkPropertyUri().c_str()), value, size, type};
  const LV2_State_Interface& state = StateInterface(Handle);
  return state.restore(lilv_instance_get_handle(Handle), Retrieve, &retrieved, 0,
                       FFeatureList.data());
}

LV2_State_Status TLv2Instance::RestoreChunk(const std::vector<uint8_t>& bytes) {
  // An empty chunk still is a value: a host hands over a pointer, even for no bytes.
  static const uint8_t kNothing = 0;
  return RestoreValue(bytes.empty() ? &kNothing : bytes.data(), bytes.size(),
                      FWorld.Map(LV2_ATOM__Chunk));
}

// With a null value Retrieve answers nothing for every key, as a state without our chunk does.
LV2_State_Status TLv2Instance::RestoreNothing() {
  return RestoreValue(nullptr, 0, 0);
}

// Loads the chunk into a separate core with a silent host; the values come back in parameter index
// order, so a parameter index also indexes this list, and a chunk that does not load fails the
// test.
std::vector<float> ParametersOf(const std::vector<uint8_t>& chunk) {
  TSilentCoreHost host;
  TKreltoCore core(host);
  EXPECT_TRUE(core.LoadState(chunk));
  std::vector<float> values;
  for (int32_t index = 0; index < kParameterCount; ++index)
    values.push_back(core.ParameterValue(index));
  return values;
}

} // namespace krelto::lv2test
