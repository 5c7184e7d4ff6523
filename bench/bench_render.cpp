// krelto-render's work on a dense minute of music: a triad every eighth note at 120 bpm, each of
// its notes a trigger of the demo preset (so nine chord notes per eighth, many of them
// retriggered), played through the plugin library in blocks of 512 at 44100 Hz, then written as
// a MIDI file. The "render/music" counter is render time divided by musical time.
#include "demophrase/DemoPhrase.h"
#include "host/TestHost.h"
#include "midifile/MidiFile.h"
#include "render/Render.h"

#include <benchmark/benchmark.h>

namespace {

using namespace krelto;

constexpr uint16_t kTicksPerQuarter = 480;
constexpr uint64_t kEighth = kTicksPerQuarter / 2;
constexpr int kEighthsPerMinute = 240; // at 120 bpm
constexpr double kMusicSeconds = 60;
constexpr uint8_t kVelocity = 100;

smf::TMidiFile DenseMinute() {
  // I, vi, IV, V in close position, one triad per eighth, released just before the next.
  constexpr uint8_t kTriads[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  smf::TMidiFile file;
  file.Division = smf::TDivision::PerQuarter(kTicksPerQuarter);
  file.Tracks.push_back({{smf::TEvent::Tempo(0, smf::kDefaultTempo)}});
  std::vector<smf::TEvent>& events = file.Tracks.emplace_back().Events;
  for (int i = 0; i < kEighthsPerMinute; ++i) {
    const uint64_t on = static_cast<uint64_t>(i) * kEighth;
    const uint8_t* triad = kTriads[(i / 8) % 4];
    for (int n = 0; n < 3; ++n)
      events.push_back(smf::TEvent::Channel(on, 0x90, triad[n], kVelocity));
    for (int n = 0; n < 3; ++n)
      events.push_back(smf::TEvent::Channel(on + kEighth - 1, 0x80, triad[n], 0));
  }
  return file;
}

void BM_RenderDenseMinute(benchmark::State& state) {
  const smf::TMidiFile input = DenseMinute();
  const std::vector<uint8_t> preset = demo::DemoPresetBytes();
  int64_t notesOut = 0;
  for (auto _ : state) {
    testhost::TTestPlugin plugin;
    plugin.SetChunk(preset);
    const render::TRenderResult result = render::Render(plugin, input, {});
    const std::vector<uint8_t> bytes =
        smf::WriteMidiFile(render::MakeOutputFile(input, result, render::kDefaultSampleRate));
    benchmark::DoNotOptimize(bytes.data());
    notesOut = result.NotesOut;
  }
  state.counters["notes_out"] = static_cast<double>(notesOut);
  state.counters["render/music"] =
      benchmark::Counter(kMusicSeconds * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderDenseMinute)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
