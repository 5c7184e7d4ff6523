// Krelto beside another chord plugin, through one harness in one run: the MIDI Chord filter of
// x42's MIDI filters (Debian's x42-plugins) through lilv, and Krelto through lilv (its LV2 bundle)
// and through its VST 2.x entry (the plugin library this build made). All three play the same
// ten minutes at 44.1 kHz: a note every 50 ms, held 25 ms, up and down the white keys, each note
// becoming its diatonic triad (the peer's default chord without its octave; Krelto is set to the
// same triads, with no delays and no velocity shaping), in blocks of 64, 512 and 4096 samples. A
// block of silence (no events in or out) is measured too: its cost must not grow with the block's
// length.
//
// Each benchmark plays the ten minutes once per repetition, one iteration per block, so its time
// is the cost of one block. The host's own work (writing the input) is done before the clock
// starts; a block only hands over its prepared input and runs. "out/block" counts the MIDI the
// plugin sent, so the rows can be seen to do the same work. The VST build fills its two audio
// outputs with zeros in every block; "zeroing" measures that fill alone, and the summary shows
// Krelto's VST cost with and without it. Goal: Krelto at most the peer's cost at every size.
//
// Without the peer installed the program says so in one line and measures nothing.
#include "core/KreltoCore.h"
#include "formats/lv2/Lv2Urids.h"
#include "host/PluginLibrary.h"
#include "lv2/Lv2World.h"
#include "vst/VSTAbi.h"

#include <benchmark/benchmark.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace krelto::bench {
namespace {

using namespace krelto::vst;
using lv2test::TLv2World;

constexpr char kPeerUri[] = "http://gareus.org/oss/lv2/midifilter#midichord";
constexpr char kPeerOctaveSymbol[] = "c8";
constexpr double kSampleRate = 44100;
constexpr int64_t kLength = 10 * 60 * 44100; // ten minutes
constexpr int64_t kNoteEvery = 2205;         // 50 ms
constexpr int64_t kNoteHeld = 1102;          // 25 ms
constexpr int32_t kLowestNote = 48;          // C3, the lowest of the white keys played
constexpr int kWhiteKeysPlayed = 15;         // two octaves and the C above
constexpr uint8_t kVelocity = 100;
constexpr std::array<int32_t, 7> kMajorScale = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int32_t, 3> kBlockSizes = {64, 512, 4096};
constexpr int kRepetitions = 15;
constexpr char kLeast[] = "least";

// --- the ten minutes

struct TInputEvent {
  int64_t Time;
  uint8_t Bytes[3];
};

// Up the white keys and down again; each release comes before the next press.
std::vector<TInputEvent> TenMinutes() {
  std::vector<TInputEvent> events;
  int key = 0;
  int step = 1;
  for (int64_t t = 0; t + kNoteHeld < kLength; t += kNoteEvery) {
    const int32_t note = kLowestNote + 12 * (key / 7) + kMajorScale[static_cast<size_t>(key % 7)];
    events.push_back({t, {0x90, static_cast<uint8_t>(note), kVelocity}});
    events.push_back({t + kNoteHeld, {0x80, static_cast<uint8_t>(note), 0}});
    if (key + step < 0 || key + step >= kWhiteKeysPlayed)
      step = -step;
    key += step;
  }
  return events;
}

// The input of each block, as [first, end) into the events; blocks of silence have none.
struct TBlocks {
  explicit TBlocks(int32_t size, bool silent) : Size(size) {
    const int64_t count = (kLength + size - 1) / size;
    First.assign(static_cast<size_t>(count + 1), 0);
    if (silent)
      return;
    size_t e = 0;
    for (int64_t b = 0; b < count; ++b) {
      First[static_cast<size_t>(b)] = e;
      while (e < Events.size() && Events[e].Time < (b + 1) * size)
        ++e;
    }
    First.back() = Events.size();
  }
  int64_t Count() const { return static_cast<int64_t>(First.size()) - 1; }
  size_t Begin(int64_t b) const { return First[static_cast<size_t>(b)]; }
  size_t End(int64_t b) const { return First[static_cast<size_t>(b + 1)]; }

