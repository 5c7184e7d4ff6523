#pragma once
// A fresh folder of its own under the system's temporary folder, for tests that write files.
#include "Units/QvlFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace krelto::test {

// Creates "<temp>/<prefix>-<random>" (a name no other run holds: the folder is created only when
// it did not exist) and returns it in UTF-8; empty when no folder could be made.
inline std::string MakeTempFolder(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::random_device entropy;
  std::mt19937_64 random((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec)
    return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / (prefix + "-" + std::to_string(random() % 1000000000));
    if (fs::create_directory(candidate, ec))
      return PathToUtf8(candidate);
  }
  return {};
}

// A fixture holding such a folder in Root, removed after the test.
class TTempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = MakeTempFolder("krelto-files");
    ASSERT_FALSE(Root.empty());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(Utf8ToPath(Root), ec);
  }
  std::string Path(const std::string& name) const { return Root + "/" + name; }

  std::string Root;
};

} // namespace krelto::test
