/*
 * Declares, for 64-bit hosts, the C records, callback signatures and opcode and flag numbers that
 * a VST 2.x host and plugin use to talk. The host keeps a pointer to an AEffect record that the
 * plugin fills, and calls the dispatcher, process and parameter function pointers stored in it.
 * The plugin calls back through an AudioMasterCallback that has the same argument shape as the
 * dispatcher. Event lists, time info and editor rectangles pass by pointer in both directions.
 * FourCC and EventSlots are the only code here; the static_asserts stop the build if any offset
 * moves away from the layout that hosts built elsewhere read.
 */
#pragma once
// The VST 2.x binary interface as hosts speak it: record layouts, opcode and flag numbers.
// Written from the published behaviour of the ABI; the static_asserts pin the 64-bit layouts that
// hosts compiled elsewhere expect.
//
// Thread rules: declarations only.
#include <cstddef>
#include <cstdint>

namespace krelto::vst {

using VstIntPtr = intptr_t;
// Declared ahead because every callback type below takes the record as its first argument.
struct AEffect;

using AudioMasterCallback = VstIntPtr (*)(AEffect* effect, int32_t opcode, int32_t index,
                                          VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, int32_t opcode, int32_t index,
                                            VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                                    int32_t sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          int32_t sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32_t index);

// Four characters packed with the first one most significant.
constexpr int32_t FourCC(const char (&s)[5]) {
  // Each byte goes through uint8_t first, so a char with its high bit set does not sign-extend
  // over the bytes above it; FourCC("ABCD") gives 0x41424344.
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(s[3])));
}

// Hosts check this value before they trust the rest of the record, and FromEffect checks it before
// it trusts object.
constexpr int32_t kEffectMagic = FourCC("VstP");

// Hosts read this record by fixed byte offsets, so fields must never be reordered, inserted or
// resized.
struct AEffect {
  // Four bytes, followed by four bytes of padding so that dispatcher starts on an 8-byte boundary.
  int32_t magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process; // accumulating process: obsolete, hosts use processReplacing
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  int32_t numPrograms;
  int32_t numParams;
  int32_t numInputs;
  int32_t numOutputs;
  int32_t flags;
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  int32_t initialDelay;
  int32_t realQualities;
  int32_t offQualities;
  float ioRatio;
  // Left for the plugin's own use; the module stores its own address here and finds itself again
  // from the record.
  void* object;
  void* user;
  int32_t uniqueID;
  int32_t version;
  // Hosts call this with output buffers that the plugin overwrites.
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  // Padding that fills the record out to the 192 bytes that hosts allocate and read.
  char future[56];
};

// Bits of AEffect::flags; a host reads them to decide which optional calls and features to use.
enum EffFlags : int32_t {
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12,
};

// Numbers that the host passes as the dispatcher's opcode. The numbering has gaps, so unlisted
// values are codes this framework does not name.
enum EffOpcode : int32_t {
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effIdentify = 22,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetProgramNameIndexed = 29,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetBlockSizeAndSampleRate = 43,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effGetMidiKeyName = 66,
  effBeginSetProgram = 67,
  effEndSetProgram = 68,
  effStartProcess = 71,
  effStopProcess = 72,
  effBeginLoadBank = 75,
  effBeginLoadProgram = 76,
  effGetNumMidiInputChannels = 78,
  effGetNumMidiOutputChannels = 79,
};