  static inline const std::vector<TInputEvent> Events = TenMinutes();
  int32_t Size;
  std::vector<size_t> First;
};

// --- Krelto's setup: the same triads the peer plays by default

// The state both of Krelto's formats load: on each white key its diatonic triad.
std::vector<uint8_t> TriadState() {
  TSilentCoreHost host;
  TKreltoCore core(host);
  {
    auto edit = core.EditSetup();
    for (size_t degree = 0; degree < kMajorScale.size(); ++degree) {
      TTriggerItem& trigger = edit.Setup().Triggers[static_cast<size_t>(kMajorScale[degree])];
      trigger.RootNote = kMajorScale[degree];
      trigger.ChordNotes.Clear();
      for (size_t third = 0; third < 3; ++third) {
        const size_t step = degree + 2 * third;
        const int32_t note = kMajorScale[step % 7] + 12 * static_cast<int32_t>(step / 7);
        trigger.ChordNotes.Append(note, static_cast<int32_t>(third));
      }
    }
  }
  std::vector<uint8_t> state;
  core.SaveState(state);
  return state;
}

const std::vector<uint8_t>& KreltoState() {
  static const std::vector<uint8_t> state = TriadState();
  return state;
}

// --- LV2, through our lilv world

class TLv2Bench {
 public:
  TLv2Bench(const LilvPlugin* plugin, const TBlocks& blocks) : FBlocks(blocks) {
    TLv2World& w = TLv2World::Default();
    FSchedule = {this, [](LV2_Worker_Schedule_Handle, uint32_t, const void*) {
                   return LV2_WORKER_ERR_UNKNOWN; // nothing the measured runs schedule
                 }};
    FFeatures = {{{LV2_URID__map, &w.MapFeature},
                  {LV2_URID__unmap, &w.UnmapFeature},
                  {LV2_WORKER__schedule, &FSchedule}}};
    for (size_t i = 0; i < FFeatures.size(); ++i)
      FFeatureList[i] = &FFeatures[i];
    FInstance = lilv_plugin_instantiate(plugin, kSampleRate, FFeatureList.data());
    if (!FInstance)
      throw std::runtime_error(std::string("could not instantiate ") +
                               lilv_node_as_uri(lilv_plugin_get_uri(plugin)));
    ConnectPorts(plugin);
    WriteInput();
  }
  ~TLv2Bench() {
    lilv_instance_deactivate(FInstance);
    lilv_instance_free(FInstance);
  }

  // Krelto's setup, through the state interface as a host restores a session.
  void RestoreKreltoState() {
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(FInstance, LV2_STATE__interface));
    if (!state)
      throw std::runtime_error("Krelto's LV2 build has no state interface");
    TLv2World& w = TLv2World::Default();
    FRetrieve = {w.Map(lv2::ChunkPropertyUri().c_str()), w.Map(LV2_ATOM__Chunk), &KreltoState()};
    if (state->restore(lilv_instance_get_handle(FInstance), Retrieve, &FRetrieve, 0,
                       FFeatureList.data()) != LV2_STATE_SUCCESS)
      throw std::runtime_error("Krelto's LV2 build did not take the state");
  }

  void SetControl(const LilvPlugin* plugin, const char* symbol, float value) {
    LilvNode* name = lilv_new_string(TLv2World::Default().World, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, name);
    lilv_node_free(name);
    if (!port)
      throw std::runtime_error(std::string("no control port ") + symbol);
    FControls[lilv_port_get_index(plugin, port)] = value;
  }

  void Activate() { lilv_instance_activate(FInstance); }

