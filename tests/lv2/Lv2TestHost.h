#pragma once
// Our own LV2 host for the tests, on lilv's C API and the world of Lv2World.h: it loads the
// bundle this build made (KRELTO_LV2_PATH: <build>/lv2 and the system's LV2 folder) the way a
// real host does, connects every port, feeds atom sequences of MIDI and time:Position, reads MIDI
// and notify back, and saves and restores state through the plugin's state interface or through
// lilv.
//
// Thread rules: TLv2World's map and unmap, any thread; everything else of the world, the test's
// thread. An instance's Midi, Position, Run and TakeOutput are its audio thread's (one thread at
// a time); its state calls and TakeLog may run on another thread meanwhile, as a host's do.
#include "formats/lv2/Lv2Ports.h"
#include "host/TestHost.h"
#include "lv2/Lv2World.h"
#include "support/Timeline.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/log/log.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace krelto::lv2test {

// How a time:Position spells its numbers; hosts use each.
enum class TNumberType { Int, Long, Float, Double };

struct TPosition {
  double Speed = 1;
  double Frame = 0;
  TNumberType Type = TNumberType::Long;
};

class TLv2Instance {
 public:
  static constexpr uint32_t kDefaultOutputCapacity = 32768;
  static constexpr double kSampleRate = 44100;

  // Every feature a common host gives: urid:map and unmap, work:schedule, log:log. Fails the
  // test (and leaves Handle null) when the plugin cannot be instantiated.
  explicit TLv2Instance(uint32_t midiOutCapacity = kDefaultOutputCapacity);
  ~TLv2Instance();
  TLv2Instance(const TLv2Instance&) = delete;
  TLv2Instance& operator=(const TLv2Instance&) = delete;

  // Control port values, as the host shows them (the description's defaults at first).
  float& Control(int32_t parameterIndex) { return FControls[static_cast<size_t>(parameterIndex)]; }

  // Queues input for the next Run, at a frame inside it.
  void Midi(int32_t frame, const testhost::TMidiMessage& message);
  void Position(int32_t frame, const TPosition& position);
  // One run() over `frames` samples. Its MIDI goes to the output list at the timeline's time
  // (Time() before the run + the event's frame); it fails the test when frames go backwards
  // or beyond the block.
  void Run(int32_t frames);
  int64_t Time() const noexcept { return FTime; }
  std::vector<test::TTimedOutput> TakeOutput();
  // How many state:StateChanged notices came out on notify.
  int StateChangedCount = 0;

  void Activate();
  void Deactivate();

  // Through the plugin's state interface.
  std::vector<uint8_t> SaveChunk();
  LV2_State_Status RestoreChunk(const std::vector<uint8_t>& bytes);
  LV2_State_Status RestoreValue(const void* value, size_t size, LV2_URID type);
  LV2_State_Status RestoreNothing();
  // What the plugin said through log:log since the last call.
  std::vector<std::string> TakeLog();

  LilvInstance* Handle = nullptr;

 private:
  struct TQueued {
    int32_t Frame;
    bool IsPosition;
    testhost::TMidiMessage Midi;
    TPosition Position;
  };
  static int LogPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...);
  static int LogVPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list args);
  static LV2_Worker_Status ScheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size,
                                        const void* data);
  void WriteInput(int32_t frames);
  void ReadOutput(int32_t frames);
  void ReadNotify();

  TLv2World& FWorld;
  LV2_Log_Log FLog{};
  LV2_Worker_Schedule FSchedule{};
  std::array<LV2_Feature, 4> FFeatures{};
  std::array<const LV2_Feature*, 5> FFeatureList{};
  std::vector<std::string> FLogLines;
  std::vector<uint64_t> FInput; // aligned for atoms
  std::vector<uint64_t> FMidiOut;
  std::vector<uint64_t> FNotify;
  std::array<float, kParameterCount> FControls{};
  std::vector<TQueued> FQueued;
  std::vector<test::TTimedOutput> FOutput;
  LV2_Atom_Forge FForge{};
  int64_t FTime = 0;
  bool FActive = false;
};

// The parameter values a state holds, read by a core of this process.
std::vector<float> ParametersOf(const std::vector<uint8_t>& chunk);

} // namespace krelto::lv2test
