// krelto-standalone on a real JACK server (the dummy backend, no sound card), started and
// stopped here under a private name: a client of ours plays a timeline into midi_in and records
// midi_out; the app must give what krelto-render gives for that timeline at the server's
// period, end every note and save its state on SIGTERM, answer SIGUSR1 with a panic, and make
// its connections again by name after a restart.
//
// The server runs at a large period so a busy machine seldom misses one; a run in which the
// server reported an xrun proves nothing either way and is played again. Every wait has a
// limit that only a broken program reaches: the verdicts never depend on timing.
#include "core/KreltoCore.h"
#include "demophrase/DemoPhrase.h"
#include "formats/standalone/StandaloneState.h"
#include "host/TestHost.h"
#include "midifile/MidiFile.h"
#include "render/Render.h"
#include "support/ChildProcess.h"
#include "support/CoreFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

using namespace krelto;
using namespace krelto::test;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kPeriod = 1024;
constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kPlayLimit = std::chrono::seconds(60);
constexpr int kAttempts = 5;
const char* const kJackd = "/usr/bin/jackd";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits until `done` holds, up to a limit only a broken program reaches.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = kStartLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

jack_client_t* OpenClient(const std::string& name) {
  jack_status_t status{};
  return jack_client_open(
      name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
}

// The private server, for the whole program: JACK_DEFAULT_SERVER names it to every client of
// ours and to the apps started here.
class TJackServer : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!fs::exists(kJackd))
      return;
    Name = "krelto-test-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", Name.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    Log = (fs::temp_directory_path() / (Name + ".log")).string();
    Server = std::make_unique<TChildProcess>(
        std::vector<std::string>{kJackd, "-n", Name, "-d", "dummy", "-r", std::to_string(kRate),
                                 "-p", std::to_string(kPeriod)},
        std::vector<std::string>{}, Log);
    // libjack reports each probe that finds no server yet, at length.
    jack_set_error_function([](const char*) {});
    Up = WaitFor([this] {
           if (!Server->Running())
             return true;
           jack_client_t* probe = OpenClient("krelto-probe");
           if (!probe)
             return false;
           jack_client_close(probe);
           return true;
         }) &&
         Server->Running();
  }
  void TearDown() override {
    if (!Server)
      return;
    Server->Signal(SIGTERM);
    Server->Wait(std::chrono::seconds(10));
    Server.reset();
    fs::remove(Log);
  }

  std::string Name;
  std::string Log;
  std::unique_ptr<TChildProcess> Server;
  bool Up = false;
};
TJackServer* GServer = nullptr;

// A client of ours with one MIDI port. An output port plays a timeline from the first period
// after Play; an input port records what arrives at the server's frame time. Both count the
// server's xruns. Lists are reserved up front: the process callback never allocates.
class TTestClient {
 public:
  struct TEvent {
    int64_t Frame; // the server's frame time
    std::array<uint8_t, 3> Bytes;
    size_t Size;
  };

  TTestClient(const std::string& name, bool output) : FOutput(output) {
    FClient = OpenClient(name);
    if (!FClient)
      return;
    FPort = jack_port_register(FClient, output ? "out" : "in", JACK_DEFAULT_MIDI_TYPE,
                               output ? JackPortIsOutput : JackPortIsInput, 0);
    FRecorded.resize(kMaxEvents);
    jack_set_process_callback(FClient, OnProcess, this);
    jack_set_xrun_callback(FClient, OnXrun, this);
    jack_activate(FClient);
  }
  ~TTestClient() {
    if (FClient)
      jack_client_close(FClient);
  }
  explicit operator bool() const { return FClient && FPort; }
  std::string PortName() const { return jack_port_name(FPort); }
  jack_client_t* Client() const { return FClient; }

  // Plays `timeline` (frames from its start, in order) from the next period on; returns the
  // frame time it starts at once it has.
  int64_t Play(std::vector<TEvent> timeline) {
    FTimeline = std::move(timeline);
    FNext = 0;
    FStart = -1;
    FPlaying.store(true, std::memory_order_release);
    WaitFor([this] { return FStartSeen.load(std::memory_order_acquire) >= 0; });
    return FStartSeen.exchange(-1);
  }
  bool TimelineDone() const { return !FPlaying.load(std::memory_order_acquire); }