  void Block(int64_t b) {
    const int64_t at = FSequenceOf[static_cast<size_t>(b)];
    lilv_instance_connect_port(FInstance, FInputPort, FInput.data() + at);
    for (TOutput& out : FOutputs) {
      auto* atom = reinterpret_cast<LV2_Atom*>(out.Buffer.data());
      atom->size = kOutputCapacity - sizeof(LV2_Atom);
      atom->type = FChunkType;
    }
    lilv_instance_run(FInstance, static_cast<uint32_t>(FBlocks.Size));
    FSent += reinterpret_cast<const LV2_Atom*>(FOutputs.front().Buffer.data())->size -
             sizeof(LV2_Atom_Sequence_Body);
  }
  // Each MIDI event of a sequence takes its time stamp, its atom header and three bytes padded.
  int64_t Sent() const { return FSent / (sizeof(int64_t) + sizeof(LV2_Atom) + 8); }

 private:
  static constexpr uint32_t kOutputCapacity = 8192;
  struct TOutput {
    std::vector<uint64_t> Buffer = std::vector<uint64_t>(kOutputCapacity / sizeof(uint64_t));
  };
  struct TRetrieved {
    LV2_URID Key;
    LV2_URID Type;
    const std::vector<uint8_t>* Bytes;
  };
  static const void* Retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                              uint32_t* flags) {
    const auto& r = *static_cast<const TRetrieved*>(handle);
    if (key != r.Key)
      return nullptr;
    *size = r.Bytes->size();
    *type = r.Type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return r.Bytes->data();
  }

  // Control inputs at their defaults, control outputs into a scratch value; the first atom
  // input takes the blocks' MIDI, the atom outputs (MIDI first) their own buffers.
  void ConnectPorts(const LilvPlugin* plugin) {
    TLv2World& w = TLv2World::Default();
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    FControls.assign(count, 0);
    std::vector<float> defaults(count);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    const LilvNode* input = w.Uri(LV2_CORE__InputPort);
    const LilvNode* control = w.Uri(LV2_CORE__ControlPort);
    const LilvNode* atom = w.Uri(LV2_ATOM__AtomPort);
    FOutputs.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
      const bool isInput = lilv_port_is_a(plugin, port, input);
      if (lilv_port_is_a(plugin, port, control)) {
        if (isInput && !std::isnan(defaults[i]))
          FControls[i] = defaults[i];
        lilv_instance_connect_port(FInstance, i, &FControls[i]);
      } else if (lilv_port_is_a(plugin, port, atom)) {
        if (isInput) {
          FInputPort = i;
        } else {
          FOutputs.emplace_back();
          lilv_instance_connect_port(FInstance, i, FOutputs.back().Buffer.data());
        }
      } else {
        throw std::runtime_error("a port this harness cannot connect");
      }
    }
    FChunkType = w.Map(LV2_ATOM__Chunk);
  }

  // Every block's sequence, written before the clock starts; blocks of silence share one.
  void WriteInput() {
    TLv2World& w = TLv2World::Default();
    const LV2_URID midi = w.Map(LV2_MIDI__MidiEvent);
    constexpr size_t kSequenceSpace = sizeof(LV2_Atom_Sequence) / sizeof(uint64_t);
    constexpr size_t kEventSpace = 3; // time, atom header, three bytes padded to eight
    size_t words = kSequenceSpace;
    for (int64_t b = 0; b < FBlocks.Count(); ++b)
      if (FBlocks.End(b) > FBlocks.Begin(b))
        words += kSequenceSpace + kEventSpace * (FBlocks.End(b) - FBlocks.Begin(b));
    FInput.assign(words, 0);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &w.MapFeature);
    const auto write = [&](size_t at, size_t first, size_t end) {
      lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(FInput.data() + at),
                                (FInput.size() - at) * sizeof(uint64_t));
      LV2_Atom_Forge_Frame frame;
      lv2_atom_forge_sequence_head(&forge, &frame, 0);
      for (size_t e = first; e < end; ++e) {
        const TInputEvent& event = TBlocks::Events[e];
        lv2_atom_forge_frame_time(&forge, event.Time % FBlocks.Size);
        lv2_atom_forge_atom(&forge, 3, midi);
        lv2_atom_forge_write(&forge, event.Bytes, 3);
      }
      lv2_atom_forge_pop(&forge, &frame);
      return at + kSequenceSpace + kEventSpace * (end - first);
    };
    size_t next = write(0, 0, 0);
    FSequenceOf.assign(static_cast<size_t>(FBlocks.Count()), 0);
    for (int64_t b = 0; b < FBlocks.Count(); ++b) {
      if (FBlocks.End(b) == FBlocks.Begin(b))
        continue;
      FSequenceOf[static_cast<size_t>(b)] = static_cast<int64_t>(next);
      next = write(next, FBlocks.Begin(b), FBlocks.End(b));
    }
  }

  const TBlocks& FBlocks;
  LV2_Worker_Schedule FSchedule{};
  std::array<LV2_Feature, 3> FFeatures{};
  std::array<const LV2_Feature*, 4> FFeatureList{};
  LilvInstance* FInstance = nullptr;
  std::vector<float> FControls;
  uint32_t FInputPort = 0;
  std::vector<TOutput> FOutputs;
  LV2_URID FChunkType = 0;
  std::vector<uint64_t> FInput;
  std::vector<int64_t> FSequenceOf; // word offset of each block's sequence in FInput
  TRetrieved FRetrieve{};
  int64_t FSent = 0;
};

