#pragma once
// Modules made in a data folder of their own, for tests of the settings file they read and write.
#include "Units/QvlEnvironment.h"
#include "Units/QvlFiles.h"
#include "model/QvlMidi.h"
#include "support/PluginFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace krelto::test {

class TModuleSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestDataRoot();
    FPrevious = EnvironmentText("KRELTO_DATA_ROOT").value_or("");
    // A folder of its own: test cases may run in parallel.
    FRoot = Utf8ToPath(MakeTempFolder("krelto-settings-test"));
    ASSERT_FALSE(FRoot.empty());
    SetEnvironmentText("KRELTO_DATA_ROOT", PathToUtf8(FRoot));
  }
  void TearDown() override {
    SetEnvironmentText("KRELTO_DATA_ROOT", FPrevious);
    std::error_code ignored;
    std::filesystem::remove_all(FRoot, ignored);
    SetMidiLowestOctave(0);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(Utf8ToPath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path FRoot;

 private:
  std::string FPrevious;
};

} // namespace krelto::test
