#include "render/Render.h"
#include "host/TestHost.h"
#include "plugin/Plugin.h"
#include "render/RenderSummary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace krelto;
using namespace krelto::render;
using krelto::smf::ReadMidiFile;
using krelto::smf::TEvent;
using krelto::smf::TMidiFile;
using krelto::smf::WriteMidiFile;
using krelto::testhost::TTestPlugin;

namespace {

constexpr uint8_t kOn = 0x90;
constexpr uint8_t kOff = 0x80;

TMidiFile FileWith(uint16_t ticksPerQuarter, std::vector<TEvent> conductor,
                   std::vector<TEvent> notes) {
  TMidiFile file;
  file.Division = smf::TDivision::PerQuarter(ticksPerQuarter);
  file.Tracks.push_back({std::move(conductor)});
  file.Tracks.push_back({std::move(notes)});
  return file;
}

std::vector<TTimedMessage> NoteOns(const TRenderResult& r) {
  std::vector<TTimedMessage> ons;
  for (const TTimedMessage& m : r.Output)
    if ((m.Status & 0xF0) == kOn && m.Data2 > 0)
      ons.push_back(m);
  return ons;
}

// A plugin module in this process whose setup the test shapes directly, with the user's data
// folder moved to a temporary one so no init preset or setting of the machine leaks in.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FData = std::filesystem::temp_directory_path() / "krelto-render-test-data";
    std::filesystem::create_directories(FData);
    setenv("KRELTO_DATA_ROOT", FData.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KRELTO_DATA_ROOT");
    std::filesystem::remove_all(FData);
  }

  std::unique_ptr<TTestPlugin> MakePlugin(const std::function<void(TKreltoCore&)>& shape) {
    auto plugin = std::make_unique<TTestPlugin>(&CreatePluginEffect);
    auto* module = &dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(plugin->Effect()))->Core();
    EXPECT_NE(module, nullptr);
    module->ResetSetup();
    shape(*module);
    return plugin;
  }

  // Trigger C plays C-E-G at positions 0, 1, 2, started after the given delays.
  static std::function<void(TKreltoCore&)> MajorTriad(std::array<int, 3> startMs,
                                                      std::array<int, 3> endMs = {0, 0, 0}) {
    return [=](TKreltoCore& m) {
      {
        auto edit = m.EditSetup();
        TTriggerItem& c = edit.Setup().Triggers[0];
        c.RootNote = 0;
        c.ChordNotes.Clear();
        for (int32_t i = 0; i < 3; ++i)
          c.ChordNotes.Append(std::array{0, 4, 7}[static_cast<size_t>(i)], i);
      }
      for (int i = 0; i < 3; ++i) {
        const std::string note = "Note" + std::to_string(i + 1);
        m.SetParameterByName(note + " Start", static_cast<float>(startMs[static_cast<size_t>(i)]));
        m.SetParameterByName(note + " End", static_cast<float>(endMs[static_cast<size_t>(i)]));
      }
    };
  }

  std::filesystem::path FData;
};

} // namespace