// --- VST 2.x, through the entry point of the library this build made

class TVstBench {
 public:
  static constexpr size_t kMaxBlockEvents = 8;

  explicit TVstBench(const TBlocks& blocks) : FBlocks(blocks) {
    static host::TPluginLibrary library(KRELTO_PLUGIN_PATH);
    FCurrent = this;
    FEffect = library.Entry(&Host);
    if (!FEffect)
      throw std::runtime_error("the VST entry made no plugin");
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    Dispatch(effSetBlockSize, 0, blocks.Size);
    const std::vector<uint8_t>& state = KreltoState();
    if (Dispatch(effSetChunk, 1, static_cast<VstIntPtr>(state.size()),
                 const_cast<uint8_t*>(state.data())) != 1)
      throw std::runtime_error("Krelto's VST build did not take the state");
    Dispatch(effMainsChanged, 0, 1);
    Dispatch(effStartProcess);
    FLeft.assign(static_cast<size_t>(blocks.Size), 0);
    FRight.assign(static_cast<size_t>(blocks.Size), 0);
    WriteInput();
    FTime.flags = kVstTransportPlaying;
    FTime.sampleRate = kSampleRate;
  }
  ~TVstBench() {
    Dispatch(effStopProcess);
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
  }

  void Block(int64_t b) {
    if (const int64_t list = FListOf[static_cast<size_t>(b)]; list >= 0)
      Dispatch(effProcessEvents, 0, 0, &FLists[static_cast<size_t>(list)]);
    float* outputs[2] = {FLeft.data(), FRight.data()};
    FEffect->processReplacing(FEffect, nullptr, outputs, FBlocks.Size);
    FTime.samplePos += FBlocks.Size;
  }
  int64_t Sent() const { return FSent; }

 private:
  struct TList {
    int32_t numEvents = 0;
    VstIntPtr reserved = 0;
    std::array<VstEvent*, kMaxBlockEvents> events{};
  };
  static_assert(offsetof(TList, events) == offsetof(VstEvents, events));

  VstIntPtr Dispatch(int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0) {
    return FEffect->dispatcher(FEffect, opcode, index, value, ptr, opt);
  }
  static VstIntPtr Host(AEffect*, int32_t opcode, int32_t, VstIntPtr, void* ptr, float) {
    switch (opcode) {
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterGetTime:
      return reinterpret_cast<VstIntPtr>(&FCurrent->FTime);
    case audioMasterProcessEvents:
      FCurrent->FSent += static_cast<const VstEvents*>(ptr)->numEvents;
      return 1;
    default:
      return 0;
    }
  }