  std::vector<TEvent> Recorded() const {
    const size_t count = FCount.load(std::memory_order_acquire);
    return {FRecorded.begin(), FRecorded.begin() + static_cast<std::ptrdiff_t>(count)};
  }
  int64_t FrameTime() const { return FFrameTime.load(std::memory_order_acquire); }
  uint64_t Xruns() const { return FXruns.load(std::memory_order_acquire); }
  // Waits until the server's clock, as this client saw it, passed `frame`.
  bool WaitUntilFrame(int64_t frame) {
    return WaitFor([&] { return FrameTime() >= frame; }, kPlayLimit);
  }

 private:
  static constexpr size_t kMaxEvents = 65536;

  static int OnProcess(jack_nframes_t frames, void* self) {
    static_cast<TTestClient*>(self)->Process(frames);
    return 0;
  }
  static int OnXrun(void* self) {
    static_cast<TTestClient*>(self)->FXruns.fetch_add(1);
    return 0;
  }
  void Process(jack_nframes_t frames) {
    const int64_t now = jack_last_frame_time(FClient);
    void* buffer = jack_port_get_buffer(FPort, frames);
    if (FOutput) {
      jack_midi_clear_buffer(buffer);
      if (FPlaying.load(std::memory_order_acquire)) {
        if (FStart < 0) {
          FStart = now;
          FStartSeen.store(now, std::memory_order_release);
        }
        for (; FNext < FTimeline.size() && FStart + FTimeline[FNext].Frame < now + frames;
             ++FNext) {
          const TEvent& e = FTimeline[FNext];
          jack_midi_event_write(buffer, static_cast<jack_nframes_t>(FStart + e.Frame - now),
                                e.Bytes.data(), e.Size);
        }
        if (FNext == FTimeline.size())
          FPlaying.store(false, std::memory_order_release);
      }
    } else {
      size_t count = FCount.load(std::memory_order_relaxed);
      const jack_nframes_t events = jack_midi_get_event_count(buffer);
      for (jack_nframes_t i = 0; i < events && count < kMaxEvents; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size > 3)
          continue;
        TEvent& e = FRecorded[count++];
        e.Frame = now + event.time;
        e.Size = event.size;
        std::copy(event.buffer, event.buffer + event.size, e.Bytes.begin());
      }
      FCount.store(count, std::memory_order_release);
    }
    FFrameTime.store(now + frames, std::memory_order_release);
  }

  const bool FOutput;
  jack_client_t* FClient = nullptr;
  jack_port_t* FPort = nullptr;
  std::vector<TEvent> FTimeline;
  size_t FNext = 0;
  int64_t FStart = -1;
  std::atomic<bool> FPlaying{false};
  std::atomic<int64_t> FStartSeen{-1};
  std::vector<TEvent> FRecorded;
  std::atomic<size_t> FCount{0};
  std::atomic<int64_t> FFrameTime{0};
  std::atomic<uint64_t> FXruns{0};
};

// Connects two ports; an app that remembered the connection from an earlier run of the same
// test may have made it already.
::testing::AssertionResult Connected(jack_client_t* client, const std::string& from,
                                     const std::string& to) {
  const int result = jack_connect(client, from.c_str(), to.c_str());
  if (result == 0 || result == EEXIST)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << from << " -> " << to << ": jack_connect gave " << result;
}

TTestClient::TEvent Message(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
  return {frame, {status, data1, data2}, 3};
}

class StandaloneJack : public TTempFolderTest {
 protected:
  void SetUp() override {
    if (!fs::exists(kJackd))
      GTEST_SKIP() << "no " << kJackd << " (Debian package jackd2)";
    ASSERT_TRUE(GServer && GServer->Up) << "the JACK server did not start:\n"
                                        << Slurp(GServer->Log);
    TTempFolderTest::SetUp();
    fs::create_directories(Path("data"));
    const std::vector<uint8_t> preset = demo::DemoPresetBytes();
    std::ofstream(Path("Demo.quorvel4p"), std::ios::binary)
        .write(reinterpret_cast<const char*>(preset.data()),
               static_cast<std::streamsize>(preset.size()));
  }

