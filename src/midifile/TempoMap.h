#pragma once
// Musical time of a MIDI file: converts ticks to seconds and back through the file's tempo
// changes, and places positions in bars and beats through its time signatures.
//
// Tempo and signature events are taken from every track (format 1 files keep them in the
// first, but nothing forbids others); the last of several at one tick wins. Until the first
// tempo event the tempo is 120 bpm, until the first signature 4/4. Files timed in SMPTE frames
// have no tempo: their ticks are a fixed fraction of a second, and they are counted as
// 120 bpm quarters for the host's musical position.
//
// Thread rules: any thread; a built map is immutable.
#include "midifile/MidiFile.h"

#include <cstdint>
#include <vector>

namespace krelto::smf {

struct TTimeSignature {
  int32_t Numerator = kDefaultNumerator;
  int32_t Denominator = 1 << kDefaultDenominatorPower;
  bool operator==(const TTimeSignature&) const = default;
};

// A position in bars and beats, both counted from 1; Beat counts the signature's beats
// (eighths in 6/8).
struct TBarBeat {
  int64_t Bar = 1;
  int64_t Beat = 1;
};

class TTempoMap {
 public:
  explicit TTempoMap(const TMidiFile& file);
  // A map from explicit events (ticks in the given division), for files being built.
  TTempoMap(TDivision division, const std::vector<TEvent>& events);

  double Seconds(uint64_t tick) const noexcept;
  // The nearest tick to a time (never below 0).
  uint64_t TickAt(double seconds) const noexcept;
  double Quarters(uint64_t tick) const noexcept;
  double QuartersAtSeconds(double seconds) const noexcept;
  // Tempo in force at a time, in quarter notes per minute.
  double BpmAtSeconds(double seconds) const noexcept;
  TTimeSignature SignatureAtQuarters(double quarters) const noexcept;
  // Where the bar holding the position starts, in quarters.
  double BarStartQuarters(double quarters) const noexcept;
  TBarBeat BarBeatAtQuarters(double quarters) const noexcept;

  // The slowest tempo of the file (microseconds per quarter), which sets its longest tick.
  uint32_t SlowestTempo() const noexcept;

 private:
  struct TTempoSegment {
    uint64_t Tick;
    double Seconds; // at Tick
    uint32_t MicrosecondsPerQuarter;
  };
  struct TSignatureSegment {
    double Quarters;  // where the signature starts
    int64_t FirstBar; // zero-based number of the bar it starts
    TTimeSignature Signature;
  };

  void Build(const std::vector<TEvent>& events);
  const TTempoSegment& TempoAtTick(uint64_t tick) const noexcept;
  const TTempoSegment& TempoAtSeconds(double seconds) const noexcept;
  const TSignatureSegment& SignatureSegmentAt(double quarters) const noexcept;
  double TicksPerQuarter() const noexcept;

  TDivision FDivision;
  std::vector<TTempoSegment> FTempi;          // never empty, first at tick 0
  std::vector<TSignatureSegment> FSignatures; // never empty, first at 0
};

} // namespace krelto::smf