  void WriteInput() {
    FEvents.resize(TBlocks::Events.size());
    for (size_t e = 0; e < FEvents.size(); ++e) {
      VstMidiEvent& m = FEvents[e];
      m = {};
      m.type = kVstMidiType;
      m.byteSize = kMidiEventByteSize;
      m.deltaFrames = static_cast<int32_t>(TBlocks::Events[e].Time % FBlocks.Size);
      for (size_t i = 0; i < 3; ++i)
        m.midiData[i] = static_cast<char>(TBlocks::Events[e].Bytes[i]);
    }
    FListOf.assign(static_cast<size_t>(FBlocks.Count()), -1);
    for (int64_t b = 0; b < FBlocks.Count(); ++b) {
      const size_t first = FBlocks.Begin(b);
      const size_t n = FBlocks.End(b) - first;
      if (n == 0)
        continue;
      if (n > kMaxBlockEvents)
        throw std::runtime_error("more input in one block than the harness holds");
      TList& list = FLists.emplace_back();
      list.numEvents = static_cast<int32_t>(n);
      for (size_t i = 0; i < n; ++i)
        list.events[i] = reinterpret_cast<VstEvent*>(&FEvents[first + i]);
      FListOf[static_cast<size_t>(b)] = static_cast<int64_t>(FLists.size() - 1);
    }
  }

  // The host callback has no user pointer; one instance is measured at a time.
  static inline TVstBench* FCurrent = nullptr;
  const TBlocks& FBlocks;
  AEffect* FEffect = nullptr;
  VstTimeInfo FTime{};
  std::vector<float> FLeft, FRight;
  std::vector<VstMidiEvent> FEvents;
  std::vector<TList> FLists;
  std::vector<int64_t> FListOf; // index into FLists, -1 for a block without input
  int64_t FSent = 0;
};

// --- the measurements

enum class TSubject { Peer, KreltoLv2, KreltoVst, Zeroing };
constexpr std::array<const char*, 4> kSubjectNames = {"peer", "krelto_lv2", "krelto_vst",
                                                      "zeroing"};

template <class TPlayer> void Play(benchmark::State& state, TPlayer& player, int64_t blocks) {
  int64_t b = 0;
  for (auto _ : state)
    player.Block(b++);
  state.counters["out/block"] = static_cast<double>(player.Sent()) / static_cast<double>(blocks);
}

void Measure(benchmark::State& state, TSubject subject, int32_t size, bool silent) {
  const TBlocks blocks(size, silent);
  TLv2World& w = TLv2World::Default();
  switch (subject) {
  case TSubject::Peer: {
    const LilvPlugin* plugin = w.Find(kPeerUri);
    TLv2Bench peer(plugin, blocks);
    peer.SetControl(plugin, kPeerOctaveSymbol, 0); // a triad, not the default triad and octave
    peer.Activate();
    Play(state, peer, blocks.Count());
    break;
  }
  case TSubject::KreltoLv2: {
    TLv2Bench krelto(w.Plugin, blocks);
    krelto.RestoreKreltoState();
    krelto.Activate();
    Play(state, krelto, blocks.Count());
    break;
  }
  case TSubject::KreltoVst: {
    TVstBench krelto(blocks);
    Play(state, krelto, blocks.Count());
    break;
  }
  case TSubject::Zeroing: {
    // What the VST framework does to the two outputs of every block.
    std::vector<float> left(static_cast<size_t>(size)), right(static_cast<size_t>(size));
    for (auto _ : state) {
      std::fill_n(left.data(), size, 0.0f);
      std::fill_n(right.data(), size, 0.0f);
      benchmark::DoNotOptimize(left.data());
      benchmark::DoNotOptimize(right.data());
      benchmark::ClobberMemory();
    }
    break;
  }
  }
}

