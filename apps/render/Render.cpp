#include "render/Render.h"

#include "Units/QvlMidiStatus.h"
#include "model/QvlMidi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace krelto::render {

using smf::TEvent;
using smf::TEventKind;
using smf::TMidiFile;
using smf::TTempoMap;

namespace {

constexpr double kMillisecondsPerSecond = 1000;

struct TInputMessage {
  int64_t Sample;
  uint64_t Tick;
  uint8_t Status, Data1, Data2;
};

bool IsNoteOn(uint8_t status, uint8_t velocity) {
  return MidiKind(status) == kMidiNoteOn && velocity > 0;
}
bool IsNoteOff(uint8_t status, uint8_t velocity) {
  return MidiKind(status) == kMidiNoteOff || (MidiKind(status) == kMidiNoteOn && velocity == 0);
}

// Counts the notes that are on, per channel and note; a note-off of a note that is not on is
// ignored, as synthesizers do.
class TNoteCounter {
 public:
  void Apply(uint8_t status, uint8_t note, uint8_t velocity) {
    int32_t& count = FCounts[MidiChannel(status)][MidiData(note)];
    if (IsNoteOn(status, velocity)) {
      ++count;
      ++FTotal;
    } else if (IsNoteOff(status, velocity) && count > 0) {
      --count;
      --FTotal;
    }
  }
  int64_t Total() const noexcept { return FTotal; }
  int32_t Count(int32_t channel, int32_t note) const { return FCounts[channel][note]; }

 private:
  std::array<std::array<int32_t, kMidiNoteCount>, kMidiChannelCount> FCounts{};
  int64_t FTotal = 0;
};

// Every channel message of every track, in time order; events of one tick keep their track's
// order, earlier tracks first.
std::vector<TInputMessage> CollectInput(const TMidiFile& input, const TTempoMap& map,
                                        double sampleRate, uint64_t& endTick) {
  std::vector<TInputMessage> messages;
  endTick = 0;
  for (const smf::TTrack& track : input.Tracks)
    for (const TEvent& e : track.Events) {
      endTick = std::max(endTick, e.Tick);
      if (e.Kind == TEventKind::Channel)
        messages.push_back(
            {std::llround(map.Seconds(e.Tick) * sampleRate), e.Tick, e.Status, e.Data1, e.Data2});
    }
  std::stable_sort(messages.begin(), messages.end(),
                   [](const TInputMessage& a, const TInputMessage& b) { return a.Tick < b.Tick; });
  return messages;
}

void ReportMusicalTime(host::THostedPlugin& plugin, const TTempoMap& map, double seconds) {
  const double quarters = map.QuartersAtSeconds(seconds);
  const smf::TTimeSignature signature = map.SignatureAtQuarters(quarters);
  plugin.Musical.Tempo = map.BpmAtSeconds(seconds);
  plugin.Musical.PpqPos = quarters;
  plugin.Musical.BarStartPos = map.BarStartQuarters(quarters);
  plugin.Musical.TimeSigNumerator = signature.Numerator;
  plugin.Musical.TimeSigDenominator = signature.Denominator;
}

std::vector<TTriggerChord> AttributeChords(const std::vector<TInputMessage>& input,
                                           const std::vector<TTimedMessage>& output,
                                           double sampleRate) {
  std::vector<TTriggerChord> chords;
  std::array<std::vector<std::pair<int64_t, size_t>>, kMidiChannelCount> byChannel;
  for (const TInputMessage& m : input) {
    if (!IsNoteOn(m.Status, m.Data2))
      continue;
    auto& triggers = byChannel[MidiChannel(m.Status)];
    if (!triggers.empty() && triggers.back().first == m.Sample) {
      chords[triggers.back().second].TriggerNotes.push_back(m.Data1);
      continue;
    }
    triggers.push_back({m.Sample, chords.size()});
    chords.push_back({m.Tick,
                      static_cast<double>(m.Sample) / sampleRate,
                      static_cast<uint8_t>(MidiChannel(m.Status)),
                      {m.Data1},
                      m.Data2,
                      {}});
  }
  for (const TTimedMessage& m : output) {
    if (!IsNoteOn(m.Status, m.Data2))
      continue;
    const auto& triggers = byChannel[MidiChannel(m.Status)];
    auto it = std::upper_bound(
        triggers.begin(), triggers.end(), m.SamplePos,
        [](double pos, const std::pair<int64_t, size_t>& t) { return pos < t.first; });
    if (it == triggers.begin())
      continue; // sent before any trigger of its channel: nothing played it
    // A chord plays each of its notes once: a note the latest chord already played belongs to an
    // earlier one still strumming (a C and an E pressed 16 ms apart both play an E and a G).
    auto owner = std::prev(it);
    for (auto candidate = owner;; --candidate) {
      const auto& notes = chords[candidate->second].Notes;
      if (std::none_of(notes.begin(), notes.end(),
                       [&m](const TPlayedNote& n) { return n.Note == m.Data1; })) {
        owner = candidate;
        break;
      }
      if (candidate == triggers.begin())
        break;
    }
    TTriggerChord& chord = chords[owner->second];
    chord.Notes.push_back(
        {m.Data1, m.Data2, (m.SamplePos / sampleRate - chord.Seconds) * kMillisecondsPerSecond});
  }
  return chords;
}

} // namespace

