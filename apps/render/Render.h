#pragma once
// Plays a MIDI file through a plugin the way a host plays a MIDI track: transport running from
// the start, events placed at their sample within blocks of a fixed size, tempo, bar position
// and time signature of the file reported in the host's time info. Collects what the plugin
// sends back and turns it into a MIDI file again.
//
// After the input ends the host keeps playing until every note the plugin started has ended
// (the plugin's end delays run on after their trigger's release), then stops the transport,
// as a host does at the end of a song. Input notes that the file never releases are released
// at its end, so the rendering cannot hang on them.
//
// Thread rules: one rendering per plugin at a time, on the caller's thread, which acts as the
// host's audio thread for that plugin.
#include "host/HostedPlugin.h"
#include "midifile/MidiFile.h"
#include "midifile/TempoMap.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace krelto::render {

inline constexpr double kDefaultSampleRate = 44100;
inline constexpr int32_t kMinBlockSize = 1;
inline constexpr int32_t kDefaultBlockSize = 512;
inline constexpr int32_t kMaxBlockSize = 65536;
// End delays reach 1000 ms, and relative timing adds them up along a chord; this is far beyond
// any chord a preset can hold and only stops a plugin that never ends a note.
inline constexpr double kDefaultMaxTailSeconds = 120;
inline constexpr double kSecondsPerHour = 3600;
// A day is longer than any song; a file that lasts longer (a huge gap at a slow tempo can last
// years) would keep the renderer busy for hours and is refused before playing.
inline constexpr double kMaxInputSeconds = 24 * kSecondsPerHour;
// A tick of the written file lasts at most this long, so rounding moves no event by more than
// half of it.
inline constexpr double kMaxTickMicroseconds = 1000;
inline constexpr uint16_t kMinOutputTicksPerQuarter = 960;

struct TRenderOptions {
  double SampleRate = kDefaultSampleRate;
  int32_t BlockSize = kDefaultBlockSize;
  double MaxTailSeconds = kDefaultMaxTailSeconds;
  // Share of the input played so far, 0..1; called between blocks.
  std::function<void(double)> Progress;
};

// One message the plugin sent, at the host's sample position.
struct TTimedMessage {
  double SamplePos = 0;
  uint8_t Status = 0;
  uint8_t Data1 = 0;
  uint8_t Data2 = 0;
};

struct TPlayedNote {
  uint8_t Note = 0;
  uint8_t Velocity = 0;
  double DelayMs = 0; // after the trigger
};

// The input note-ons of one channel at one sample, and the output note-ons that followed on that
// channel before its next input note-on: the chord they played (a note that chord already played
// goes to the latest earlier one that has not). Notes struck together share one entry, since
// nothing in the output tells which of them sent which note.
struct TTriggerChord {
  uint64_t Tick = 0; // in the input file
  double Seconds = 0;
  uint8_t Channel = 0;
  std::vector<uint8_t> TriggerNotes; // in input order
  uint8_t Velocity = 0;              // of the first of them
  std::vector<TPlayedNote> Notes;    // in time order
};

struct TRenderResult {
  // In time order (block start + delta), whatever order the plugin sent them in; messages of
  // one sample keep the order in which they were sent. The counts of notes still on are taken
  // in this order too: a note-off sent before its note-on but due after it ends nothing.
  std::vector<TTimedMessage> Output;
  std::vector<TTriggerChord> Chords;
  int64_t NotesIn = 0;
  int64_t NotesOut = 0;
  double InputSeconds = 0;    // the input's last event or track end
  double RenderedSeconds = 0; // where the transport stopped
  int64_t ReleasedAtEnd = 0;  // input notes without a note-off
  int64_t StillSounding = 0;  // output notes left on when the transport stopped
  int64_t Blocks = 0;
};

TRenderResult Render(host::THostedPlugin& plugin, const smf::TMidiFile& input,
                     const TRenderOptions& options);

// Where the input ends: its last event or track end, in seconds.
double InputSeconds(const smf::TMidiFile& input);

// The division of the written file: a multiple of the input's (so its tempo and signature
// changes stay on their ticks) whose ticks last at most kMaxTickMicroseconds at the slowest
// tempo, and at least kMinOutputTicksPerQuarter.
uint16_t OutputTicksPerQuarter(const smf::TMidiFile& input);

// A format 0 file: the input's tempo and time signature changes, then the plugin's messages at
// the tick nearest to their sample, and the end of the track at the later of the input's end and
// the last message. Files timed in SMPTE frames become 120 bpm files.
smf::TMidiFile MakeOutputFile(const smf::TMidiFile& input, const TRenderResult& result,
                              double sampleRate);

} // namespace krelto::render
