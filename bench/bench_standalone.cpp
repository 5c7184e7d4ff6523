// The standalone app's real-time work and its start.
//
// Per period: what the JACK process callback does between libjack's calls (received bytes in,
// the core's period, the output in frame order, copied out as into a port's buffer), with
// twelve 7-note chords with random delays pressed, held and released. Measured without a
// server, so the figure is the callback's own and the same on every run; libjack's calls add
// their own small cost on a server.
//
// Start: from making the app (core, settings, saved state) to its first period processed on a
// JACK server with the dummy backend, started here under a private name (skipped without
// jackd).
#include "core/KreltoCore.h"
#include "formats/standalone/StandaloneApp.h"
#include "formats/standalone/StandaloneProcessor.h"

#include <benchmark/benchmark.h>
#include <jack/jack.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using namespace krelto;
using namespace krelto::standalone;

constexpr float kRate = 48000;
constexpr int kChords = 12;

class TQuietHost : public ICoreHost {
 public:
  void ParameterChanged(int32_t, float) noexcept override {}
  void BeginEdit(int32_t) noexcept override {}
  void EndEdit(int32_t) noexcept override {}
  void RequestEditorUpdate() noexcept override {}
};

// Twelve triggers of seven notes each, strummed with random starts, ends and velocities.
struct TTwelveChords {
  explicit TTwelveChords(uint32_t frames)
      : Frames(frames), Processor(Core, TTransportMode::Counter) {
    Processor.SetSampleRate(kRate);
    {
      auto edit = Core.EditSetup();
      for (int t = 0; t < kChords; ++t) {
        TTriggerItem& trigger = edit.Setup().Triggers[t];
        trigger.RootNote = t;
        for (int n = 0; n < 7; ++n)
          trigger.ChordNotes.AddNote(t + 4 * n, false).SetNotePosition(n % 5);
      }
    }
    for (int p = 0; p < kNotePositionCount; ++p) {
      Core.SetParameterByName(ParameterName(p, pkStart), 20.0f * (p + 1));
      Core.SetParameterByName(ParameterName(p, pkStartRandom), 200);
      Core.SetParameterByName(ParameterName(p, pkEndRandom), 300);
      Core.SetParameterByName(ParameterName(p, pkVelocityRandom), 50);
    }
  }

  // One callback: press (status 0x90) or release (0x80) the twelve keys, or neither (0).
  void Period(uint8_t keys) {
    Processor.BeginPeriod();
    if (keys != 0)
      for (int t = 0; t < kChords; ++t) {
        const uint8_t bytes[3] = {keys, static_cast<uint8_t>(48 + t), 100};
        Processor.AddInput(static_cast<uint32_t>(t) * 5 % Frames, bytes, sizeof bytes);
      }
    Processor.Process(Frames, nullptr);
    size_t at = 0;
    for (const TCoreMidiEvent& e : Processor.Output()) {
      const uint8_t bytes[3] = {e.Status, e.Data1, e.Data2};
      std::memcpy(Port.data() + at, bytes, MidiMessageSize(e.Status));
      at = (at + 4) % (Port.size() - 4);
    }
    Processor.Keep(Processor.Output().size());
    benchmark::DoNotOptimize(Port.data());
  }

  const uint32_t Frames;
  TQuietHost Host;
  TKreltoCore Core{Host};
  TStandaloneProcessor Processor;
  std::array<uint8_t, 32768> Port{};
};

// Every period of a cycle of about 1.4 s: the press, the strums starting, the held chords, the
// release and the end delays running out.
void BM_PeriodPressHoldRelease(benchmark::State& state) {
  setenv("KRELTO_SEED", "11", 1);
  TTwelveChords chords(static_cast<uint32_t>(state.range(0)));
  const int cycle = static_cast<int>(1.4 * kRate) / static_cast<int>(chords.Frames);
  int phase = 0;
  for (auto _ : state) {
    chords.Period(phase == 0 ? 0x90 : phase == cycle / 2 ? 0x80 : 0);
    phase = (phase + 1) % cycle;
  }
  state.SetLabel(std::to_string(state.range(0)) + " frames @ 48 kHz, 12 chords of 7 notes");
}
BENCHMARK(BM_PeriodPressHoldRelease)->Arg(64)->Arg(256);

// Periods while all 84 notes sound and the keys stay down: the steady cost of holding.
void BM_PeriodTwelveChordsHeld(benchmark::State& state) {
  setenv("KRELTO_SEED", "11", 1);
  TTwelveChords chords(static_cast<uint32_t>(state.range(0)));
  chords.Period(0x90);
  for (int i = 0; i < static_cast<int>(kRate) / static_cast<int>(chords.Frames); ++i)
    chords.Period(0); // a second: every strummed note has started
  for (auto _ : state)
    chords.Period(0);
  state.SetLabel(std::to_string(state.range(0)) + " frames @ 48 kHz, 84 notes held");
}
BENCHMARK(BM_PeriodTwelveChordsHeld)->Arg(64)->Arg(256);

// A JACK server with the dummy backend for the start benchmark, stopped when it goes.
class TDummyServer {
 public:
  explicit TDummyServer(uint32_t period) {
    const std::string name = "krelto-bench-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    const std::string frames = std::to_string(period);
    const char* argv[] = {"/usr/bin/jackd", "-n", name.c_str(),   "-d",   "dummy", "-r",
                          "48000",          "-p", frames.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&FPid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
      FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    jack_set_error_function([](const char*) {});
    for (int attempt = 0; FPid > 0 && attempt < 400 && !FUp; ++attempt) {
      jack_status_t status{};
      if (jack_client_t* probe =
              jack_client_open("krelto-bench-probe", JackNoStartServer, &status)) {
        jack_client_close(probe);
        FUp = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
    }
  }
  ~TDummyServer() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }
  bool Up() const { return FUp; }

 private:
  pid_t FPid = -1;
  bool FUp = false;
};

void BM_StartToFirstPeriod(benchmark::State& state) {
  if (!std::filesystem::exists("/usr/bin/jackd")) {
    state.SkipWithError("no /usr/bin/jackd (Debian package jackd2)");
    return;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("krelto-bench-start-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  setenv("KRELTO_DATA_ROOT", folder.c_str(), 1);
  const TDummyServer server(static_cast<uint32_t>(state.range(0)));
  if (!server.Up()) {
    state.SkipWithError("the JACK server did not start");
    return;
  }
  for (auto _ : state) {
    TStandaloneSettings settings;
    settings.Backend = TBackendChoice::Jack;
    const auto start = std::chrono::steady_clock::now();
    TStandaloneApp app(settings);
    app.Start();
    while (app.Status().Periods == 0)
      std::this_thread::yield();
    const auto first = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(first - start).count());
    app.Shutdown();
  }
  std::filesystem::remove_all(folder);
  state.SetLabel(std::to_string(state.range(0)) + "-frame periods on the dummy backend");
}
BENCHMARK(BM_StartToFirstPeriod)
    ->Arg(256)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