// The worked chord: C-E-G with start delays 0, 100 and 200 ms, note 60 at the start and released
// after one second, 44100 Hz in blocks of 512.
TEST_F(RenderTest, WorkedChordLeavesAtItsSamplesAndLandsWithinAMillisecondInTheFile) {
  auto plugin = MakePlugin(MajorTriad({0, 100, 200}));
  const TMidiFile input =
      FileWith(480, {}, {TEvent::Channel(0, kOn, 60, 100), TEvent::Channel(960, kOff, 60, 0)});
  const TRenderResult result = Render(*plugin, input, {});

  const std::vector<TTimedMessage> ons = NoteOns(result);
  ASSERT_EQ(ons.size(), 3u);
  const double samples[] = {0, 4410, 8820};
  const int notes[] = {60, 64, 67};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ons[i].SamplePos, samples[i]);
    EXPECT_EQ(ons[i].Data1, notes[i]);
    EXPECT_EQ(ons[i].Data2, 100);
  }
  EXPECT_EQ(result.NotesIn, 1);
  EXPECT_EQ(result.NotesOut, 3);
  EXPECT_EQ(result.StillSounding, 0);
  for (const TTimedMessage& m : result.Output) {
    if ((m.Status & 0xF0) == kOff) {
      EXPECT_EQ(m.SamplePos, 44100);
    }
  }

  const TMidiFile output = ReadMidiFile(WriteMidiFile(MakeOutputFile(input, result, 44100)));
  const smf::TTempoMap map(output);
  std::vector<double> onMs;
  for (const TEvent& e : output.Tracks.at(0).Events)
    if (e.Kind == smf::TEventKind::Channel && (e.Status & 0xF0) == kOn)
      onMs.push_back(map.Seconds(e.Tick) * 1000);
  ASSERT_EQ(onMs.size(), 3u);
  EXPECT_NEAR(onMs[0], 0, 0.5);
  EXPECT_NEAR(onMs[1], 100, 0.5);
  EXPECT_NEAR(onMs[2], 200, 0.5);

  ASSERT_EQ(result.Chords.size(), 1u);
  SetMidiLowestOctave(-2);
  EXPECT_EQ(DescribeChord(result.Chords[0]), "C3 - E3 - G3");
  TSummaryInfo info;
  info.LowestOctave = -2;
  const std::string summary = FormatSummary(input, output, result, info);
  EXPECT_NE(summary.find("C3 (100)  => C3 - E3 - G3"), std::string::npos) << summary;
  EXPECT_NE(summary.find("at +0/+100/+200 ms"), std::string::npos) << summary;
  info.LowestOctave = 0;
  EXPECT_NE(FormatSummary(input, output, result, info).find("=> C5 - E5 - G5"), std::string::npos);
}

// The plugin times notes to the sample, so the host's block size must not move any of them.
TEST_F(RenderTest, BlockSizeChangesNoEventTime) {
  const TMidiFile input =
      FileWith(96, {TEvent::Tempo(0, 432100), TEvent::Tempo(77, 901234)},
               {TEvent::Channel(0, kOn, 60, 90), TEvent::Channel(13, kOn, 62, 80),
                TEvent::Channel(40, kOff, 60, 0), TEvent::Channel(41, kOn, 60, 70),
                TEvent::Channel(90, kOff, 62, 0), TEvent::Channel(101, 0xB0, 1, 64),
                TEvent::Channel(150, kOff, 60, 0)});
  std::vector<TTimedMessage> reference;
  for (int32_t block : {512, 1, 7, 333, 4096}) {
    auto plugin = MakePlugin(MajorTriad({0, 37, 250}, {300, 0, 45}));
    TRenderOptions options;
    options.BlockSize = block;
    options.SampleRate = 48000;
    const TRenderResult result = Render(*plugin, input, options);
    EXPECT_EQ(result.StillSounding, 0) << block;
    if (reference.empty()) {
      reference = result.Output;
      ASSERT_GT(reference.size(), 10u);
      continue;
    }
    ASSERT_EQ(result.Output.size(), reference.size()) << block;
    for (size_t i = 0; i < reference.size(); ++i) {
      EXPECT_EQ(result.Output[i].SamplePos, reference[i].SamplePos) << block << " #" << i;
      EXPECT_EQ(result.Output[i].Data1, reference[i].Data1) << block << " #" << i;
      EXPECT_EQ(result.Output[i].Status, reference[i].Status) << block << " #" << i;
    }
  }
}

