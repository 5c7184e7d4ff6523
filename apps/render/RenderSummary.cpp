/*
 * Builds the text report printed after a render: a header of input, output and host facts, then
 * one line per trigger chord. FormatSummary first sets the process-wide lowest octave, so every
 * NoteText call in it names notes as the user chose. It reads bar positions through a tempo map of
 * the input and tick length through one of the output. The helpers above it format printf-style
 * text, join and pluralise words, and describe the input's tempi, time signatures and last tick.
 */
#include "render/RenderSummary.h"

#include "midifile/TempoMap.h"
#include "model/QvlMidi.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>

namespace krelto::render {

namespace {

constexpr double kMicrosecondsPerMinute = 60e6;
constexpr double kMicrosecondsPerMillisecond = 1000;
constexpr double kBarEndTolerance = 1e-9; // quarters; an end on the bar line closes that bar

// Formats into a 512-byte buffer, so text longer than 511 characters is cut. The format attribute
// lets the compiler check the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (const std::string& part : parts)
    text += (text.empty() ? "" : separator) + part;
  return text;
}

std::string Plural(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string DescribeTempo(const smf::TMidiFile& input) {
  if (input.Division.IsSmpte())
    return "SMPTE timing";
  std::set<uint32_t> tempi;
  for (const smf::TTrack& track : input.Tracks)
    for (const smf::TEvent& e : track.Events)
      if (e.Kind == smf::TEventKind::Tempo)
        tempi.insert(e.MicrosecondsPerQuarter);
  // A file without tempo events plays at the default tempo.
  if (tempi.empty())
    tempi.insert(smf::kDefaultTempo);
  // The set sorts microseconds per quarter ascending, so begin() is the shortest quarter and thus
  // the fastest tempo: 400000 and 600000 give "100 to 150 bpm".
  const double fastest = kMicrosecondsPerMinute / *tempi.begin();
  const double slowest = kMicrosecondsPerMinute / *tempi.rbegin();
  if (tempi.size() == 1)
    return Format("%.4g bpm", fastest);
  return Format("%.4g to %.4g bpm", slowest, fastest);
}

std::string DescribeSignatures(const smf::TMidiFile& input) {
  std::vector<std::string> seen;
  for (const smf::TTrack& track : input.Tracks)
    for (const smf::TEvent& e : track.Events)
      if (e.Kind == smf::TEventKind::TimeSignature) {
        // The denominator is stored as a power of two: a power of 3 prints as 8.
        std::string text = Format("%d/%d", e.Numerator, 1 << e.DenominatorPower);
        if (std::find(seen.begin(), seen.end(), text) == seen.end())
          seen.push_back(text);
      }
  return seen.empty() ? "4/4" : Join(seen, ", ");
}

// Takes each track's last event as its end and returns the latest of them, or 0 when no track has
// events.
uint64_t EndTick(const smf::TMidiFile& file) {
  uint64_t end = 0;
  for (const smf::TTrack& track : file.Tracks)
    if (!track.Events.empty())
      end = std::max(end, track.Events.back().Tick);
  return end;
}

} // namespace

std::string DescribeChord(const TTriggerChord& chord) {
  std::vector<TPlayedNote> notes = chord.Notes;
  std::stable_sort(notes.begin(), notes.end(),
                   [](const TPlayedNote& a, const TPlayedNote& b) { return a.Note < b.Note; });
  std::vector<std::string> names;
  for (const TPlayedNote& n : notes)
    names.push_back(NoteText(n.Note));
  return names.empty() ? "(nothing)" : Join(names, " - ");
}

std::string FormatSummary(const smf::TMidiFile& input, const smf::TMidiFile& output,
                          const TRenderResult& result, const TSummaryInfo& info) {
  SetMidiLowestOctave(static_cast<int8_t>(info.LowestOctave));
  const smf::TTempoMap map(input);
  // Stepping back a hair from the last tick keeps an end exactly on a bar line from counting the
  // bar that starts there. max with 0 covers a file ending at tick 0.
  const double endQuarters = std::max(0.0, map.Quarters(EndTick(input)) - kBarEndTolerance);
  const int64_t bars = map.BarBeatAtQuarters(endQuarters).Bar;
  const uint16_t tpq = output.Division.TicksPerQuarter();
  const smf::TTempoMap outMap(output);
  // The slowest tempo makes the longest tick, hence "at most": 500000 microseconds per quarter at
  // 480 ticks per quarter gives 500000 / (1000 × 480) ≈ 1.04 ms.
  const double tickMs = outMap.SlowestTempo() / (kMicrosecondsPerMillisecond * tpq);

  std::string text = Format("Krelto played %s\n", info.InputName.c_str());
  text += "  preset : " +
          (info.PresetName.empty() ? "(none, the plugin's start-up state)" : info.PresetName) +
          "\n";
  text += "  input  : " + Plural(result.NotesIn, "note", "notes") + ", " +
          Plural(bars, "bar", "bars") + ", " + DescribeTempo(input) + ", " +
          DescribeSignatures(input) + Format(", %.2f s\n", result.InputSeconds);
  text += "  output : " + Plural(result.NotesOut, "note", "notes") +
          Format(", written to %s (%u ticks per quarter, a tick is at most %.2f ms)\n",
                 info.OutputName.c_str(), tpq, tickMs);
  text += Format("  host   : %.0f Hz, blocks of %d samples, transport stopped at %.2f s",
                 info.SampleRate, info.BlockSize, result.RenderedSeconds);
  text += info.Seed ? ", random seed " + std::to_string(*info.Seed) + "\n" : "\n";
  if (result.ReleasedAtEnd > 0)
    text += "  note   : " + Plural(result.ReleasedAtEnd, "input note", "input notes") +
            " had no note-off and were released at the end of the input\n";
  if (result.StillSounding > 0)
    text += "  warning: " + Plural(result.StillSounding, "output note was", "output notes were") +
            " still on when the transport stopped\n";

  text += Format("  chords (lowest octave %d):\n", info.LowestOctave);
  // Only the first MaxListedChords triggers get a line; the rest are counted after the loop.
  const size_t listed = std::min(result.Chords.size(), info.MaxListedChords);
  for (size_t i = 0; i < listed; ++i) {
    const TTriggerChord& chord = result.Chords[i];
    const smf::TBarBeat at = map.BarBeatAtQuarters(map.Quarters(chord.Tick));
    std::vector<TPlayedNote> notes = chord.Notes;
    // Sorted as DescribeChord sorts, so the delays and velocities below line up with the note
    // names it prints.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const TPlayedNote& a, const TPlayedNote& b) { return a.Note < b.Note; });
    std::vector<std::string> delays, velocities;
    for (const TPlayedNote& n : notes) {
      // %+.0f always shows a sign and rounds to whole milliseconds: 12.4 prints as +12 and -3.6 as
      // -4.
      delays.push_back(Format("%+.0f", n.DelayMs));
      velocities.push_back(std::to_string(n.Velocity));
    }
    std::vector<std::string> struck;
    for (uint8_t note : chord.TriggerNotes)
      struck.push_back(NoteText(note));
    const std::string trigger = Join(struck, "+") + Format(" (%d)", chord.Velocity);
    const std::string played = DescribeChord(chord);
    text += Format("    %4lld.%-2lld %8.3f s  %-9s => %-22s", static_cast<long long>(at.Bar),
                   static_cast<long long>(at.Beat), chord.Seconds, trigger.c_str(), played.c_str());
    if (!notes.empty())
      text += "  at " + Join(delays, "/") + " ms, velocities " + Join(velocities, "/");
    text += "\n";
  }
  if (listed < result.Chords.size())
    text += "    ... and " +
            Plural(static_cast<int64_t>(result.Chords.size() - listed), "more trigger",
                   "more triggers") +
            " (all of them are in the written file)\n";
  return text;
}

} // namespace krelto::render
