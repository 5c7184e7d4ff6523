// Events act at their frame in the LV2 build: one performance cut into blocks of any size gives
// the same MIDI, and the same as the VST 2.x build through our VST host. A time:Position acts at
// the frame it arrives, whatever numbers it is spelled in; with none the plugin plays as in a
// VST 2.x host that reports "stopped"; deactivate ends what sounds, as a VST 2.x suspend does;
// a full output port loses nothing.
#include "lv2/Lv2Performance.h"

#include <gtest/gtest.h>

using namespace krelto;
using namespace krelto::lv2test;
using krelto::test::FirstDifference;
using krelto::test::NotesStarted;
using krelto::test::ReceiverFaults;
using krelto::test::TFixedSeed;
using krelto::test::TTimedOutput;

namespace {

constexpr int32_t kBlockSizes[] = {1, 7, 64, 512, 1000, 4096};

TEST(Lv2Timeline, EveryBlockSizePlaysWhatTheVstBuildPlays) {
  const test::TPerformance performance = Performance();
  const std::vector<uint8_t> setup = SetupChunk();
  std::vector<TTimedOutput> reference;
  {
    const TFixedSeed seed(kSeed);
    reference = RenderVst(performance);
  }
  ASSERT_GT(NotesStarted(reference).size(), 15u) << "too little played to mean much";
  ASSERT_EQ(ReceiverFaults(reference), "");
  for (const int32_t block : kBlockSizes) {
    SCOPED_TRACE("block " + std::to_string(block));
    const TFixedSeed seed(kSeed);
    TLv2Instance lv2;
    ASSERT_EQ(lv2.RestoreChunk(setup), LV2_STATE_SUCCESS);
    EXPECT_EQ(FirstDifference(RenderLv2(lv2, performance, block, TNumberType::Long), reference),
              "");
    // The mapped controller moved a parameter once; the restore was the host's own doing.
    EXPECT_EQ(lv2.StateChangedCount, 1);
  }
}

TEST(Lv2Timeline, PositionNumbersOfEveryTypeActTheSame) {
  const test::TPerformance performance = Performance();
  const std::vector<uint8_t> setup = SetupChunk();
  std::vector<TTimedOutput> reference;
  {
    const TFixedSeed seed(kSeed);
    reference = RenderVst(performance);
  }
  const struct {
    const char* Name;
    TNumberType Type;
  } types[] = {{"Int", TNumberType::Int},
               {"Long", TNumberType::Long},
               {"Float", TNumberType::Float},
               {"Double", TNumberType::Double}};
  for (const auto& type : types) {
    SCOPED_TRACE(type.Name);
    const TFixedSeed seed(kSeed);
    TLv2Instance lv2;
    ASSERT_EQ(lv2.RestoreChunk(setup), LV2_STATE_SUCCESS);
    EXPECT_EQ(FirstDifference(RenderLv2(lv2, performance, 1000, type.Type), reference), "");
  }
}

TEST(Lv2Timeline, WithoutAnyPositionPlaysAsAStoppedVstHost) {
  const test::TPerformance performance = Performance();
  const std::vector<uint8_t> setup = SetupChunk();
  std::vector<TTimedOutput> stopped, playing;
  {
    const TFixedSeed seed(kSeed);
    stopped = RenderVst(performance, false);
  }
  {
    const TFixedSeed seed(kSeed);
    playing = RenderVst(performance);
  }
  ASSERT_NE(FirstDifference(stopped, playing), "") << "the transport must make a difference";
  for (const int32_t block : {7, 512}) {
    SCOPED_TRACE("block " + std::to_string(block));
    const TFixedSeed seed(kSeed);
    TLv2Instance lv2;
    ASSERT_EQ(lv2.RestoreChunk(setup), LV2_STATE_SUCCESS);
    EXPECT_EQ(
        FirstDifference(RenderLv2(lv2, performance, block, TNumberType::Long, false), stopped), "");
  }
}

TEST(Lv2Timeline, DeactivateEndsWhatSoundsAsAVstSuspendDoes) {
  const std::vector<uint8_t> setup = SetupChunk();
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

  std::vector<TTimedOutput> vst;
  {
    const TFixedSeed seed(kSeed);
    test::TPluginFixture f;
    ShapeSetup(f);
    f.Host.Playing = false;
    int64_t time = 0;
    play(
        [&](const std::vector<testhost::TMidiMessage>& midi) {
          f.Host.Block(kBlock, midi);
          for (const testhost::TOutputEvent& e : f.Host.TakeOutput())
            vst.push_back({time + e.Delta, e.Status, e.Data1, e.Data2});
          time += kBlock;
        },
        [&] { f.Host.Dispatch(vst::effMainsChanged, 0, 0); },
        [&] { f.Host.Dispatch(vst::effMainsChanged, 0, 1); });
  }
  ASSERT_EQ(ReceiverFaults(vst), "");
  ASSERT_EQ(NotesStarted(vst).size(), 3u);

  const TFixedSeed seed(kSeed);
  TLv2Instance lv2;
  ASSERT_EQ(lv2.RestoreChunk(setup), LV2_STATE_SUCCESS);
  play(
      [&](const std::vector<testhost::TMidiMessage>& midi) {
        for (const testhost::TMidiMessage& m : midi)
          lv2.Midi(0, m);
        lv2.Run(kBlock);
      },
      [&] { lv2.Deactivate(); }, [&] { lv2.Activate(); });
  EXPECT_EQ(FirstDifference(lv2.TakeOutput(), vst), "");
}

// A host that gives the output port little room (Qtractor without the requested size gives
// about 40 events): what does not fit goes out first in the next run, in its order, so no
// note-off is lost and no note is doubled.
TEST(Lv2Timeline, AFullOutputPortDefersTheRestInOrder) {
  const std::vector<uint8_t> setup = SetupChunk();
  constexpr int32_t kBlock = 4096;
  constexpr uint32_t kSmallPort = 256; // a sequence header and nine MIDI events
  const auto play = [&](TLv2Instance& lv2) {
    EXPECT_EQ(lv2.RestoreChunk(setup), LV2_STATE_SUCCESS);
    // Eight chords at once, their notes strummed within one run: far more than the port takes.
    for (const int key : {60, 62, 64, 67, 69, 72, 74, 76})
      lv2.Midi(0, testhost::NoteOn(0, key, 100));
    lv2.Run(kBlock);
    lv2.Run(kBlock);
    for (const int key : {60, 62, 64, 67, 69, 72, 74, 76})
      lv2.Midi(0, testhost::NoteOff(0, key));
    for (int i = 0; i < 10; ++i)
      lv2.Run(kBlock);
    return lv2.TakeOutput();
  };
  std::vector<TTimedOutput> roomy, tight;
  {
    const TFixedSeed seed(kSeed);
    TLv2Instance lv2;
    roomy = play(lv2);
  }
  {
    const TFixedSeed seed(kSeed);
    TLv2Instance lv2(kSmallPort);
    tight = play(lv2);
  }
  ASSERT_GT(roomy.size(), 3u * 9u) << "the burst must overflow the small port";
  EXPECT_EQ(ReceiverFaults(tight), "");
  ASSERT_EQ(tight.size(), roomy.size());
  for (size_t i = 0; i < roomy.size(); ++i) {
    EXPECT_EQ(std::tie(tight[i].Status, tight[i].Data1, tight[i].Data2),
              std::tie(roomy[i].Status, roomy[i].Data1, roomy[i].Data2))
        << "event " << i;
    EXPECT_GE(tight[i].Time, roomy[i].Time) << "event " << i;
  }
}

} // namespace
