// Writing and reading whole preset streams shaped like the module's: a header, the seven setup
// groups and a CC list. "Default" is the fresh setup (569 bytes); "Chords" puts a four-note chord
// on every trigger and maps two controllers; "Largest" fills every trigger with the whole
// five-octave chord keyboard, uses long accented names and maps every parameter.
#include "core/QvlChunk.h"
#include "core/QvlPresetStream.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace krelto;

// Twelve triggers, five note positions with six timing values each, and chord notes from -24 to
// 35, which is sixty notes or five octaves.
constexpr int kTriggerCount = 12;
constexpr int kPositionCount = 5;
constexpr int kTimingValues = 6;
constexpr int kLowestChordNote = -24;
constexpr int kHighestChordNote = 35;

// Root is the trigger's root note or -1, and each Notes pair is a chord note and its position.
struct TTrigger {
  int Root;
  std::string ChordID;
  std::vector<std::pair<int, int>> Notes;
};

// The parts of a stream that differ between the three samples; WriteSample fills in the rest with
// fixed values.
struct TSample {
  std::string Name;
  std::string ScaleName;
  int ScaleIndex = -1;
  float TimingStep = 0;
  std::vector<TTrigger> Triggers;
  std::vector<std::pair<std::string, int>> Mappings;
};

TSample DefaultSample() {
  TSample s;
  for (int t = 0; t < kTriggerCount; ++t) {
    // Only the seven triggers at 0, 2, 4, 5, 7, 9 and 11 get a root (their own index); the other
    // five get -1. None has a chord ID or notes, and there are no mappings.
    const bool whiteKey = t == 0 || t == 2 || t == 4 || t == 5 || t == 7 || t == 9 || t == 11;
    s.Triggers.push_back({whiteKey ? t : -1, "", {}});
  }
  return s;
}

TSample ChordsSample() {
  // The fields are in declaration order: name, scale name, scale index 3, timing step 10, triggers
  // filled below, two mappings to CC 20 and 21.
  TSample s{"Warm Pads", "Major", 3, 10, {}, {{"Note1 Start", 20}, {"Note2 Velocity Scale", 21}}};
  for (int t = 0; t < kTriggerCount; ++t) {
    s.Triggers.push_back({t, "Cmaj7", {{0, 0}, {4, 1}, {7, 2}, {11, 3}}});
  }
  return s;
}

TSample LargestSample() {
  // An 81-character name with one two-byte UTF-8 character, a 300-character scale name, and a
  // chord ID of multi-byte characters on every trigger.
  TSample s{
      std::string(40, 'A') + "\u00E9" + std::string(40, 'b'), std::string(300, 'S'), 3, 10, {}, {}};
  for (int t = 0; t < kTriggerCount; ++t) {
    TTrigger trigger{t, "\u548C\u97F3\u548C\u97F3", {}};
    for (int note = kLowestChordNote; note <= kHighestChordNote; ++note) {
      // Positions cycle through 0 to 4: -24 gets 0, -20 gets 4, -19 gets 0 again. That is 60 notes
      // per trigger and 720 in all.
      trigger.Notes.emplace_back(note, (note - kLowestChordNote) % kPositionCount);
    }
    s.Triggers.push_back(trigger);
  }
  for (int p = 0; p < kPositionCount * kTimingValues; ++p) {
    // Thirty mappings with CC 0 to 29; p / 6 + 1 gives Note1 to Note5, so each name occurs six
    // times.
    s.Mappings.emplace_back("Note" + std::to_string(p / kTimingValues + 1) + " End Random", p);
  }
  return s;
}

// Writes a header list of four texts, then one list of seven groups, then the CC list. The groups
// are a single integer, five integers and a flag, the scale, another single integer, the triggers,
// the timing grid and three flags. ReadSample must walk the same order.
void WriteSample(TPresetWriter& w, const TSample& s) {
  w.WriteSignature();
  w.WriteListBegin();
  for (const std::string& text : {std::string("1.00"), s.Name, std::string(), std::string()}) {
    w.WriteText(text);
  }
  w.WriteListEnd();
  w.WriteListBegin();
  w.WriteListBegin();
  w.WriteInteger(0);
  w.WriteListEnd();
  w.WriteListBegin();
  for (const int value : {0, 10, 0, 0, 0}) {
    w.WriteInteger(value);
  }
  w.WriteBoolean(true);
  w.WriteListEnd();
  w.WriteListBegin();
  w.WriteText(s.ScaleName);
  w.WriteInteger(s.ScaleIndex);
  w.WriteInteger(0);
  w.WriteBoolean(true);
  w.WriteListEnd();
  w.WriteListBegin();
  w.WriteInteger(0);
  w.WriteListEnd();
  w.WriteListBegin();
  for (const TTrigger& t : s.Triggers) {
    w.WriteListBegin();
    w.WriteListBegin();
    w.WriteInteger(t.Root);
    w.WriteText(t.ChordID);
    w.WriteListEnd();
    w.WriteListBegin();
    for (const auto& [note, position] : t.Notes) {
      w.WriteListBegin();
      w.WriteInteger(note);
      w.WriteInteger(position);
      w.WriteListEnd();
    }
    w.WriteListEnd();
    w.WriteListEnd();
  }
  w.WriteListEnd();
  w.WriteListBegin();
  for (int p = 0; p < kPositionCount; ++p) {
    w.WriteListBegin();
    for (int v = 0; v < kTimingValues; ++v) {
      // Each value is the step times its index in the 5 by 6 grid: with step 10 the values run 0,
      // 10, ... 290; with the default step all are 0.
      w.WriteFloat(s.TimingStep * static_cast<float>(p * kTimingValues + v));
    }
    w.WriteListEnd();
  }
  w.WriteListEnd();
  w.WriteListBegin();
  for (int i = 0; i < 3; ++i) {
    w.WriteBoolean(false);
  }
  w.WriteListEnd();
  w.WriteListEnd();
  w.WriteListBegin();
  for (const auto& [name, cc] : s.Mappings) {
    w.WriteListBegin();
    w.WriteText(name);
    w.WriteInteger(cc);
    w.WriteListEnd();
  }
  w.WriteListEnd();
}

