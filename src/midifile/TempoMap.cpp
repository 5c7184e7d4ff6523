/*
 * Converts between ticks, seconds, quarters and bars through two tables that Build makes from
 * tempo and time-signature events. The tempo table stores each tempo change with its tick, the
 * seconds elapsed at that tick and its microseconds per quarter. The signature table stores each
 * signature with its start in quarters and the zero-based bar it opens. Both constructors end in
 * Build, and every query after that only reads the tables, using a binary search for the segment
 * in force. SMPTE divisions leave the tempo table at its seed and convert at a fixed number of
 * ticks per second.
 */
#include "midifile/TempoMap.h"

#include <algorithm>
#include <cmath>

namespace krelto::smf {

namespace {
constexpr double kMicrosecondsPerSecond = 1e6;
constexpr double kSecondsPerMinute = 60;
constexpr double kQuartersPerWhole = 4;
} // namespace

// Events are gathered track by track. Build's stable sort keeps that order within a tick, so at
// one tick a later track's event overrides an earlier one's.
TTempoMap::TTempoMap(const TMidiFile& file) : FDivision(file.Division) {
  std::vector<TEvent> events;
  for (const TTrack& track : file.Tracks)
    for (const TEvent& e : track.Events)
      if (e.Kind == TEventKind::Tempo || e.Kind == TEventKind::TimeSignature)
        events.push_back(e);
  Build(events);
}

TTempoMap::TTempoMap(TDivision division, const std::vector<TEvent>& events) : FDivision(division) {
  Build(events);
}

double TTempoMap::TicksPerQuarter() const noexcept {
  // SMPTE ticks are counted as quarters of a steady 120 bpm.
  return FDivision.IsSmpte() ? FDivision.TicksPerSecond() * kDefaultTempo / kMicrosecondsPerSecond
                             : FDivision.TicksPerQuarter();
}

void TTempoMap::Build(const std::vector<TEvent>& unsorted) {
  std::vector<TEvent> events = unsorted;
  // A stable sort keeps file order among events of one tick, which the overwrite steps below need
  // so that the last event wins.
  std::stable_sort(events.begin(), events.end(),
                   [](const TEvent& a, const TEvent& b) { return a.Tick < b.Tick; });
  const double tpq = TicksPerQuarter();

  // The seed segment (tick 0, 0 s, 120 bpm) makes the lookups' std::prev valid and covers the time
  // before the first tempo event.
  FTempi = {{0, 0, kDefaultTempo}};
  if (!FDivision.IsSmpte()) {
    for (const TEvent& e : events) {
      if (e.Kind != TEventKind::Tempo)
        continue;
      const TTempoSegment& last = FTempi.back();
      // Seconds at the new tick are added up from the previous segment. For example, at 480 ticks
      // per quarter and the default tempo, a change at tick 960 lands at 960 * 500000 / (1e6 *
      // 480) = 1.0 s.
      const double seconds = last.Seconds + static_cast<double>(e.Tick - last.Tick) *
                                                last.MicrosecondsPerQuarter /
                                                (kMicrosecondsPerSecond * tpq);
      // A change at the segment's own tick replaces its tempo instead of adding a segment. This
      // covers a tempo at tick 0 overriding the default and repeated events at one tick, and the
      // seconds stay unchanged because the gap is zero.
      if (e.Tick == last.Tick)
        FTempi.back().MicrosecondsPerQuarter = e.MicrosecondsPerQuarter;
      else
        FTempi.push_back({e.Tick, seconds, e.MicrosecondsPerQuarter});
    }
  }

  FSignatures = {{0, 0, TTimeSignature{}}};
  for (const TEvent& e : events) {
    if (e.Kind != TEventKind::TimeSignature)
      continue;
    const TTimeSignature signature{e.Numerator, 1 << e.DenominatorPower};
    // For SMPTE the quarters come from the derived 120 bpm ticks per quarter.
    const double quarters = static_cast<double>(e.Tick) / tpq;
    TSignatureSegment& last = FSignatures.back();
    // A signature at the last segment's start replaces it: one at 0 overrides the default 4/4, and
    // the last of several at one position wins.
    if (quarters <= last.Quarters) {
      last.Signature = signature;
      continue;
    }
    // A change off the bar line still starts a bar: the broken bar counts as one.
    const double barLength =
        last.Signature.Numerator * kQuartersPerWhole / last.Signature.Denominator;
    // Example: 4/4 from quarter 0 and a change at quarter 6 give ceil(6 / 4) = 2 bars, so the new
    // signature opens zero-based bar 2 and the half bar before it counts as a whole one.
    const auto bars = static_cast<int64_t>(std::ceil((quarters - last.Quarters) / barLength));
    FSignatures.push_back({quarters, last.FirstBar + bars, signature});
  }
}

const TTempoMap::TTempoSegment& TTempoMap::TempoAtTick(uint64_t tick) const noexcept {
  // upper_bound finds the first segment after the tick, and the one before it is in force. The
  // first segment sits at tick 0, so the result is never begin.
  auto it = std::upper_bound(FTempi.begin(), FTempi.end(), tick,
                             [](uint64_t t, const TTempoSegment& s) { return t < s.Tick; });
  return *std::prev(it);
}

const TTempoMap::TTempoSegment& TTempoMap::TempoAtSeconds(double seconds) const noexcept {
  auto it = std::upper_bound(FTempi.begin(), FTempi.end(), seconds,
                             [](double t, const TTempoSegment& s) { return t < s.Seconds; });
  // Negative seconds fall before every segment, so the first segment is used.
  return it == FTempi.begin() ? FTempi.front() : *std::prev(it);
}

const TTempoMap::TSignatureSegment& TTempoMap::SignatureSegmentAt(double quarters) const noexcept {
  auto it = std::upper_bound(FSignatures.begin(), FSignatures.end(), quarters,
                             [](double q, const TSignatureSegment& s) { return q < s.Quarters; });
  return it == FSignatures.begin() ? FSignatures.front() : *std::prev(it);
}

double TTempoMap::Seconds(uint64_t tick) const noexcept {
  if (FDivision.IsSmpte())
    return static_cast<double>(tick) / FDivision.TicksPerSecond();
  const TTempoSegment& s = TempoAtTick(tick);
  // Example: with a single segment at 500000 and 480 ticks per quarter, tick 1440 gives 1440 *
  // 500000 / 4.8e8 = 1.5 s.
  return s.Seconds + static_cast<double>(tick - s.Tick) * s.MicrosecondsPerQuarter /
                         (kMicrosecondsPerSecond * TicksPerQuarter());
}

uint64_t TTempoMap::TickAt(double seconds) const noexcept {
  if (seconds <= 0)
    return 0;
  if (FDivision.IsSmpte())
    return static_cast<uint64_t>(std::llround(seconds * FDivision.TicksPerSecond()));
  const TTempoSegment& s = TempoAtSeconds(seconds);
  const double ticks =
      (seconds - s.Seconds) * kMicrosecondsPerSecond * TicksPerQuarter() / s.MicrosecondsPerQuarter;
  // The result is rounded to the nearest tick, and std::max keeps it from going below the
  // segment's own tick.
  return s.Tick + static_cast<uint64_t>(std::llround(std::max(0.0, ticks)));
}

double TTempoMap::Quarters(uint64_t tick) const noexcept {
  // This is tempo independent, since a quarter is a fixed number of ticks in the division.
  return static_cast<double>(tick) / TicksPerQuarter();
}

double TTempoMap::QuartersAtSeconds(double seconds) const noexcept {
  if (seconds <= 0)
    return 0;
  if (FDivision.IsSmpte())
    return seconds * kMicrosecondsPerSecond / kDefaultTempo;
  const TTempoSegment& s = TempoAtSeconds(seconds);
  // Quarters at the segment's start plus the time since then, divided by the length of a quarter
  // at that tempo.
  return Quarters(s.Tick) +
         (seconds - s.Seconds) * kMicrosecondsPerSecond / s.MicrosecondsPerQuarter;
}

double TTempoMap::BpmAtSeconds(double seconds) const noexcept {
  // Example: 500000 microseconds per quarter gives 60 * 1e6 / 500000 = 120.
  return kSecondsPerMinute * kMicrosecondsPerSecond /
         TempoAtSeconds(seconds).MicrosecondsPerQuarter;
}

TTimeSignature TTempoMap::SignatureAtQuarters(double quarters) const noexcept {
  return SignatureSegmentAt(quarters).Signature;
}

double TTempoMap::BarStartQuarters(double quarters) const noexcept {
  const TSignatureSegment& s = SignatureSegmentAt(quarters);
  const double barLength = s.Signature.Numerator * kQuartersPerWhole / s.Signature.Denominator;
  // Example: a 3/4 segment starting at quarter 6, asked about quarter 10, gives 6 + floor(4 / 3) *
  // 3 = 9.
  return s.Quarters + std::floor((quarters - s.Quarters) / barLength) * barLength;
}

TBarBeat TTempoMap::BarBeatAtQuarters(double quarters) const noexcept {
  const TSignatureSegment& s = SignatureSegmentAt(quarters);
  const double beatLength = kQuartersPerWhole / s.Signature.Denominator;
  const double barLength = s.Signature.Numerator * beatLength;
  // Example: 6/8 from quarter 0 has beats of 0.5 and bars of 3 quarters. Quarter 4.25 gives barsIn
  // 1 and inBar 1.25, so the result is bar 2, beat floor(2.5) + 1 = 3.
  const auto barsIn = static_cast<int64_t>(std::floor((quarters - s.Quarters) / barLength));
  const double inBar = quarters - s.Quarters - static_cast<double>(barsIn) * barLength;
  return {s.FirstBar + barsIn + 1, static_cast<int64_t>(std::floor(inBar / beatLength)) + 1};
}

uint32_t TTempoMap::SlowestTempo() const noexcept {
  // The seed's 120 bpm counts unless a tempo at tick 0 replaced it. SMPTE maps hold only the seed.
  uint32_t slowest = 0;
  for (const TTempoSegment& s : FTempi)
    slowest = std::max(slowest, s.MicrosecondsPerQuarter);
  return slowest;
}

} // namespace krelto::smf