  // The app as a user starts it, with this test's folders and the fixed seed.
  std::unique_ptr<TChildProcess> StartApp(const std::vector<std::string>& options,
                                          const std::string& log = "app.log") {
    std::vector<std::string> arguments{KRELTO_STANDALONE_PATH, "--no-gui"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return std::make_unique<TChildProcess>(
        arguments,
        std::vector<std::string>{"XDG_CONFIG_HOME=" + Path("config"),
                                 "KRELTO_DATA_ROOT=" + Path("data"),
                                 "KRELTO_SEED=" + std::to_string(kSeed)},
        Path(log));
  }
  // Waits until the app runs: its port is there and it printed its status line, which it does
  // once its client is active (only then do connections to it hold).
  bool AppUp(TChildProcess& app, jack_client_t* client, const std::string& port,
             const std::string& log = "app.log") {
    return WaitFor([&] {
             return !app.Running() ||
                    (jack_port_by_name(client, port.c_str()) &&
                     Slurp(Path(log)).find(" frames per period") != std::string::npos);
           }) &&
           app.Running();
  }
  std::string AppLog(const std::string& log = "app.log") { return Slurp(Path(log)); }

  static constexpr uint64_t kSeed = 4242;
};

// What the app sends, on the timeline that started where the feeder's did.
struct TPlayed {
  int64_t Frame;
  std::array<uint8_t, 3> Bytes;
};

// Notes on minus notes off, per channel and note, over what was recorded.
std::map<std::pair<int, int>, int> StillSounding(const std::vector<TTestClient::TEvent>& events) {
  std::map<std::pair<int, int>, int> sounding;
  for (const TTestClient::TEvent& e : events) {
    const int kind = e.Bytes[0] & 0xF0;
    const std::pair key{e.Bytes[0] & 0x0F, int(e.Bytes[1])};
    if (kind == 0x90 && e.Bytes[2] > 0)
      ++sounding[key];
    else if ((kind == 0x80 || kind == 0x90) && sounding[key] > 0)
      --sounding[key];
  }
  std::erase_if(sounding, [](const auto& entry) { return entry.second == 0; });
  return sounding;
}

TEST_F(StandaloneJack, PlaysWhatKreltoRenderPlaysWithOneConstantLatency) {
  // Ticks of 25 frames (960 per quarter at 120 bpm, 48 kHz): every event lands on a frame.
  constexpr int64_t kFramesPerTick = 25;
  struct TStep {
    uint64_t Tick;
    uint8_t Status, Data1, Data2;
  };
  // Overlapping chords of the demo preset, a release spelt both ways, a controller passed
  // through, and a chord whose strum crosses several periods.
  const TStep steps[] = {{0, 0x90, 60, 96},   {100, 0x90, 64, 80},  {400, 0x80, 60, 0},
                         {450, 0x90, 57, 90}, {500, 0x90, 64, 0},   {700, 0x80, 57, 10},
                         {720, 0xB0, 1, 64},  {800, 0x90, 67, 100}, {1100, 0x80, 67, 0}};
  smf::TMidiFile file;
  file.Format = 0;
  file.Division = smf::TDivision::PerQuarter(960);
  smf::TTrack track;
  std::vector<TTestClient::TEvent> timeline;
  for (const TStep& s : steps) {
    track.Events.push_back(smf::TEvent::Channel(s.Tick, s.Status, s.Data1, s.Data2));
    timeline.push_back(
        Message(static_cast<int64_t>(s.Tick) * kFramesPerTick, s.Status, s.Data1, s.Data2));
  }
  file.Tracks.push_back(track);

  // krelto-render's answer, on the plugin library this build made.
  render::TRenderResult rendered;
  {
    const TEnvironment seed("KRELTO_SEED", std::to_string(kSeed));
    const TEnvironment data("KRELTO_DATA_ROOT", Path("data"));
    testhost::TTestPlugin plugin;
    ASSERT_EQ(plugin.SetChunk(demo::DemoPresetBytes(), true), 1);
    render::TRenderOptions options;
    options.SampleRate = kRate;
    options.BlockSize = kPeriod;
    rendered = render::Render(plugin, file, options);
  }
  ASSERT_GT(rendered.NotesOut, 9);
  const auto renderedFrames = static_cast<int64_t>(rendered.RenderedSeconds * kRate);

  std::string lastFailure;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    TTestClient feed("krelto-test-feed", true);
    TTestClient record("krelto-test-record", false);
    ASSERT_TRUE(feed && record);
    auto app = StartApp({"--backend", "jack", "--preset", Path("Demo.quorvel4p")});
    ASSERT_TRUE(AppUp(*app, feed.Client(), "Krelto:midi_out")) << AppLog();
    ASSERT_TRUE(Connected(feed.Client(), feed.PortName(), "Krelto:midi_in"));
    ASSERT_TRUE(Connected(feed.Client(), "Krelto:midi_out", record.PortName()));

    const uint64_t xrunsBefore = record.Xruns();
    const int64_t start = feed.Play(timeline);
    ASSERT_TRUE(record.WaitUntilFrame(start + renderedFrames + 4 * kPeriod));
    const bool xrun = record.Xruns() != xrunsBefore;
    app->Signal(SIGTERM);
    ASSERT_EQ(app->Wait(std::chrono::seconds(20)), 0) << AppLog();
    if (xrun) {
      lastFailure = "attempt " + std::to_string(attempt) + " had an xrun";
      continue;
    }

    std::vector<TPlayed> played;
    for (const TTestClient::TEvent& e : record.Recorded())
      if (e.Frame < start + renderedFrames + 4 * kPeriod) // before the exit's panic
        played.push_back({e.Frame - start, e.Bytes});
    ASSERT_EQ(played.size(), rendered.Output.size());
    const int64_t latency =
        played.front().Frame - static_cast<int64_t>(rendered.Output.front().SamplePos);
    EXPECT_GE(latency, 0);
    EXPECT_LE(latency, int64_t{kPeriod});
    RecordProperty("latency_frames", std::to_string(latency));
    RecordProperty("events", std::to_string(played.size()));
    for (size_t i = 0; i < played.size(); ++i) {
      const render::TTimedMessage& r = rendered.Output[i];
      EXPECT_EQ(played[i].Frame - latency, static_cast<int64_t>(r.SamplePos)) << "event " << i;
      EXPECT_EQ(played[i].Bytes[0], r.Status) << "event " << i;
      EXPECT_EQ(played[i].Bytes[1], r.Data1) << "event " << i;
      if ((r.Status & 0xF0) != 0xC0 && (r.Status & 0xF0) != 0xD0) {
        EXPECT_EQ(played[i].Bytes[2], r.Data2) << "event " << i;
      }
    }
    return;
  }
  GTEST_SKIP() << "every attempt had an xrun, so none could be judged: " << lastFailure;
}