std::string Name(TSubject subject, int32_t size, bool silent) {
  return std::string(kSubjectNames[static_cast<size_t>(subject)]) + (silent ? "/silent/" : "/") +
         std::to_string(size);
}

// Keeps the least CPU time of every benchmark's repetitions and prints them side by side at the
// end. On a machine others share, a repetition only ever costs more than the work itself (another
// process took the cache or the core), so the least is the steadiest measure of the work.
class TSummary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == kLeast) {
        FLeast[run.run_name.function_name] = run.GetAdjustedCPUTime();
        FRepetitions = run.repetitions;
      }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nLeast CPU time per block of %d repetitions, ns (ratio: Krelto / peer)\n",
                static_cast<int>(FRepetitions));
    std::printf("%-14s %6s %10s %10s %10s %10s %11s %9s %9s\n", "", "block", "peer", "krelto_lv2",
                "krelto_vst", "zeroing", "vst-zeroing", "lv2/peer", "vst-z/peer");
    for (const bool silent : {false, true}) {
      for (const int32_t size : kBlockSizes) {
        const double peer = Get(TSubject::Peer, size, silent);
        const double lv2 = Get(TSubject::KreltoLv2, size, silent);
        const double vst = Get(TSubject::KreltoVst, size, silent);
        const double zeroing = Get(TSubject::Zeroing, size, false);
        std::printf("%-14s %6d %10.1f %10.1f %10.1f %10.1f %11.1f %9.2f %9.2f\n",
                    silent ? "silence" : "ten minutes", size, peer, lv2, vst, zeroing,
                    vst - zeroing, lv2 / peer, (vst - zeroing) / peer);
      }
    }
  }

 private:
  double Get(TSubject subject, int32_t size, bool silent) const {
    const auto it = FLeast.find(Name(subject, size, silent));
    return it == FLeast.end() ? 0 : it->second;
  }
  std::map<std::string, double> FLeast;
  int64_t FRepetitions = 0;
};

void Register() {
  for (const bool silent : {false, true}) {
    for (const int32_t size : kBlockSizes) {
      const int64_t count = TBlocks(size, true).Count();
      for (const TSubject subject :
           {TSubject::Peer, TSubject::KreltoLv2, TSubject::KreltoVst, TSubject::Zeroing}) {
        if (silent && subject == TSubject::Zeroing)
          continue;
        benchmark::RegisterBenchmark(Name(subject, size, silent).c_str(), Measure, subject, size,
                                     silent)
            ->Iterations(count)
            ->ComputeStatistics(kLeast, [](const std::vector<double>& v) {
              return *std::min_element(v.begin(), v.end());
            });
      }
    }
  }
}

} // namespace
} // namespace krelto::bench

int main(int argc, char** argv) {
  using namespace krelto::bench;
  // Creating a Krelto reads its settings and init preset: from a scratch folder, not the user's.
  const auto root = std::filesystem::temp_directory_path() / "krelto-bench-data";
  ::setenv("KRELTO_DATA_ROOT", root.c_str(), 1);
  // Repeated unless the command line says otherwise (later flags win), only the statistics shown.
  // The repetitions of all rows are run in a random order, so that a change in the machine's load
  // during the run does not fall on one row alone.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=" + std::to_string(kRepetitions);
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions.data(), aggregates.data(), interleaving.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (!TLv2World::Default().Find(kPeerUri)) {
    std::printf("bench_chord_peer: skipped: the peer %s (Debian package x42-plugins) is not "
                "installed\n",
                kPeerUri);
    return 0;
  }
  if (!TLv2World::Default().Plugin) {
    std::fprintf(stderr, "bench_chord_peer: Krelto's LV2 bundle was not found on %s\n",
                 KRELTO_LV2_PATH);
    return 1;
  }
  Register();
  TSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  return 0;
}
