#pragma once
// A fresh temporary folder with HOME pointed into it and the variables that choose the data
// folder cleared, so that tests of files and folders never read or write the user's own.
#include "Units/QvlEnvironment.h"
#include "Units/QvlFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace krelto::test {

namespace fs = std::filesystem;

inline constexpr std::array<const char*, 4> kFolderVariables = {
    "KRELTO_DATA_ROOT", "HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"};

class TTempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < kFolderVariables.size(); ++i) {
      const char* value = std::getenv(kFolderVariables[i]);
      FSaved[i] = value ? std::optional<std::string>(value) : std::nullopt;
      SetEnvironmentText(kFolderVariables[i], "");
    }
    Root = MakeTempFolder("krelto-home");
    ASSERT_FALSE(Root.empty());
    Home = Root + "/home";
    fs::create_directories(Home);
    SetEnvironmentText("HOME", Home);
  }
  void TearDown() override {
    for (size_t i = 0; i < kFolderVariables.size(); ++i) {
      SetEnvironmentText(kFolderVariables[i], FSaved[i].value_or(""));
    }
    std::error_code ec;
    fs::permissions(Root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Root, ec);
  }

  void Write(const std::string& path, const std::string& content) const {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // Files the folder holds besides Settings.ini: leftovers of an interrupted write would show here.
  size_t EntryCount(const std::string& folder) const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  std::string Root;
  std::string Home;

 private:
  std::array<std::optional<std::string>, kFolderVariables.size()> FSaved;
};

} // namespace krelto::test
