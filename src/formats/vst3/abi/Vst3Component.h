/*
 * Declares the component's side of the host interface: bus descriptions, the IComponent and
 * IAudioProcessor tables, and what each process call carries. The host hands over a ProcessSetup
 * before processing starts and a ProcessData for every block. Within a ProcessData,
 * parameter-change lists and event lists carry the block's input and collect its output, and
 * ProcessContext carries the transport. These structs cross to the host by address, so their field
 * order and sizes must match its layout, and the static_asserts at the end check that.
 */
#pragma once
// The processing component as a host sees it: its buses (IComponent), its processing
// (IAudioProcessor) and what a process call carries: the block's setup, audio buffers, the
// transport (ProcessContext), parameter changes and event lists.
//
// Thread rules: declarations only. Hosts call IComponent and IAudioProcessor's setup from their
// main thread, process() from the audio thread.
#include "formats/vst3/abi/Vst3PluginFactory.h"

namespace krelto::vst3 {

class IEventList;

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;
using TSamples = int64;
using TQuarterNotes = double;

// The component reports only kEvent buses, in both directions.
enum MediaTypes : MediaType { kAudio = 0, kEvent = 1 };
enum BusDirections : BusDirection { kInput = 0, kOutput = 1 };
enum BusTypes : BusType { kMain = 0, kAux = 1 };

// Filled by getBusInfo and read by the host by address, so the field order is fixed.
struct BusInfo {
  enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

class IComponent : public IPluginBase {
 public:
  // The id the host passes to queryInterface to reach this table.
  static constexpr TIid iid = MakeIid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
  virtual tresult getControllerClassId(TUID classId) = 0;
  virtual tresult setIoMode(IoMode mode) = 0;
  virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  // IEditController has setState and getState with the same signature, so a class implementing
  // both must route the two calls apart.
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
};

enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
// canProcessSampleSize accepts both, since no audio samples pass through.
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };

struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  // setupProcessing reads only this field of the setup.
  double sampleRate;
};

struct AudioBusBuffers {
  int32 numChannels;
  uint64 silenceFlags;
  // Which pointer is live follows the block's symbolicSampleSize.
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};

struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

struct FrameRate {
  uint32 framesPerSecond;
  uint32 flags;
};

// The host's transport for one block. projectTimeSamples is always valid; the rest as `state`
// says.
struct ProcessContext {
  enum StatesAndFlags : uint32 {
    // These are bit flags in state; process() tests only kPlaying, and reads projectTimeSamples
    // only when it is set.
    kPlaying = 1 << 1,
    kCycleActive = 1 << 2,
    kRecording = 1 << 3,
    kSystemTimeValid = 1 << 8,
    kProjectTimeMusicValid = 1 << 9,
    kTempoValid = 1 << 10,
    kBarPositionValid = 1 << 11,
    kCycleValid = 1 << 12,
    kTimeSigValid = 1 << 13,
    kSmpteValid = 1 << 14,
    kClockValid = 1 << 15,
    kContTimeValid = 1 << 17,
    kChordValid = 1 << 18,
  };
  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

// The changes of one parameter within a block, as points (sample offset, normalised value).
class IParamValueQueue : public FUnknown {
 public:
  static constexpr TIid iid = MakeIid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
  virtual ParamID getParameterId() = 0;
  virtual int32 getPointCount() = 0;
  // ReadParameterChanges takes only the last point of a table parameter, but every point of a MIDI
  // one.
  virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown {
 public:
  static constexpr TIid iid = MakeIid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
  virtual int32 getParameterCount() = 0;
  virtual IParamValueQueue* getParameterData(int32 index) = 0;
  // Returns the output queue for id, creating one if the block has none, and gives its position
  // through index; ParameterChanged calls it for changes made inside process().
  virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
};

struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  // May be zero when the host only flushes parameter values; each pointer below may be null, and
  // process() checks each one before use.
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
 public:
  static constexpr TIid iid = MakeIid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                     SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(ProcessData& data) = 0;
  virtual uint32 getTailSamples() = 0;
};

// Which parts of ProcessContext the plugin reads, so a host may leave the rest out.
class IProcessContextRequirements : public FUnknown {
 public:
  static constexpr TIid iid = MakeIid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
  enum Flags : uint32 {
    kNeedSystemTime = 1 << 0,
    kNeedContinousTimeSamples = 1 << 1,
    kNeedProjectTimeMusic = 1 << 2,
    kNeedBarPositionMusic = 1 << 3,
    kNeedCycleMusic = 1 << 4,
    kNeedSamplesToNextClock = 1 << 5,
    kNeedTempo = 1 << 6,
    kNeedTimeSignature = 1 << 7,
    kNeedChord = 1 << 8,
    kNeedFrameRate = 1 << 9,
    // The only flag this component returns.
    kNeedTransportState = 1 << 10,
  };
  virtual uint32 getProcessContextRequirements() = 0;
};

// Five 4-byte fields take 20 bytes, so a size of 276 leaves 256 for name.
static_assert(sizeof(BusInfo) == 276);
// Three int32 take 12 bytes, and 4 bytes of padding align sampleRate to 8, giving 24.
static_assert(sizeof(ProcessSetup) == 24);
// numChannels (4 bytes), padding (4), silenceFlags (8) and one 8-byte pointer make 24, so this
// holds only where pointers are 8 bytes.
static_assert(sizeof(AudioBusBuffers) == 24);
// state and its padding take 8 bytes and sampleRate 8 more, so projectTimeSamples sits at 16.
static_assert(offsetof(ProcessContext, projectTimeSamples) == 16 &&
              offsetof(ProcessContext, chord) == 88 && sizeof(ProcessContext) == 112);
// Five int32 fill 20 bytes, padded to 24 for inputs, and seven 8-byte pointers then end the struct
// at 80.
static_assert(offsetof(ProcessData, inputs) == 24 && sizeof(ProcessData) == 80);

} // namespace krelto::vst3