// C and E pressed 16 ms apart, each strumming its triad over 40 ms: E and G come from both, and
// each line of the summary lists its own chord once, with nothing left on.
TEST_F(RenderTest, StrumsPressedApartEachListTheirOwnNotes) {
  const TMidiFile input =
      FileWith(1000, {TEvent::Tempo(0, 1000000)}, // a tick is 1 ms
               {TEvent::Channel(0, kOn, 60, 100), TEvent::Channel(16, kOn, 64, 100),
                TEvent::Channel(1000, kOff, 60, 0), TEvent::Channel(1000, kOff, 64, 0)});
  for (int32_t block : {512, 1024, 2048}) {
    auto plugin = MakePlugin([](TKreltoCore& m) {
      MajorTriad({0, 20, 40})(m);
      auto edit = m.EditSetup();
      TTriggerItem& e = edit.Setup().Triggers[4];
      e.RootNote = 4;
      e.ChordNotes.Clear();
      for (int32_t i = 0; i < 3; ++i)
        e.ChordNotes.Append(std::array{4, 7, 11}[static_cast<size_t>(i)], i);
    });
    TRenderOptions options;
    options.BlockSize = block;
    const TRenderResult result = Render(*plugin, input, options);
    EXPECT_EQ(result.StillSounding, 0) << block;
    ASSERT_EQ(result.Chords.size(), 2u) << block;
    const std::vector<std::vector<int>> expected = {{60, 64, 67}, {64, 67, 71}};
    for (size_t c = 0; c < 2; ++c) {
      std::vector<int> notes;
      for (const TPlayedNote& n : result.Chords[c].Notes) {
        notes.push_back(n.Note);
        EXPECT_NEAR(n.DelayMs, 20.0 * static_cast<double>(notes.size() - 1), 0.05) << block;
      }
      EXPECT_EQ(notes, expected[c]) << block;
    }
  }
}

TEST_F(RenderTest, KeepsPlayingUntilTheLastEndDelayHasRunOut) {
  auto plugin = MakePlugin(MajorTriad({0, 0, 0}, {1000, 500, 250}));
  const TMidiFile input =
      FileWith(480, {}, {TEvent::Channel(0, kOn, 60, 100), TEvent::Channel(960, kOff, 60, 0)});
  const TRenderResult result = Render(*plugin, input, {});
  std::vector<std::pair<double, int>> offs;
  for (const TTimedMessage& m : result.Output)
    if ((m.Status & 0xF0) == kOff)
      offs.push_back({m.SamplePos, m.Data1});
  EXPECT_EQ(offs, (std::vector<std::pair<double, int>>{
                      {44100 * 1.25, 67}, {44100 * 1.5, 64}, {44100 * 2.0, 60}}));
  EXPECT_DOUBLE_EQ(result.InputSeconds, 1.0);
  EXPECT_GE(result.RenderedSeconds, 2.0);
  EXPECT_LT(result.RenderedSeconds, 2.0 + 512 / 44100.0 + 1e-9);
  EXPECT_EQ(result.StillSounding, 0);

  // The written file ends after the last note-off, not at the input's end.
  const TMidiFile output = MakeOutputFile(input, result, 44100);
  EXPECT_NEAR(smf::TTempoMap(output).Seconds(output.Tracks[0].Events.back().Tick), 2.0, 0.001);
}

TEST_F(RenderTest, NotesTheInputNeverReleasesEndWithTheInput) {
  auto plugin = MakePlugin(MajorTriad({0, 10, 20}));
  const TMidiFile input =
      FileWith(480, {TEvent::EndOfTrack(1920)},
               {TEvent::Channel(0, kOn, 60, 100), TEvent::Channel(0, kOn, 62, 90)});
  const TRenderResult result = Render(*plugin, input, {});
  EXPECT_EQ(result.ReleasedAtEnd, 2);
  EXPECT_EQ(result.StillSounding, 0);
  int offs = 0;
  for (const TTimedMessage& m : result.Output)
    if ((m.Status & 0xF0) == kOff) {
      ++offs;
      EXPECT_EQ(m.SamplePos, 2 * 44100);
    }
  EXPECT_EQ(offs, 4); // the chord of C, and D's own note
  // Struck together, they share one entry of the summary: the output cannot tell them apart.
  ASSERT_EQ(result.Chords.size(), 1u);
  EXPECT_EQ(result.Chords[0].TriggerNotes, (std::vector<uint8_t>{60, 62}));
  EXPECT_EQ(result.Chords[0].Notes.size(), 4u);
}

