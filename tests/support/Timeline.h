#pragma once
// A performance laid out on one timeline of samples, played through the plugin in blocks of any
// size, and what a receiving synth makes of the plugin's output. The timeline counts samples as
// the host's audio clock does: it runs on while the transport is stopped, and a loop does not
// turn it back, so outputs rendered at different block sizes can be compared event by event.
#include "support/PluginFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace krelto::test {

struct TTimedMidi {
  int64_t Time = 0;
  testhost::TMidiMessage Message; // its delta is set when the timeline is cut into blocks
};

// What the host's transport does at a sample of the timeline (a block boundary at every size).
struct TTransportChange {
  int64_t Time = 0;
  bool Playing = true;
  double SongPosition = 0;
};

struct TTimedOutput {
  int64_t Time = 0;
  uint8_t Status = 0;
  uint8_t Data1 = 0;
  uint8_t Data2 = 0;
  auto operator<=>(const TTimedOutput&) const = default;
};

inline std::string Describe(const TTimedOutput& e) {
  return std::to_string(e.Time) + ": " + std::to_string(e.Status) + " " + std::to_string(e.Data1) +
         " " + std::to_string(e.Data2);
}

// Empty when both are the same; otherwise where they first part.
inline std::string FirstDifference(const std::vector<TTimedOutput>& a,
                                   const std::vector<TTimedOutput>& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i])
      return "event " + std::to_string(i) + ": " + Describe(a[i]) + " instead of " + Describe(b[i]);
  if (a.size() != b.size())
    return std::to_string(a.size()) + " events instead of " + std::to_string(b.size());
  return "";
}

struct TPerformance {
  std::vector<TTimedMidi> Midi; // in time order
  std::vector<TTransportChange> Transport;
  int64_t Length = 0;
};

// Fixes the module's random seed for the fixtures created while it lives.
class TFixedSeed {
 public:
  explicit TFixedSeed(uint64_t seed) { SetEnvironmentText("KRELTO_SEED", std::to_string(seed)); }
  ~TFixedSeed() { SetEnvironmentText("KRELTO_SEED", ""); }
  TFixedSeed(const TFixedSeed&) = delete;
  TFixedSeed& operator=(const TFixedSeed&) = delete;
};

inline std::vector<TTimedOutput> Render(TPluginFixture& f, const TPerformance& performance,
                                        int32_t block) {
  std::vector<TTimedOutput> out;
  size_t nextMidi = 0;
  size_t nextChange = 0;
  f.Host.Playing = true;
  f.Host.SamplePos = 0;
  for (int64_t start = 0; start < performance.Length; start += block) {
    while (nextChange < performance.Transport.size() &&
           performance.Transport[nextChange].Time <= start) {
      const TTransportChange& c = performance.Transport[nextChange++];
      EXPECT_EQ(c.Time, start) << "transport changes must fall on block boundaries";
      f.Host.Playing = c.Playing;
      f.Host.SamplePos = c.SongPosition;
    }
    std::vector<testhost::TMidiMessage> midi;
    for (; nextMidi < performance.Midi.size() && performance.Midi[nextMidi].Time < start + block;
         ++nextMidi) {
      testhost::TMidiMessage m = performance.Midi[nextMidi].Message;
      m.Delta = static_cast<int32_t>(performance.Midi[nextMidi].Time - start);
      midi.push_back(m);
    }
    f.Host.Block(block, midi);
    for (const TOutputEvent& e : f.Host.TakeOutput())
      out.push_back({start + e.Delta, e.Status, e.Data1, e.Data2});
  }
  return out;
}

// What a receiving synth would object to, in words; empty when every note-on is ended by a
// later note-off, no note-off comes without its note-on, and no note starts while the same note
// sounds (the engine's retrigger ends it first).
inline std::string ReceiverFaults(const std::vector<TTimedOutput>& out) {
  std::map<int, int> sounding; // output note -> instances on, over every channel
  std::string faults;
  int64_t previous = INT64_MIN;
  for (const TTimedOutput& e : out) {
    const int kind = e.Status & 0xF0;
    const bool on = kind == 0x90 && e.Data2 > 0;
    const bool off = kind == 0x80 || (kind == 0x90 && e.Data2 == 0);
    if (e.Time < previous)
      faults += "out of time order at " + std::to_string(e.Time) + "; ";
    previous = e.Time;
    if (on && sounding[e.Data1]++ > 0)
      faults += "note " + std::to_string(e.Data1) + " doubled at " + std::to_string(e.Time) + "; ";
    if (off && sounding[e.Data1]-- == 0) {
      faults +=
          "orphan note-off " + std::to_string(e.Data1) + " at " + std::to_string(e.Time) + "; ";
      sounding[e.Data1] = 0;
    }
  }
  for (auto [note, count] : sounding)
    if (count > 0)
      faults += "note " + std::to_string(note) + " hangs; ";
  return faults;
}

inline std::vector<int> NotesStarted(const std::vector<TTimedOutput>& out) {
  std::vector<int> notes;
  for (const TTimedOutput& e : out)
    if ((e.Status & 0xF0) == 0x90 && e.Data2 > 0)
      notes.push_back(e.Data1);
  return notes;
}

} // namespace krelto::test