TEST_F(StandaloneJack, PanicAndTheEndSilenceEveryNoteAndTheEndSavesTheState) {
  TTestClient feed("krelto-test-feed", true);
  TTestClient record("krelto-test-record", false);
  ASSERT_TRUE(feed && record);
  auto app = StartApp({"--preset", Path("Demo.quorvel4p")});
  ASSERT_TRUE(AppUp(*app, feed.Client(), "Krelto:midi_out")) << AppLog();
  ASSERT_TRUE(Connected(feed.Client(), feed.PortName(), "Krelto:midi_in"));
  ASSERT_TRUE(Connected(feed.Client(), "Krelto:midi_out", record.PortName()));
  const auto noteOns = [&] {
    const auto events = record.Recorded();
    return std::count_if(events.begin(), events.end(), [](const TTestClient::TEvent& e) {
      return (e.Bytes[0] & 0xF0) == 0x90 && e.Bytes[2] > 0;
    });
  };

  // C and F held: two strummed triads sound, and stay sounding.
  feed.Play({Message(0, 0x90, 60, 100), Message(300, 0x90, 65, 100)});
  ASSERT_TRUE(WaitFor([&] { return noteOns() == 6; }, kPlayLimit));
  EXPECT_EQ(StillSounding(record.Recorded()).size(), 6u);

  app->Signal(SIGUSR1);
  ASSERT_TRUE(WaitFor([&] { return StillSounding(record.Recorded()).empty(); }, kPlayLimit))
      << "the panic left notes sounding";
  const auto afterPanic = record.Recorded();
  for (int channel = 0; channel < 16; ++channel)
    EXPECT_EQ(std::count_if(afterPanic.begin(), afterPanic.end(),
                            [channel](const TTestClient::TEvent& e) {
                              return e.Bytes[0] == (0xB0 | channel) && e.Bytes[1] == 123;
                            }),
              1)
        << "All Notes Off on channel " << channel + 1;
  EXPECT_TRUE(app->Running()) << "a panic does not end the app";

  // G held, then SIGTERM while it sounds.
  feed.Play({Message(0, 0x90, 67, 100)});
  ASSERT_TRUE(WaitFor([&] { return noteOns() == 9; }, kPlayLimit));
  EXPECT_EQ(StillSounding(record.Recorded()).size(), 3u);
  app->Signal(SIGTERM);
  ASSERT_EQ(app->Wait(std::chrono::seconds(20)), 0) << AppLog();
  // The app waited until its last period was read; one more of ours, to be sure we took it.
  record.WaitUntilFrame(record.FrameTime() + kPeriod);
  EXPECT_EQ(StillSounding(record.Recorded()), (std::map<std::pair<int, int>, int>{}));

  // The state holds the preset's setup: a core that loads it saves what one that loads the
  // preset saves.
  const std::string file = Path("config") + "/Quorvel4/Krelto/standalone/Krelto.state";
  const standalone::TStandaloneState state = standalone::LoadStateFile(file);
  ASSERT_FALSE(state.Setup.empty()) << Slurp(file);
  const TEnvironment data("KRELTO_DATA_ROOT", Path("data"));
  const auto resaved = [](const std::vector<uint8_t>& loaded) {
    TRecordingHost host;
    TKreltoCore core(host);
    EXPECT_TRUE(core.LoadState(loaded));
    std::vector<uint8_t> saved;
    core.SaveState(saved);
    return saved;
  };
  const std::vector<uint8_t> fromPreset = resaved(demo::DemoPresetBytes());
  EXPECT_EQ(resaved(state.Setup), fromPreset);
  TRecordingHost host;
  TKreltoCore fresh(host);
  std::vector<uint8_t> initial;
  fresh.SaveState(initial);
  EXPECT_NE(initial, fromPreset) << "the comparison tells setups apart";
}