// The note-offs a plugin owes are judged at the samples they are due, not in the order it sent
// them: a note-off sent first but due later ends its note, one due before its note-on ends
// nothing. The scripted plugin sends what each case lists (see fixtures/ScriptedPlugin.cpp).
TEST_F(RenderTest, NotesLeftOnAreJudgedInTimeOrderNotSendingOrder) {
  const TMidiFile input = FileWith(480, {TEvent::EndOfTrack(480)}, {}); // half a second
  const struct {
    const char* Script;
    std::vector<std::pair<double, uint8_t>> Output; // sample, status
    int64_t LeftOn;
  } cases[] = {
      {"on@10 off@2", {{2, kOff}, {10, kOn}}, 1},
      {"off@10 on@2", {{2, kOn}, {10, kOff}}, 0},
      // Deltas beyond their block: the next block's note-off is due before this one's note-on.
      {"on@515 | off@0", {{512, kOff}, {515, kOn}}, 1},
      {"on@600 | off@100", {{600, kOn}, {612, kOff}}, 0},
  };
  testhost::TPluginLibrary library(KRELTO_SCRIPTED_PLUGIN_PATH);
  for (const auto& c : cases) {
    setenv("KRELTO_TEST_OUTPUT", c.Script, 1);
    TTestPlugin plugin(library);
    unsetenv("KRELTO_TEST_OUTPUT");
    TRenderOptions options;
    options.MaxTailSeconds = 5;
    const TRenderResult result = Render(plugin, input, options);
    std::vector<std::pair<double, uint8_t>> output;
    for (const TTimedMessage& m : result.Output)
      output.push_back({m.SamplePos, m.Status});
    EXPECT_EQ(output, c.Output) << c.Script;
    EXPECT_EQ(result.StillSounding, c.LeftOn) << c.Script;
    // The same count decides when the song ends: right after the input, or only when the
    // longest tail a plugin is given has run out.
    if (c.LeftOn > 0) {
      EXPECT_GE(result.RenderedSeconds, 5.5) << c.Script;
    } else {
      EXPECT_LT(result.RenderedSeconds, 0.6) << c.Script;
    }
  }
}

TEST(RenderOutputTest, WrittenTicksStayWithinHalfAMillisecondOfTheirSample) {
  // An awkward input: 96 ticks per quarter, a very slow tempo, then a fast one off the grid.
  const TMidiFile input = FileWith(
      96, {TEvent::Tempo(0, 1900000), TEvent::Tempo(101, 250000), TEvent::TimeSignature(101, 5, 3)},
      {TEvent::Channel(0, kOn, 60, 1)});
  EXPECT_EQ(OutputTicksPerQuarter(input), 1920u); // 96 x 20: ticks of 0.99 ms at 31.6 bpm
  TRenderResult result;
  for (double s = 0; s < 44100 * 4; s += 1234.567)
    result.Output.push_back({std::floor(s), kOn, 60, 1});
  const TMidiFile output = ReadMidiFile(WriteMidiFile(MakeOutputFile(input, result, 44100)));
  const smf::TTempoMap map(output);
  size_t i = 0;
  for (const TEvent& e : output.Tracks[0].Events) {
    if (e.Kind == smf::TEventKind::Channel) {
      EXPECT_NEAR(map.Seconds(e.Tick), result.Output[i++].SamplePos / 44100, 0.0005);
    }
  }
  EXPECT_EQ(i, result.Output.size());
  // The tempo and signature changes kept their musical place.
  std::vector<TEvent> metas;
  for (const TEvent& e : output.Tracks[0].Events)
    if (e.Kind != smf::TEventKind::Channel)
      metas.push_back(e);
  EXPECT_EQ(metas, (std::vector<TEvent>{TEvent::Tempo(0, 1900000), TEvent::Tempo(2020, 250000),
                                        TEvent::TimeSignature(2020, 5, 3),
                                        TEvent::EndOfTrack(metas.back().Tick)}));
}

