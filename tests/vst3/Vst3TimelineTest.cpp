// Events act at their sample in the VST3 build: one performance with notes, a mapped and an
// unmapped controller, pitch bend and channel pressure, cut into blocks of any size, gives the
// same MIDI as the VST 2.x build through our VST host. No ProcessContext plays as a VST 2.x host
// that reports "stopped"; deactivating ends what sounds, as a VST 2.x suspend does.
#include "formats/vst3/Vst3Factory.h"
#include "vst3/Vst3Performance.h"

#include <gtest/gtest.h>

using namespace krelto;
using namespace krelto::vst3;
using namespace krelto::vst3test;
using test::FirstDifference;
using test::TFixedSeed;
using test::TTimedOutput;

namespace {

constexpr int32_t kBlockSizes[] = {1, 7, 64, 512, 1000, 4096};

std::vector<TTimedOutput> Reference(const test::TPerformance& performance, bool withTransport) {
  const TFixedSeed seed(test::kSeed);
  return test::RenderVst(performance, withTransport);
}

size_t CountOf(const std::vector<TTimedOutput>& out, uint8_t kind) {
  return static_cast<size_t>(std::count_if(
      out.begin(), out.end(), [kind](const TTimedOutput& e) { return (e.Status & 0xF0) == kind; }));
}

TEST(Vst3Timeline, EveryBlockSizePlaysWhatTheVstBuildPlays) {
  const test::TPerformance performance = PerformanceBeyondNotes();
  const std::vector<uint8_t> setup = test::SetupChunk();
  const std::vector<TTimedOutput> reference = Reference(performance, true);
  ASSERT_GT(test::NotesStarted(reference).size(), 15u) << "too little played to mean much";
  ASSERT_EQ(test::ReceiverFaults(reference), "");
  ASSERT_EQ(CountOf(reference, 0xE0), 2u);
  ASSERT_EQ(CountOf(reference, 0xD0), 1u);
  ASSERT_EQ(CountOf(reference, 0xB0), 2u); // the mapped controller passes through too
  TVst3Module module(KreltoBundle());
  for (const int32_t block : kBlockSizes) {
    SCOPED_TRACE("block " + std::to_string(block));
    const TFixedSeed seed(test::kSeed);
    TVst3Instance krelto(module, kKreltoClassId.Data());
    ASSERT_EQ(krelto.LoadComponentState(setup), kResultOk);
    krelto.Activate(44100, block);
    EXPECT_EQ(FirstDifference(RenderVst3(krelto, performance, block), reference), "");
    // The mapped controller moved its parameter once, in the block it came in.
    size_t moved = 0;
    for (const auto& queue : krelto.OutputChanges.Queues)
      moved +=
          queue->Id == static_cast<ParamID>(ParameterIndex(1, pkStart)) ? queue->Points.size() : 0;
    EXPECT_EQ(moved, 1u);
  }
}

TEST(Vst3Timeline, WithoutAContextPlaysAsAStoppedVstHost) {
  const test::TPerformance performance = PerformanceBeyondNotes();
  const std::vector<uint8_t> setup = test::SetupChunk();
  const std::vector<TTimedOutput> stopped = Reference(performance, false);
  ASSERT_NE(FirstDifference(stopped, Reference(performance, true)), "")
      << "the transport must make a difference";
  TVst3Module module(KreltoBundle());
  for (const int32_t block : {7, 512}) {
    SCOPED_TRACE("block " + std::to_string(block));
    const TFixedSeed seed(test::kSeed);
    TVst3Instance krelto(module, kKreltoClassId.Data());
    ASSERT_EQ(krelto.LoadComponentState(setup), kResultOk);
    krelto.Activate(44100, block);
    EXPECT_EQ(FirstDifference(RenderVst3(krelto, performance, block, false), stopped), "");
  }
}

TEST(Vst3Timeline, DeactivateEndsWhatSoundsAsAVstSuspendDoes) {
  const std::vector<uint8_t> setup = test::SetupChunk();
  constexpr int32_t kBlock = 512;
  // A chord held through the deactivation, released after it.
  const auto play = [](auto&& block, auto&& suspend, auto&& resume) {
    block(std::vector{testhost::NoteOn(0, 60, 100)});
    for (int i = 0; i < 8; ++i)
      block(std::vector<testhost::TMidiMessage>{});
    suspend();
    resume();
    block(std::vector<testhost::TMidiMessage>{});
    block(std::vector{testhost::NoteOff(0, 60)});
  };

  std::vector<TTimedOutput> vst2;
  {
    const TFixedSeed seed(test::kSeed);
    test::TPluginFixture f;
    test::ShapeSetup(f);
    f.Host.Playing = false;
    int64_t time = 0;
    play(
        [&](const std::vector<testhost::TMidiMessage>& midi) {
          f.Host.Block(kBlock, midi);
          for (const testhost::TOutputEvent& e : f.Host.TakeOutput())
            vst2.push_back({time + e.Delta, e.Status, e.Data1, e.Data2});
          time += kBlock;
        },
        [&] { f.Host.Dispatch(krelto::vst::effMainsChanged, 0, 0); },
        [&] { f.Host.Dispatch(krelto::vst::effMainsChanged, 0, 1); });
  }
  ASSERT_EQ(test::ReceiverFaults(vst2), "");
  ASSERT_EQ(test::NotesStarted(vst2).size(), 3u);

  const TFixedSeed seed(test::kSeed);
  TVst3Module module(KreltoBundle());
  TVst3Instance krelto(module, kKreltoClassId.Data());
  ASSERT_EQ(krelto.LoadComponentState(setup), kResultOk);
  krelto.Activate(44100, kBlock);
  krelto.Context.state = 0; // stopped
  TMidiToVst3 midi(krelto);
  std::vector<TTimedOutput> vst3;
  int64_t time = 0;
  play(
      [&](const std::vector<testhost::TMidiMessage>& messages) {
        for (const testhost::TMidiMessage& m : messages)
          midi.Send(m, 0);
        krelto.Process(kBlock);
        TakeOutput(krelto, time, vst3);
        time += kBlock;
      },
      [&] { krelto.Deactivate(); }, [&] { krelto.Activate(44100, kBlock); });
  EXPECT_EQ(FirstDifference(vst3, vst2), "");
}

} // namespace