// Following JACK's transport: a stop ends what sounds, though the key is still down; counting
// frames (the default), the app ignores the transport and the chord sounds on.
TEST_F(StandaloneJack, FollowsJackTransportWhenAsked) {
  for (const bool follow : {true, false}) {
    TTestClient feed("krelto-test-feed", true);
    TTestClient record("krelto-test-record", false);
    ASSERT_TRUE(feed && record);
    jack_transport_locate(feed.Client(), 0);
    jack_transport_start(feed.Client());
    ASSERT_TRUE(WaitFor(
        [&] { return jack_transport_query(feed.Client(), nullptr) == JackTransportRolling; }));
    auto app = StartApp(
        follow ? std::vector<std::string>{"--preset", Path("Demo.quorvel4p"), "--transport", "jack"}
               : std::vector<std::string>{"--preset", Path("Demo.quorvel4p")});
    ASSERT_TRUE(AppUp(*app, feed.Client(), "Krelto:midi_out")) << AppLog();
    ASSERT_TRUE(Connected(feed.Client(), feed.PortName(), "Krelto:midi_in"));
    ASSERT_TRUE(Connected(feed.Client(), "Krelto:midi_out", record.PortName()));

    feed.Play({Message(0, 0x90, 60, 100)});
    ASSERT_TRUE(WaitFor([&] { return StillSounding(record.Recorded()).size() == 3; }, kPlayLimit));
    jack_transport_stop(feed.Client());
    ASSERT_TRUE(WaitFor(
        [&] { return jack_transport_query(feed.Client(), nullptr) == JackTransportStopped; }));
    // Some periods after the stop, to see what the app made of it.
    record.WaitUntilFrame(record.FrameTime() + 8 * kPeriod);
    EXPECT_EQ(StillSounding(record.Recorded()).size(), follow ? 0u : 3u)
        << (follow ? "following" : "counting");
    const auto events = record.Recorded();
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(),
                      [](const TTestClient::TEvent& e) { return (e.Bytes[0] & 0xF0) == 0xB0; }),
        0)
        << "a stop is no panic";
    app->Signal(SIGTERM);
    ASSERT_EQ(app->Wait(std::chrono::seconds(20)), 0) << AppLog();
  }
}

