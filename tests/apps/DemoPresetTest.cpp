// The demo preset is a committed file that the tools carry built in. The plugin's own writer must
// still make exactly those bytes from the setup the demo describes, or the file has gone stale.
#include "demophrase/DemoPhrase.h"
#include "support/PluginFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace krelto;
using namespace krelto::test;

namespace {

void ShapeDemoPreset(TKreltoCore& module) {
  module.ResetSetup();
  {
    auto edit = module.EditSetup();
    for (const demo::TDemoTriad& triad : demo::kDemoTriads) {
      TTriggerItem& trigger = edit.Setup().Triggers[triad.PitchClass];
      trigger.RootNote = triad.PitchClass;
      trigger.SetChordID(triad.ChordID);
      trigger.ChordNotes.Clear();
      for (int32_t position = 0; position < 3; ++position)
        trigger.ChordNotes.Append(triad.Notes[position], position);
    }
    module.SetPresetName(demo::kDemoPresetName);
  }
  for (int32_t position = 0; position < 3; ++position) {
    module.SetParameterByName(ParameterName(position, pkStart),
                              static_cast<float>(position * demo::kStrumStepMs));
    module.SetParameterByName(ParameterName(position, pkVelocityScale), demo::kVelocityScale);
    module.SetParameterByName(ParameterName(position, pkVelocityRandom), demo::kVelocityRandom);
  }
}

} // namespace

TEST(DemoPreset, ThePluginsWriterMakesTheCommittedBytes) {
  TPluginFixture f;
  ShapeDemoPreset(*f.Core);
  const std::vector<uint8_t> written = f.Host.GetChunk(true);
  const std::vector<uint8_t> committed = demo::DemoPresetBytes();
  if (written == committed)
    return;
  // What the writer makes now, for whoever changed the format on purpose.
  const auto fresh = std::filesystem::temp_directory_path() / "Demo.quorvel4p";
  std::ofstream(fresh, std::ios::binary)
      .write(reinterpret_cast<const char*>(written.data()),
             static_cast<std::streamsize>(written.size()));
  const auto differs =
      std::mismatch(written.begin(), written.end(), committed.begin(), committed.end());
  FAIL() << "the plugin's writer and the committed preset part at byte "
         << differs.first - written.begin() << " (" << written.size() << " and " << committed.size()
         << " bytes); if the change is meant, copy " << fresh
         << " over apps/demophrase/Demo.quorvel4p";
}

// Loading the committed preset gives back the setup it describes, as the demo promises.
TEST(DemoPreset, LoadsTheTriadsItDescribes) {
  TPluginFixture f;
  ASSERT_EQ(f.Host.SetChunk(demo::DemoPresetBytes()), 1);
  const TKreltoSetup setup = f.Core->EditSetup().Setup();
  for (const demo::TDemoTriad& triad : demo::kDemoTriads) {
    const TChordNotes& notes = setup.Triggers[triad.PitchClass].ChordNotes;
    ASSERT_EQ(notes.Count(), 3) << triad.ChordID;
    for (int32_t position = 0; position < 3; ++position)
      EXPECT_EQ(notes[position].Note, triad.Notes[position]) << triad.ChordID;
  }
  EXPECT_EQ(f.Core->EditSetup().PresetName(), "") << "no such file in the presets folder";
}