TRenderResult Render(host::THostedPlugin& plugin, const TMidiFile& input,
                     const TRenderOptions& options) {
  const double rate = options.SampleRate;
  const int32_t block = options.BlockSize;
  const TTempoMap map(input);
  uint64_t endTick = 0;
  std::vector<TInputMessage> messages = CollectInput(input, map, rate, endTick);

  TRenderResult result;
  result.InputSeconds = map.Seconds(endTick);
  const int64_t endSample = std::llround(result.InputSeconds * rate);

  TNoteCounter held;
  for (const TInputMessage& m : messages) {
    held.Apply(m.Status, m.Data1, m.Data2);
    if (IsNoteOn(m.Status, m.Data2))
      ++result.NotesIn;
  }
  for (int32_t channel = 0; channel < kMidiChannelCount; ++channel)
    for (int32_t note = 0; note < kMidiNoteCount; ++note)
      for (int32_t i = 0; i < held.Count(channel, note); ++i) {
        messages.push_back(
            {endSample, endTick, MidiStatus(kMidiNoteOff, channel), static_cast<uint8_t>(note), 0});
        ++result.ReleasedAtEnd;
      }

  plugin.SetSampleRate(static_cast<float>(rate));
  plugin.Dispatch(vst::effSetBlockSize, 0, block);
  plugin.Dispatch(vst::effMainsChanged, 0, 1);
  plugin.Dispatch(vst::effStartProcess);
  plugin.TakeOutput();
  plugin.Playing = true;
  plugin.SamplePos = 0;

  // The output is kept in time order as it arrives and the notes it leaves on are counted in
  // that order, since the count decides when the song may end. A plugin may send a block's
  // events out of order or with deltas beyond the block; only when one lands before what is
  // already counted is the list merged and counted again from its start.
  TNoteCounter sounding;
  const auto bySample = [](const TTimedMessage& a, const TTimedMessage& b) {
    return a.SamplePos < b.SamplePos;
  };
  const auto countFrom = [&](std::vector<TTimedMessage>::const_iterator it) {
    for (; it != result.Output.cend(); ++it)
      sounding.Apply(it->Status, it->Data1, it->Data2);
  };
  auto collect = [&] {
    const std::vector<host::TOutputEvent> events = plugin.TakeOutput();
    const auto counted = static_cast<std::ptrdiff_t>(result.Output.size());
    for (const host::TOutputEvent& e : events) {
      result.Output.push_back({e.Time(), e.Status, e.Data1, e.Data2});
      if (IsNoteOn(e.Status, e.Data2))
        ++result.NotesOut;
    }
    const auto fresh = result.Output.begin() + counted;
    std::stable_sort(fresh, result.Output.end(), bySample);
    if (fresh != result.Output.begin() && fresh != result.Output.end() &&
        fresh->SamplePos < std::prev(fresh)->SamplePos) {
      std::inplace_merge(result.Output.begin(), fresh, result.Output.end(), bySample);
      sounding = TNoteCounter{};
      countFrom(result.Output.cbegin());
    } else {
      countFrom(result.Output.cbegin() + counted);
    }
  };

  const auto maxTail = static_cast<int64_t>(options.MaxTailSeconds * rate);
  std::vector<host::TMidiMessage> blockMessages;
  size_t next = 0;
  for (int64_t start = 0;; start += block) {
    const bool inputDone = next == messages.size() && start >= endSample;
    if (inputDone && (sounding.Total() == 0 || start - endSample >= maxTail))
      break;
    blockMessages.clear();
    for (; next < messages.size() && messages[next].Sample < start + block; ++next) {
      const TInputMessage& m = messages[next];
      blockMessages.push_back({m.Status, m.Data1, m.Data2, static_cast<int32_t>(m.Sample - start)});
    }
    plugin.SamplePos = static_cast<double>(start);
    ReportMusicalTime(plugin, map, static_cast<double>(start) / rate);
    plugin.SendMidi(blockMessages);
    plugin.Process(block);
    ++result.Blocks;
    collect();
    if (options.Progress)
      options.Progress(endSample > 0 ? std::min(1.0, static_cast<double>(start + block) /
                                                         static_cast<double>(endSample))
                                     : 1.0);
  }

  // The end of the song: the host stops, and the plugin sends the note-offs it still owes.
  result.RenderedSeconds = plugin.SamplePos / rate;
  plugin.Playing = false;
  plugin.Process(block);
  collect();
  plugin.Dispatch(vst::effStopProcess);
  plugin.Dispatch(vst::effMainsChanged, 0, 0);
  result.StillSounding = sounding.Total();
  result.Chords = AttributeChords(messages, result.Output, rate);
  return result;
}

