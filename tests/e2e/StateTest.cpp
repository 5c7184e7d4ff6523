// The state a host saves with its project, through the library's entry point: what one instance
// saves loads whole into another and plays the same, and whatever bytes a host hands over, the
// plugin refuses what it cannot read (answering 0) without harm: the next good state loads and
// plays as in an instance that never saw the garbage.
#include "Units/QvlEnvironment.h"
#include "demophrase/DemoPhrase.h"
#include "host/TestHost.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

using namespace krelto;
using namespace krelto::testhost;
using namespace krelto::vst;

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kParameterCount = 30;
constexpr int32_t kNote2Start = 6;
constexpr uint64_t kSeed = 20240613;
constexpr size_t kGarbageCases = 200;
constexpr size_t kMaxGarbageSize = 3000;

// Instances made while it lives draw their random spreads from one seed, so two of them in the
// same state play the same notes at the same velocities.
class TSeeded {
 public:
  TSeeded() { SetEnvironmentText("KRELTO_SEED", std::to_string(kSeed)); }
  ~TSeeded() { SetEnvironmentText("KRELTO_SEED", ""); }
};

using TPlayed = std::vector<std::tuple<double, int32_t, uint8_t, uint8_t, uint8_t>>;

// Three white keys pressed together, held, released, played out.
TPlayed Play(TTestPlugin& plugin) {
  plugin.Playing = true;
  plugin.Block(kBlock, {NoteOn(0, 60, 100), NoteOn(0, 64, 90), NoteOn(0, 67, 80, 100)});
  for (int i = 0; i < 8; ++i)
    plugin.Process(kBlock);
  plugin.Block(kBlock, {NoteOff(0, 60), NoteOff(0, 64), NoteOff(0, 67)});
  for (int i = 0; i < 8; ++i)
    plugin.Process(kBlock);
  TPlayed played;
  for (const TOutputEvent& e : plugin.TakeOutput())
    played.emplace_back(e.Time(), e.Delta, e.Status, e.Data1, e.Data2);
  return played;
}

// The demo preset with one parameter moved by automation on top of it.
void MakeState(TTestPlugin& plugin) {
  ASSERT_EQ(plugin.SetChunk(demo::DemoPresetBytes()), 1);
  plugin.SetParameter(kNote2Start, 0.05f);
}

TEST(State, SavedByOneInstanceLoadsWholeIntoAnotherAndPlaysTheSame) {
  const TSeeded seeded;
  for (const bool isPreset : {true, false}) { // a program, and a bank as hosts save projects
    SCOPED_TRACE(isPreset ? "program" : "bank");
    TTestPlugin source;
    MakeState(source);
    const std::vector<uint8_t> saved = source.GetChunk(isPreset);
    ASSERT_FALSE(saved.empty());

    TTestPlugin original, restored;
    MakeState(original);
    ASSERT_EQ(restored.SetChunk(saved, isPreset), 1);
    EXPECT_EQ(restored.GetChunk(isPreset), saved) << "saved again, byte for byte";
    for (int32_t i = 0; i < kParameterCount; ++i)
      EXPECT_EQ(restored.GetParameter(i), original.GetParameter(i)) << "parameter " << i;
    const TPlayed played = Play(restored);
    EXPECT_FALSE(played.empty());
    EXPECT_EQ(played, Play(original));
  }
}

TEST(State, BytesThatAreNoStateAreRefusedWithoutHarm) {
  const TSeeded seeded;
  TTestPlugin plugin;
  MakeState(plugin);
  const std::vector<uint8_t> program = plugin.GetChunk();
  const std::vector<uint8_t> bank = plugin.GetChunk(false);

  std::vector<std::vector<uint8_t>> garbage = {{}, {'m'}, {'m', 'm', 's', 't'}};
  // The state cut short at every length: its frame promises more than the host gives.
  for (size_t length = 1; length < program.size(); ++length)
    garbage.emplace_back(program.begin(), program.begin() + static_cast<std::ptrdiff_t>(length));
  // A frame that promises 2 GB.
  std::vector<uint8_t> huge = {'m', 'm', 's', 't', 0xFF, 0xFF, 0xFF, 0x7F};
  huge.insert(huge.end(), program.begin() + 8, program.end());
  garbage.push_back(huge);
  // Noise of every size, from a fixed seed.
  std::mt19937 random(kSeed);
  for (size_t i = 0; i < kGarbageCases; ++i) {
    std::vector<uint8_t> noise(random() % kMaxGarbageSize);
    for (uint8_t& byte : noise)
      byte = static_cast<uint8_t>(random());
    garbage.push_back(std::move(noise));
  }

  testing::internal::CaptureStderr(); // the plugin says why on standard error
  for (const std::vector<uint8_t>& bytes : garbage)
    for (const bool isPreset : {true, false}) {
      ASSERT_EQ(plugin.SetChunk(bytes, isPreset), 0) << bytes.size() << " bytes";
      plugin.Process(kBlock); // and it goes on playing
    }
  testing::internal::GetCapturedStderr();
  // Too short to be a frame at all: the state stays as it was.
  MakeState(plugin);
  testing::internal::CaptureStderr();
  for (const size_t length : {0, 1, 4, 8})
    plugin.SetChunk(std::vector<uint8_t>(program.begin(), program.begin() + length));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(plugin.GetChunk(), program);

  // The good state loads again, whole, and plays as in an instance that never saw the garbage
  // (fresh ones, the same random draws).
  TTestPlugin survivor, clean;
  testing::internal::CaptureStderr();
  for (size_t i = 0; i < garbage.size(); i += 7)
    survivor.SetChunk(garbage[i], i % 2 == 0);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(survivor.SetChunk(bank, false), 1);
  EXPECT_EQ(survivor.GetChunk(), program);
  ASSERT_EQ(clean.SetChunk(program), 1);
  EXPECT_EQ(Play(survivor), Play(clean));
}

} // namespace
