// The settings file where only POSIX file systems can put something odd: a named pipe in its
// place, a folder that refuses writing.
#include "core/QvlRegistry.h"
#include "support/NamedPipe.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace krelto {
namespace {

namespace fs = std::filesystem;

using RegistryTest = test::TTempHomeTest;

// Only a small regular file is read. A regular file with Style=3 followed by a comment line of
// kMaxIniFileSize dashes gives the default style, so an oversized file is ignored as a whole, not
// read in part.
TEST_F(RegistryTest, OnlyASmallRegularFileIsReadAsSettings) {
  const std::string file = Root + "/Settings.ini";
  const std::string style3 = "[Config]\nStyle=3\n";
  enum class TEntry { File, Folder, Pipe };
  struct Case {
    const char* Name;
    TEntry Entry;
    std::string Content;
    int32_t Style;
  };
  const Case cases[] = {
      {"regular file", TEntry::File, style3, 3},
      {"larger than any settings file", TEntry::File,
       style3 + ";" + std::string(kMaxIniFileSize, '-') + "\n", kDefaultStyle},
      {"folder", TEntry::Folder, "", kDefaultStyle},
      {"named pipe", TEntry::Pipe, "", kDefaultStyle},
  };
  for (const Case& c : cases) {
    fs::remove_all(file);
    TSettings settings;
    if (c.Entry == TEntry::Pipe) {
      test::TNamedPipe pipe(file);
      // The pipe offers the same content as the regular file, so getting kDefaultStyle instead of
      // 3 shows it was not read as settings.
      settings = pipe.RunBeside(style3, [&] { return LoadSettingsFile(file); });
    } else {
      if (c.Entry == TEntry::Folder)
        fs::create_directories(file);
      else
        Write(file, c.Content);
      settings = LoadSettingsFile(file);
    }
    EXPECT_EQ(settings.Style, c.Style) << c.Name;
    // No case sets LowestOctave, so it stays at its default in every case.
    EXPECT_EQ(settings.LowestOctave, kDefaultLowestOctave) << c.Name;
  }
}

TEST_F(RegistryTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
  // Root ignores permission bits, so the write would succeed.
  if (geteuid() == 0)
    GTEST_SKIP() << "permissions do not stop root";
  const std::string folder = Root + "/readonly";
  const std::string file = folder + "/Settings.ini";
  Write(file, "[Config]\nStyle=1\n");
  // Without write permission on the folder, nothing can be created or renamed inside it.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  try {
    SaveSettingsFile(file, TSettings{3, 0});
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  // Write permission is restored so the old file can be read and the folder removed afterwards.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(Read(file), "[Config]\nStyle=1\n");
  // A single entry means no temporary file was left beside the settings file.
  EXPECT_EQ(EntryCount(folder), 1u);
}

} // namespace
} // namespace krelto