// Reads the stream the way the module does: lists walked with NextIsListEnd.
int64_t ReadSample(TPresetReader& r) {
  // Text lengths, integers, flags and truncated floats are summed so the result depends on every
  // read.
  int64_t sum = 0;
  // Reads items until NextIsListEnd, so it handles any count. Groups with a fixed shape are read
  // by count instead, like the five integers below.
  auto readListOf = [&](auto&& readOne) {
    r.ReadListBegin();
    while (!r.NextIsListEnd()) {
      readOne();
    }
    r.ReadListEnd();
  };
  r.ReadSignature();
  readListOf([&] { sum += static_cast<int64_t>(r.ReadText().size()); });
  // The seven groups differ in shape, so this outer list is opened by hand and closed after the
  // flag group.
  r.ReadListBegin();
  readListOf([&] { sum += r.ReadInteger(); });
  r.ReadListBegin();
  for (int i = 0; i < 5; ++i) {
    sum += r.ReadInteger();
  }
  sum += r.ReadBoolean();
  r.ReadListEnd();
  r.ReadListBegin();
  sum += static_cast<int64_t>(r.ReadText().size());
  sum += r.ReadInteger() + r.ReadInteger() + r.ReadBoolean();
  r.ReadListEnd();
  readListOf([&] { sum += r.ReadInteger(); });
  readListOf([&] {
    r.ReadListBegin();
    r.ReadListBegin();
    sum += r.ReadInteger();
    sum += static_cast<int64_t>(r.ReadText().size());
    r.ReadListEnd();
    readListOf([&] {
      r.ReadListBegin();
      sum += r.ReadInteger() + r.ReadInteger();
      r.ReadListEnd();
    });
    r.ReadListEnd();
  });
  readListOf([&] { readListOf([&] { sum += static_cast<int64_t>(r.ReadFloat()); }); });
  readListOf([&] { sum += r.ReadBoolean(); });
  r.ReadListEnd();
  readListOf([&] {
    r.ReadListBegin();
    sum += static_cast<int64_t>(r.ReadText().size()) + r.ReadInteger();
    r.ReadListEnd();
  });
  return sum;
}

// The vector is cleared and not freed, so later iterations reuse its capacity. stream_bytes and
// the bytes processed come from the last stream written.
void BM_Write(benchmark::State& state, const TSample& sample) {
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    bytes.clear();
    TPresetWriter writer(bytes);
    WriteSample(writer, sample);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["stream_bytes"] = static_cast<double>(bytes.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Read(benchmark::State& state, const TSample& sample) {
  // The stream is written once outside the loop; each iteration reads the same bytes with a fresh
  // reader.
  std::vector<uint8_t> bytes;
  TPresetWriter writer(bytes);
  WriteSample(writer, sample);
  for (auto _ : state) {
    TPresetReader reader(bytes);
    benchmark::DoNotOptimize(ReadSample(reader));
  }
  state.counters["stream_bytes"] = static_cast<double>(bytes.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Host chunk round trip: frame, unframe, read.
void BM_ChunkRoundTrip(benchmark::State& state, const TSample& sample) {
  TQvlChunk chunk;
  // The payload is written once. Each iteration frames it into a new vector, loads that into a new
  // chunk and reads it, so allocation counts too.
  TPresetWriter writer(chunk.Payload());
  WriteSample(writer, sample);
  for (auto _ : state) {
    const std::vector<uint8_t> framed = chunk.SaveToStream();
    TQvlChunk loaded;
    loaded.LoadFromStream(framed);
    TPresetReader reader(loaded.Payload());
    benchmark::DoNotOptimize(ReadSample(reader));
  }
}

// Built during static initialization, before BENCHMARK_MAIN runs.
const TSample kDefault = DefaultSample();
const TSample kChords = ChordsSample();
const TSample kLargest = LargestSample();

// Each capture runs under its own name, such as BM_Write/Default.
BENCHMARK_CAPTURE(BM_Write, Default, kDefault);
BENCHMARK_CAPTURE(BM_Read, Default, kDefault);
BENCHMARK_CAPTURE(BM_ChunkRoundTrip, Default, kDefault);
BENCHMARK_CAPTURE(BM_Write, Chords, kChords);
BENCHMARK_CAPTURE(BM_Read, Chords, kChords);
BENCHMARK_CAPTURE(BM_ChunkRoundTrip, Chords, kChords);
BENCHMARK_CAPTURE(BM_Write, Largest, kLargest);
BENCHMARK_CAPTURE(BM_Read, Largest, kLargest);
BENCHMARK_CAPTURE(BM_ChunkRoundTrip, Largest, kLargest);

} // namespace

BENCHMARK_MAIN();