// Numbers that the plugin passes as the opcode to the host's AudioMasterCallback.
enum AudioMasterOpcode : int32_t {
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

enum VstPlugCategory : int32_t {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
};

enum VstEventType : int32_t {
  kVstMidiType = 1,
  kVstSysExType = 6,
};

// The generic event header. A receiver reads type to learn which concrete layout sits behind the
// pointer; every type shares the first four fields.
struct VstEvent {
  int32_t type;
  int32_t byteSize;
  int32_t deltaFrames;
  int32_t flags;
  char data[16];
};

// The same 32 bytes as VstEvent, with the generic data area split into MIDI fields, so a VstEvent*
// with type kVstMidiType can be reinterpreted as this.
struct VstMidiEvent {
  int32_t type;
  int32_t byteSize;
  int32_t deltaFrames;
  int32_t flags;
  int32_t noteLength;
  int32_t noteOffset;
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

// Hosts read the byteSize field, which counts the record after its first two fields.
constexpr int32_t kMidiEventByteSize = 24;

// Variable-length: numEvents pointers follow; the declared two are the minimum.
struct VstEvents {
  // Four bytes, followed by padding so that reserved starts at offset 8 and the pointer list
  // starts at 16.
  int32_t numEvents;
  VstIntPtr reserved;
  VstEvent* events[2];
};

// The pointer slots of an event list, however many there are. Indexing `events` past its declared
// two is undefined behaviour, so lists are always walked through these.
inline VstEvent** EventSlots(VstEvents* list) {
  // Adds the offset of the pointer list (16 bytes) to the list's own address, so slot i can go
  // beyond index 1 when the block holding the list is larger than the struct.
  return reinterpret_cast<VstEvent**>(reinterpret_cast<std::byte*>(list) +
                                      offsetof(VstEvents, events));
}
// The read-only twin that effProcessEvents uses on lists that belong to the host.
inline VstEvent* const* EventSlots(const VstEvents* list) {
  return reinterpret_cast<VstEvent* const*>(reinterpret_cast<const std::byte*>(list) +
                                            offsetof(VstEvents, events));
}

enum VstTimeInfoFlags : int32_t {
  kVstTransportChanged = 1,
  kVstTransportPlaying = 1 << 1,
  kVstTransportCycleActive = 1 << 2,
  kVstNanosValid = 1 << 8,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  kVstCyclePosValid = 1 << 12,
  kVstTimeSigValid = 1 << 13,
};

struct VstTimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  int32_t timeSigNumerator;
  int32_t timeSigDenominator;
  int32_t smpteOffset;
  int32_t smpteFrameRate;
  int32_t samplesToNextClock;
  int32_t flags;
};

struct ERect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// String buffer sizes hosts provide for the name queries.
constexpr size_t kVstMaxProgNameLen = 24;
constexpr size_t kVstMaxParamStrLen = 8;
constexpr size_t kVstMaxVendorStrLen = 64;
constexpr size_t kVstMaxProductStrLen = 64;
constexpr size_t kVstMaxEffectNameLen = 32;
constexpr size_t kVstMaxNameLen = 64; // what hosts really allocate for parameter names

// The interface version that effGetVstVersion reports.
constexpr int32_t kVstVersion = 2400;

// Every offset below assumes 8-byte pointers and an 8-byte VstIntPtr.
static_assert(sizeof(void*) == 8, "Krelto targets 64-bit hosts");
// Worked layout: magic 0 to 4, then pad; dispatcher, process, setParameter and getParameter take 8
// to 40; the four counts take 40 to 56; flags sits at 56 and is padded to 64; resvd1 and resvd2
// take 64 to 80; initialDelay, realQualities, offQualities and ioRatio sit at 80, 84, 88 and 92;
// object and user at 96 and 104; uniqueID and version at 112 and 116; the two process pointers at
// 120 and 128; future takes 136 to 192.
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, future) == 136);
static_assert(sizeof(AEffect) == 192);
// Both event layouts are 32 bytes: six int32 fields (24 bytes), then four MIDI bytes and four
// single chars.
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
// 32 bytes minus type and byteSize (8) gives the 24 stored in byteSize.
static_assert(sizeof(VstMidiEvent) - 2 * sizeof(int32_t) == kMidiEventByteSize);
static_assert(offsetof(VstEvents, events) == 16);
// Eight doubles take 64 bytes and six int32 fields take 24 more, so flags, the last field, sits at
// 64 + 5 × 4 = 84.
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(ERect) == 8);

} // namespace krelto::vst
