// Who owns a parameter value in the LV2 build. The host owns the control ports: a port value
// that differs from the last one seen is an edit; the first run after creation or a restore
// takes the values as seen, so port defaults never overwrite the init preset or a restored
// setup. A change made inside the core (a mapped controller) stays until the port itself
// changes, and tells the host its project changed.
#include "lv2/Lv2Performance.h"

#include "core/QvlChunk.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krelto;
using namespace krelto::lv2test;

namespace {

constexpr int32_t kBlock = 256;
const int32_t kNote2Start = ParameterIndex(1, pkStart);

float Note2Start(TLv2Instance& lv2) {
  return ParametersOf(lv2.SaveChunk())[static_cast<size_t>(kNote2Start)];
}

TEST(Lv2ParameterPort, ChangedPortsAreEditsAndTheCoreKeepsItsOwnValueUntilThen) {
  TLv2Instance lv2;
  ASSERT_EQ(lv2.RestoreChunk(SetupChunk()), LV2_STATE_SUCCESS);
  ASSERT_EQ(lv2.Control(kNote2Start), 0) << "the port shows the description's default";
  lv2.Run(kBlock);
  EXPECT_EQ(Note2Start(lv2), 20) << "the first run takes the port as it is, not as an edit";

  lv2.Control(kNote2Start) = 100;
  lv2.Run(kBlock);
  EXPECT_EQ(Note2Start(lv2), 100) << "a changed port is an edit";
  EXPECT_EQ(lv2.StateChangedCount, 0) << "the host knows of its own edits";

  lv2.Midi(0, testhost::CC(0, kMappedCC, 127));
  lv2.Run(kBlock);
  EXPECT_EQ(Note2Start(lv2), 1000) << "the mapped controller moves the value inside the core";
  EXPECT_EQ(lv2.StateChangedCount, 1);
  lv2.Run(kBlock);
  EXPECT_EQ(Note2Start(lv2), 1000) << "the port, still at 100, is no edit";

  lv2.Control(kNote2Start) = 150;
  lv2.Run(kBlock);
  EXPECT_EQ(Note2Start(lv2), 150);

  // A restore while the port shows 150: the restored 20 stands through the next run.
  ASSERT_EQ(lv2.RestoreChunk(SetupChunk()), LV2_STATE_SUCCESS);
  lv2.Run(kBlock);
  EXPECT_EQ(Note2Start(lv2), 20) << "on restore the chunk wins over the ports";
  lv2.Control(kNote2Start) = 160;
  lv2.Run(kBlock);
  EXPECT_EQ(Note2Start(lv2), 160);
  EXPECT_EQ(lv2.StateChangedCount, 1);
}

// A user's init preset, which a new instance loads, differs from the ports' defaults: the first
// run must not take those defaults as edits.
TEST(Lv2ParameterPort, TheFirstRunKeepsTheUsersInitPreset) {
  const std::string previousRoot = EnvironmentText("KRELTO_DATA_ROOT").value_or("");
  const std::filesystem::path root = std::filesystem::path(previousRoot) / "with-init-preset";
  SetEnvironmentText("KRELTO_DATA_ROOT", root.string());
  {
    test::TPluginFixture maker;
    maker.SetPlain(ParameterName(kNote2Start), 120);
    TQvlChunk chunk;
    ASSERT_TRUE(maker.Core->SavePreset(chunk, nullptr));
    std::filesystem::create_directories(maker.Core->PresetsFolder);
    chunk.SaveToFile(maker.Core->PresetFileName("init"));
  }
  {
    TLv2Instance lv2;
    lv2.Run(kBlock);
    EXPECT_EQ(lv2.Control(kNote2Start), 0);
    EXPECT_EQ(Note2Start(lv2), 120);
    lv2.Control(kNote2Start) = 30;
    lv2.Run(kBlock);
    EXPECT_EQ(Note2Start(lv2), 30);
    // A state with nothing of ours starts the instance over: from the init preset again.
    EXPECT_EQ(lv2.RestoreNothing(), LV2_STATE_SUCCESS);
    lv2.Run(kBlock);
    EXPECT_EQ(Note2Start(lv2), 120);
  }
  SetEnvironmentText("KRELTO_DATA_ROOT", previousRoot);
}

TEST(Lv2ParameterPort, PortValuesOutsideTheRangeAreClampedAndNonNumbersIgnored) {
  TLv2Instance lv2;
  lv2.Run(kBlock);
  const struct {
    float Port;
    float Expected;
  } cases[] = {{5000, 1000}, {-3, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {42, 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Port);
    lv2.Control(kNote2Start) = c.Port;
    lv2.Run(kBlock);
    EXPECT_EQ(Note2Start(lv2), c.Expected);
  }
}

// Hosts may disconnect a control port (connect_port with null): its parameter stays as the core
// has it until the port is connected again and shows another value.
TEST(Lv2ParameterPort, ADisconnectedPortLeavesItsParameterAlone) {
  TLv2Instance lv2;
  ASSERT_EQ(lv2.RestoreChunk(SetupChunk()), LV2_STATE_SUCCESS);
  lv2.Run(kBlock);
  lilv_instance_connect_port(lv2.Handle, lv2::ParameterPort(kNote2Start), nullptr);
  lv2.Midi(0, testhost::CC(0, kMappedCC, 127));
  lv2.Run(kBlock);
  lv2.Run(kBlock);
  EXPECT_EQ(Note2Start(lv2), 1000);
  lilv_instance_connect_port(lv2.Handle, lv2::ParameterPort(kNote2Start),
                             &lv2.Control(kNote2Start));
  lv2.Control(kNote2Start) = 70;
  lv2.Run(kBlock);
  EXPECT_EQ(Note2Start(lv2), 70);
}

} // namespace
