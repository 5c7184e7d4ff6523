#pragma once
// One Krelto instance in an LV2 host: a core (core/KreltoCore.h) behind the ports of
// Lv2Ports.h. The host's calls reach it through the descriptor (Lv2Descriptor.h).
//
// Who owns a parameter value: the host owns the control ports. A port value that differs from
// the last one seen is a host edit and goes to the core; the first run() after creation or after
// a state restore takes the values as seen, so port defaults never overwrite the init preset or
// a restored setup. A change made inside the core (a mapped controller) stays in the core until
// the port itself changes; the host only hears that its project changed (state:StateChanged on
// the notify port).
//
// Thread rules (LV2's threading classes):
// - Create and destruction: the host's instantiation thread, never while anything else runs.
// - ConnectPort, Run: the audio thread. Run never allocates in steady state, locks nothing and
//   does no I/O.
// - Deactivate: any thread; it only raises the core's suspend flag.
// - Save, Restore: a control thread of the host's, possibly while Run runs: they reach only the
//   core's control side (serialised by its setup lock) and leave the audio thread one flag.
#include "core/KreltoCore.h"
#include "formats/lv2/Lv2Ports.h"
#include "formats/lv2/Lv2SequenceWriter.h"
#include "formats/lv2/Lv2Transport.h"
#include "formats/lv2/Lv2Urids.h"

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/state/state.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace krelto::lv2 {

class TLv2Plugin final : private ICoreHost, private IMidiOutput {
 public:
  // Null (and a line through log:log or on standard error) when the host lacks a required
  // feature (urid:map, work:schedule). The core may throw while it loads the user's files.
  static std::unique_ptr<TLv2Plugin> Create(double sampleRate, const LV2_Feature* const* features);
  ~TLv2Plugin();
  TLv2Plugin(const TLv2Plugin&) = delete;
  TLv2Plugin& operator=(const TLv2Plugin&) = delete;

  void ConnectPort(uint32_t port, void* data) noexcept;
  // The host stops processing: the next run first ends whatever sounds.
  void Deactivate() noexcept { FCore->Suspend(); }
  void Run(uint32_t sampleCount) noexcept;

  // The setup as one atom:Chunk, the bytes of the VST 2.x program chunk.
  LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle);
  // A chunk that does not load leaves the setup as it was and is reported through log:log. With
  // no chunk at all (an empty state) the instance starts over as a new one does.
  LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

 private:
  // One event of the input sequence the core takes, kept only during Run: a short MIDI message,
  // or a time:Position (Position set).
  struct TInputItem {
    int32_t Frame;
    const LV2_Atom_Object* Position;
    TCoreMidiEvent Midi;
  };
  // Output the port had no room for, written first in the next run.
  static constexpr size_t kMaxDeferred = 1024;

  TLv2Plugin(double sampleRate, LV2_URID_Map& map, LV2_Log_Log* log);

  // ICoreHost. No editor lives in this binary: gestures and editor updates have no one to reach.
  void ParameterChanged(int32_t index, float plainValue) noexcept override;
  void BeginEdit(int32_t) noexcept override {}
  void EndEdit(int32_t) noexcept override {}
  void RequestEditorUpdate() noexcept override {}
  // IMidiOutput: the core's MIDI of the piece being processed.
  void Send(const TCoreMidiEvent& event) override;

  void ReadControlPorts() noexcept;
  void CollectInput(int32_t frames) noexcept;
  void ProcessPiece(int32_t start, int32_t end) noexcept;
  bool WriteMidi(const TCoreMidiEvent& event, int64_t frame) noexcept;
  void WriteDeferred() noexcept;
  void WriteStateChanged() noexcept;
  void LogError(const char* text) const noexcept;

  const TLv2Urids FUrids;
  LV2_Log_Log* const FLog;
  std::atomic<bool> FStateChanged{false};
  // The thread restoring a state: the core's notices of what the restore changed are not news
  // to the host, which asked for it.
  std::atomic<std::thread::id> FRestoringThread{};
  std::unique_ptr<TKreltoCore> FCore;

  // Audio side.
  const LV2_Atom_Sequence* FEventsIn = nullptr;
  LV2_Atom_Sequence* FMidiOut = nullptr;
  LV2_Atom_Sequence* FNotify = nullptr;
  // What an unconnected control port reads as: a value that is never taken.
  static constexpr float kUnconnectedPort = std::numeric_limits<float>::quiet_NaN();
  std::array<const float*, kParameterCount> FParameterPorts = [] {
    std::array<const float*, kParameterCount> ports;
    ports.fill(&kUnconnectedPort);
    return ports;
  }();
  std::array<float, kParameterCount> FSeenValues{};
  // The bits each port held when it was last judged; to begin with, those of an unconnected one.
  std::array<uint32_t, kParameterCount> FReadBits = [] {
    std::array<uint32_t, kParameterCount> bits;
    bits.fill(std::bit_cast<uint32_t>(kUnconnectedPort));
    return bits;
  }();
  std::atomic<bool> FTakePortsAsSeen{true};
  TLv2Transport FTransport;
  std::vector<TInputItem> FInput;
  std::vector<TCoreMidiEvent> FPieceInput;
  int32_t FPieceStart = 0;
  std::vector<TCoreMidiEvent> FDeferred;
  TLv2SequenceWriter FMidiWriter;
  TLv2SequenceWriter FNotifyWriter;
};

} // namespace krelto::lv2
