// The data folders on every system: the data root decides everything when it is set.
#include "Units/QvlDataFolders.h"
#include "Units/QvlEnvironment.h"
#include "Units/QvlFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

namespace krelto {
namespace {

using DataFolders = test::TTempHomeTest;

TEST_F(DataFolders, DataRootDecidesEverything) {
  const std::string d(1, PathDelim);
  SetEnvironmentText("KRELTO_DATA_ROOT", Root + d + "root" + d);
  SetEnvironmentText("XDG_DOCUMENTS_DIR", Root + "/xdg");
  const std::string data = DataFolder("Krelto");
  EXPECT_EQ(DocumentsFolder(), Root + d + "root");
  EXPECT_EQ(data, Root + d + "root" + d + "Quorvel4" + d + "Krelto" + d);
  EXPECT_EQ(PresetsFolder(data), data + "Presets" + d);
  EXPECT_EQ(SettingsFileName(data), data + "Settings.ini");
}

} // namespace
} // namespace krelto
