/*
 * Each test gets a fresh folder under the system temp directory, named from the test's name plus a
 * random number, which is created in SetUp and removed in TearDown. Helpers read a file back as
 * bytes, list the folder's entries and turn a thrown EChunkFileError into its message text, so
 * tests can compare expected and actual values directly.
 */
#pragma once
// A folder of its own for tests that save and load chunk files, and what they look at in it.
#include "core/QvlChunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace krelto::test {

using TBytes = std::vector<uint8_t>;

// Each int is narrowed to uint8_t, so a value such as 256 wraps to 0.
inline TBytes B(std::initializer_list<int> values) {
  return TBytes(values.begin(), values.end());
}

class TChunkFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The random suffix keeps two runs of the same test from sharing a folder.
    FDir = std::filesystem::temp_directory_path() / (std::string("krelto-chunk-") + info->name() +
                                                     "-" + std::to_string(std::random_device{}()));
    // Clears any leftover folder of the same name before creating it.
    std::filesystem::remove_all(FDir);
    std::filesystem::create_directories(FDir);
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }

  // The message of the EChunkFileError that f throws.
  static std::string FileErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const EChunkFileError& e) {
      return e.what();
    }
    // Reached only when f returns normally; any other exception type passes through.
    return "<no error>";
  }

  static TBytes FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    // The order of directory_iterator is unspecified, so callers should sort before comparing.
    for (const auto& entry : std::filesystem::directory_iterator(FDir)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::filesystem::path FDir;
};

} // namespace krelto::test
