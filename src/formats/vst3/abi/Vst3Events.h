#pragma once
// Events on an event bus: notes with their sample offsets, and the plugin's MIDI controller
// output. Controllers, channel pressure and pitch bend never arrive as events: a host turns them
// into parameter changes of the parameters IMidiMapping names (Vst3EditController.h).
//
// Thread rules: declarations only; event lists are used inside process() on the audio thread.
#include "formats/vst3/abi/Vst3Component.h"

namespace krelto::vst3 {

struct NoteOnEvent {
  int16 channel;
  int16 pitch;
  float tuning;   // cents
  float velocity; // 0..1
  int32 length;
  int32 noteId; // -1 when unknown
};

struct NoteOffEvent {
  int16 channel;
  int16 pitch;
  float velocity;
  int32 noteId;
  float tuning;
};

struct DataEvent {
  uint32 size;
  uint32 type;
  const uint8* bytes;
};

struct PolyPressureEvent {
  int16 channel;
  int16 pitch;
  float pressure; // 0..1
  int32 noteId;
};

struct NoteExpressionValueEvent {
  uint32 typeId;
  int32 noteId;
  double value;
};

struct NoteExpressionTextEvent {
  uint32 typeId;
  int32 noteId;
  uint32 textLen;
  const char16* text;
};

struct ChordEvent {
  int16 root;
  int16 bassNote;
  int16 mask;
  uint16 textLen;
  const char16* text;
};

struct ScaleEvent {
  int16 root;
  int16 mask;
  uint16 textLen;
  const char16* text;
};

// One MIDI controller message going out. controlNumber is a controller (0..127) or one of
// ControllerNumbers' messages past it.
struct LegacyMIDICCOutEvent {
  uint8 controlNumber;
  int8 channel;
  int8 value;
  int8 value2; // pitch bend: the most significant seven bits (value has the least); poly
               // pressure: the pressure (value has the note)
};

struct Event {
  enum EventFlags : uint16 { kIsLive = 1 << 0, kUserReserved1 = 1 << 14, kUserReserved2 = 1 << 15 };
  enum EventTypes : uint16 {
    kNoteOnEvent = 0,
    kNoteOffEvent = 1,
    kDataEvent = 2,
    kPolyPressureEvent = 3,
    kNoteExpressionValueEvent = 4,
    kNoteExpressionTextEvent = 5,
    kChordEvent = 6,
    kScaleEvent = 7,
    kLegacyMIDICCOutEvent = 65535,
  };
  int32 busIndex;
  int32 sampleOffset;
  TQuarterNotes ppqPosition;
  uint16 flags;
  uint16 type;
  union {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    DataEvent data;
    PolyPressureEvent polyPressure;
    NoteExpressionValueEvent noteExpressionValue;
    NoteExpressionTextEvent noteExpressionText;
    ChordEvent chord;
    ScaleEvent scale;
    LegacyMIDICCOutEvent midiCCOut;
  };
};

class IEventList : public FUnknown {
 public:
  static constexpr TIid iid = MakeIid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
  virtual int32 getEventCount() = 0;
  virtual tresult getEvent(int32 index, Event& e) = 0;
  virtual tresult addEvent(Event& e) = 0;
};

// Controller numbers of IMidiMapping and LegacyMIDICCOutEvent beyond the 128 controllers.
using CtrlNumber = int16;
enum ControllerNumbers : CtrlNumber {
  kAfterTouch = 128, // channel pressure
  kPitchBend = 129,
  kCountCtrlNumber = 130,
  kCtrlProgramChange = 130, // output only
  kCtrlPolyPressure = 131,  // output only
};

static_assert(sizeof(NoteOnEvent) == 20 && sizeof(NoteOffEvent) == 16);
static_assert(offsetof(Event, flags) == 16 && offsetof(Event, noteOn) == 24 && sizeof(Event) == 48);

} // namespace krelto::vst3