TEST_F(StandaloneJack, ConnectionsComeBackByNameAfterARestart) {
  TTestClient feed("krelto-test-keys", true);
  auto record = std::make_unique<TTestClient>("krelto-test-synth", false);
  ASSERT_TRUE(feed && *record);
  const std::vector<std::string> options{"--name", "Krelto Live"};
  const std::string in = "Krelto Live:midi_in";
  const std::string out = "Krelto Live:midi_out";
  const auto connected = [&](const std::string& a, const std::string& b) {
    jack_port_t* port = jack_port_by_name(feed.Client(), a.c_str());
    const char** names = port ? jack_port_get_all_connections(feed.Client(), port) : nullptr;
    bool found = false;
    for (const char** name = names; name && *name; ++name)
      found = found || b == *name;
    jack_free(static_cast<void*>(names));
    return found;
  };

  auto app = StartApp(options);
  ASSERT_TRUE(AppUp(*app, feed.Client(), out)) << AppLog();
  // A second app under the same name is refused at once, in one line.
  {
    auto twin = StartApp(options, "twin.log");
    EXPECT_EQ(twin->Wait(std::chrono::seconds(20)), 2);
    EXPECT_EQ(AppLog("twin.log"),
              "krelto-standalone: a JACK client named \"Krelto Live\" is already running: "
              "give this one another name with --name\n");
  }
  // A patchbay connects the app.
  ASSERT_TRUE(Connected(feed.Client(), feed.PortName(), in));
  ASSERT_TRUE(Connected(feed.Client(), out, record->PortName()));
  app->Signal(SIGTERM);
  ASSERT_EQ(app->Wait(std::chrono::seconds(20)), 0) << AppLog();
  EXPECT_FALSE(connected(feed.PortName(), in));

  // Both come back with the app.
  app = StartApp(options);
  ASSERT_TRUE(AppUp(*app, feed.Client(), out)) << AppLog();
  EXPECT_TRUE(WaitFor([&] {
    return connected(feed.PortName(), in) && connected(out, record->PortName());
  })) << AppLog();
  app->Signal(SIGTERM);
  ASSERT_EQ(app->Wait(std::chrono::seconds(20)), 0) << AppLog();

  // The synth is not running when the app starts: its connection is made when its port appears.
  const std::string synthPort = record->PortName();
  record.reset();
  app = StartApp(options);
  ASSERT_TRUE(AppUp(*app, feed.Client(), out)) << AppLog();
  EXPECT_TRUE(WaitFor([&] { return connected(feed.PortName(), in); })) << AppLog();
  record = std::make_unique<TTestClient>("krelto-test-synth", false);
  ASSERT_TRUE(*record);
  EXPECT_TRUE(WaitFor([&] { return connected(out, synthPort); })) << AppLog();
  app->Signal(SIGTERM);
  ASSERT_EQ(app->Wait(std::chrono::seconds(20)), 0) << AppLog();
}

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  GServer = new TJackServer;
  ::testing::AddGlobalTestEnvironment(GServer); // owned by GoogleTest
  return RUN_ALL_TESTS();
}