double InputSeconds(const TMidiFile& input) {
  uint64_t end = 0;
  for (const smf::TTrack& track : input.Tracks)
    for (const TEvent& e : track.Events)
      end = std::max(end, e.Tick);
  return TTempoMap(input).Seconds(end);
}

uint16_t OutputTicksPerQuarter(const TMidiFile& input) {
  const TTempoMap map(input);
  const auto needed = static_cast<uint32_t>(std::max<double>(
      kMinOutputTicksPerQuarter, std::ceil(map.SlowestTempo() / kMaxTickMicroseconds)));
  if (input.Division.IsSmpte())
    return static_cast<uint16_t>(needed);
  const uint32_t in = input.Division.TicksPerQuarter();
  const uint32_t multiple = (needed + in - 1) / in * in;
  // The slowest tempo a file can hold needs about 16800 ticks, so `needed` always fits.
  return static_cast<uint16_t>(multiple <= smf::kMaxTicksPerQuarter ? multiple : needed);
}

TMidiFile MakeOutputFile(const TMidiFile& input, const TRenderResult& result, double sampleRate) {
  TMidiFile out;
  out.Format = 0;
  out.Division = smf::TDivision::PerQuarter(OutputTicksPerQuarter(input));

  std::vector<TEvent> metas;
  if (!input.Division.IsSmpte()) {
    const double scale =
        static_cast<double>(out.Division.TicksPerQuarter()) / input.Division.TicksPerQuarter();
    for (const smf::TTrack& track : input.Tracks)
      for (const TEvent& e : track.Events)
        if (e.Kind == TEventKind::Tempo || e.Kind == TEventKind::TimeSignature) {
          TEvent scaled = e;
          scaled.Tick = static_cast<uint64_t>(std::llround(static_cast<double>(e.Tick) * scale));
          metas.push_back(scaled);
        }
    std::stable_sort(metas.begin(), metas.end(),
                     [](const TEvent& a, const TEvent& b) { return a.Tick < b.Tick; });
  }
  // Ticks come from the written file's own map, so readers find every message within half a
  // tick of its sample even where a tempo change could not keep its exact place.
  const TTempoMap map(out.Division, metas);

  std::vector<TEvent>& events = out.Tracks.emplace_back().Events;
  events = metas;
  for (const TTimedMessage& m : result.Output)
    events.push_back(TEvent::Channel(map.TickAt(std::max(0.0, m.SamplePos) / sampleRate), m.Status,
                                     m.Data1, m.Data2));
  // Metas first at their tick; the messages were already in time order.
  std::stable_sort(events.begin(), events.end(),
                   [](const TEvent& a, const TEvent& b) { return a.Tick < b.Tick; });
  const uint64_t last = events.empty() ? 0 : events.back().Tick;
  events.push_back(TEvent::EndOfTrack(std::max(last, map.TickAt(result.InputSeconds))));
  return out;
}

} // namespace krelto::render