TEST(RenderOutputTest, OutputDivisionIsAMultipleOfTheInputsWhereItCanBe) {
  const struct {
    uint16_t In;
    uint32_t SlowestTempo;
    uint16_t Out;
  } cases[] = {{480, 500000, 960},     {96, 500000, 960},        {1000, 500000, 1000},
               {384, 0xFFFFFF, 16896}, {16000, 0xFFFFFF, 32000}, {16500, 0xFFFFFF, 16778}};
  for (const auto& c : cases)
    EXPECT_EQ(OutputTicksPerQuarter(FileWith(c.In, {TEvent::Tempo(0, c.SlowestTempo)}, {})), c.Out)
        << c.In;
  TMidiFile smpte = FileWith(1, {}, {});
  smpte.Division.Raw = 0xE728;
  EXPECT_EQ(OutputTicksPerQuarter(smpte), 960u);
}

namespace {

// A plugin that only records the host's time info at each block.
std::vector<vst::VstTimeInfo> GSeenTimes;
vst::AudioMasterCallback GMaster = nullptr;
vst::AEffect GClock{};

vst::AEffect* ClockEntry(vst::AudioMasterCallback master) {
  GMaster = master;
  GClock = vst::AEffect{};
  GClock.magic = vst::kEffectMagic;
  GClock.numOutputs = 2;
  GClock.dispatcher = [](vst::AEffect*, int32_t, int32_t, vst::VstIntPtr, void*,
                         float) -> vst::VstIntPtr { return 0; };
  GClock.processReplacing = [](vst::AEffect* e, float**, float** outputs, int32_t frames) {
    const auto* info = reinterpret_cast<const vst::VstTimeInfo*>(
        GMaster(e, vst::audioMasterGetTime, 0, 0, nullptr, 0));
    GSeenTimes.push_back(*info);
    for (int32_t i = 0; i < frames; ++i)
      outputs[0][i] = outputs[1][i] = 0;
  };
  return &GClock;
}

} // namespace

TEST(RenderHostTest, ReportsTheFilesTempoBarsAndSignatureAtEveryBlock) {
  GSeenTimes.clear();
  TTestPlugin plugin(&ClockEntry);
  // 3/4 at 120 bpm, 60 bpm from the second second; blocks of half a second at 48000 Hz.
  const TMidiFile input =
      FileWith(480, {TEvent::TimeSignature(0, 3, 2), TEvent::Tempo(960, 1000000)},
               {TEvent::Channel(0, kOn, 60, 1), TEvent::Channel(1440, kOff, 60, 0)});
  TRenderOptions options;
  options.SampleRate = 48000;
  options.BlockSize = 24000;
  Render(plugin, input, options);
  const struct {
    double SamplePos, Ppq, Tempo, BarStart;
  } expected[] = {{0, 0, 120, 0},
                  {24000, 1, 120, 0},
                  {48000, 2, 60, 0},
                  {72000, 2.5, 60, 0},
                  {96000, 3, 60, 3}};                    // the block that carries the last note-off
  ASSERT_EQ(GSeenTimes.size(), std::size(expected) + 1); // and the block that stops the transport
  for (size_t i = 0; i < std::size(expected); ++i) {
    const vst::VstTimeInfo& t = GSeenTimes[i];
    EXPECT_EQ(t.samplePos, expected[i].SamplePos);
    EXPECT_EQ(t.sampleRate, 48000);
    EXPECT_DOUBLE_EQ(t.ppqPos, expected[i].Ppq);
    EXPECT_DOUBLE_EQ(t.tempo, expected[i].Tempo);
    EXPECT_DOUBLE_EQ(t.barStartPos, expected[i].BarStart);
    EXPECT_EQ(t.timeSigNumerator, 3);
    EXPECT_EQ(t.timeSigDenominator, 4);
    const int32_t wanted = vst::kVstTransportPlaying | vst::kVstTempoValid | vst::kVstPpqPosValid |
                           vst::kVstBarsValid | vst::kVstTimeSigValid;
    EXPECT_EQ(t.flags & wanted, wanted);
  }
  EXPECT_EQ(GSeenTimes.back().flags & vst::kVstTransportPlaying, 0);
}
