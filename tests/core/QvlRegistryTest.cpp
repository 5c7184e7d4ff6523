// The settings file: what reading makes of any content, and what writing keeps and changes.
#include "core/QvlRegistry.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace krelto {
namespace {

namespace fs = std::filesystem;

using RegistryTest = test::TTempHomeTest;

// ---- Reading settings -------------------------------------------------------------------------

constexpr char kBinary[] = "\0\xFF[[=]\n=\n\x01Style=\x80";

// Style is clamped to 0..4 and LowestOctave to -2..0, so 7 becomes 4 and -5 becomes -2. A value
// that cannot be read as a whole number falls back for that key alone (Style to 0, LowestOctave to
// -2), and so does one that overflows, which is not clamped. Hex with 0x is read as a 32-bit
// pattern, so 0xFFFFFFFF gives -1. Section and key names ignore case and surrounding blanks. Only
// the first [Config] section counts, and the first duplicate key wins.
TEST_F(RegistryTest, ReadsClampsAndFallsBackPerKey) {
  struct Case {
    const char* Name;
    std::string Content;
    int32_t Style;
    int32_t LowestOctave;
  };
  const Case cases[] = {
      {"out of range", "[Config]\nStyle=7\nLowestOctave=-5\n", 4, -2},
      {"below range", "[Config]\nStyle=-1\nLowestOctave=3\n", 0, 0},
      {"in range", "[Config]\nStyle=2\nLowestOctave=-1\n", 2, -1},
      {"hexadecimal", "[Config]\nStyle=0x3\nLowestOctave=0xFFFFFFFF\n", 3, -1},
      {"dollar is not hex here", "[Config]\nStyle=$3\nLowestOctave=-1\n", 0, -1},
      {"garbage values", "[Config]\nStyle=three\nLowestOctave=-1.0\n", 0, -2},
      {"empty and overflowing", "[Config]\nStyle=\nLowestOctave=99999999999\n", 0, -2},
      {"missing section", "[Other]\nStyle=3\nLowestOctave=-1\n", 0, -2},
      {"missing key", "[Config]\nLowestOctave=-1\n", 0, -1},
      {"key in a later section", "[Config]\n[Other]\nStyle=3\n", 0, -2},
      {"names without case, blanks", "[ config ]\n  style = 2 \nLOWESTOCTAVE=\t-1\n", 2, -1},
      {"first of duplicates", "[Config]\nStyle=1\nStyle=2\n[Config]\nLowestOctave=0\n", 1, -2},
      {"comments are no keys", "[Config]\n;Style=3\n#LowestOctave=0\n", 0, -2},
      {"CRLF and byte order mark", "\xEF\xBB\xBF[Config]\r\nStyle=1\r\nLowestOctave=0\r\n", 1, 0},
      {"no final line break", "[Config]\nStyle=3", 3, -2},
      {"binary garbage", std::string(kBinary, sizeof kBinary - 1), 0, -2},
  };
  for (const Case& c : cases) {
    const std::string file = Root + "/Settings.ini";
    Write(file, c.Content);
    const TSettings settings = LoadSettingsFile(file);
    EXPECT_EQ(settings.Style, c.Style) << c.Name;
    EXPECT_EQ(settings.LowestOctave, c.LowestOctave) << c.Name;
  }
}

TEST_F(RegistryTest, ReadingNeverWrites) {
  const std::string file = Root + "/Settings.ini";
  const std::string content = "[Config]\r\nStyle=7\r\nLowestOctave=-5\r\n";
  Write(file, content);
  // Moving the time back a day makes any rewrite show, even on file systems with coarse time
  // stamps.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(file, past);
  const auto written = fs::last_write_time(file); // as finely as the file system keeps it

  const TSettings settings = LoadSettingsFile(file);
  EXPECT_EQ(settings.Style, 4);
  EXPECT_EQ(settings.LowestOctave, -2);
  // Out-of-range values are clamped in memory only, and the file keeps its CRLF text as it was.
  EXPECT_EQ(Read(file), content);
  EXPECT_EQ(fs::last_write_time(file), written);
  EXPECT_EQ(EntryCount(Root), 2u); // the file and the home folder

  // A missing file and missing folders give the defaults, and no folder is created while reading.
  const std::string missing = Root + "/Quorvel4/Krelto/Settings.ini";
  const TSettings defaults = LoadSettingsFile(missing);
  EXPECT_EQ(defaults.Style, kDefaultStyle);
  EXPECT_EQ(defaults.LowestOctave, kDefaultLowestOctave);
  EXPECT_FALSE(fs::exists(Root + "/Quorvel4"));
}

// ---- Writing settings -------------------------------------------------------------------------

TEST_F(RegistryTest, SaveCreatesTheFoldersAndWritesStyleFirst) {
  const std::string file = Root + "/docs/Quorvel4/Krelto/Settings.ini";
  SaveSettingsFile(file, TSettings{2, -1});
  // Joins lines with kIniNewFileLineBreak, the break a newly created file gets.
  const auto lines = [](std::initializer_list<std::string_view> texts) {
    std::string result;
    for (std::string_view text : texts)
      (result += text) += kIniNewFileLineBreak;
    return result;
  };
  // A new file gets the section first, then Style, then LowestOctave.
  EXPECT_EQ(Read(file), lines({"[Config]", "Style=2", "LowestOctave=-1"}));
  const TSettings back = LoadSettingsFile(file);
  EXPECT_EQ(back.Style, 2);
  EXPECT_EQ(back.LowestOctave, -1);

  // Values go out as they are; only reading clamps.
  SaveSettingsFile(file, TSettings{7, -5});
  EXPECT_EQ(Read(file), lines({"[Config]", "Style=7", "LowestOctave=-5"}));
  // Only the settings file remains, with no temporary file beside it.
  EXPECT_EQ(EntryCount(Root + "/docs/Quorvel4/Krelto"), 1u);
}

TEST_F(RegistryTest, SaveKeepsEverythingElseInPlace) {
  const std::string file = Root + "/Settings.ini";
  Write(file, "; written by hand\n"
              "[Other]\n"
              "A=1\n"
              "\n"
              "[config]\n"
              "lowestoctave = 0\n"
              "Extra=x\n"
              "\n"
              "[Tail]\n"
              "B=2\n");
  // The existing section is found despite its lower case. Its existing key is rewritten in place,
  // keeping the key's case but dropping the spaces, and the missing Style is added after the
  // section's last entry, before the blank line. All other lines stay as they were.
  SaveSettingsFile(file, TSettings{3, -2});
  EXPECT_EQ(Read(file), "; written by hand\n"
                        "[Other]\n"
                        "A=1\n"
                        "\n"
                        "[config]\n"
                        "lowestoctave=-2\n"
                        "Extra=x\n"
                        "Style=3\n"
                        "\n"
                        "[Tail]\n"
                        "B=2\n");

  // A file without the section gets it at the end, set off by a blank line; CRLF files stay CRLF
  // and keep their byte order mark.
  Write(file, "\xEF\xBB\xBF[Other]\r\nA=1\r\n");
  // The missing section is appended after a blank line, and the new lines use the file's CRLF
  // breaks. The byte order mark stays.
  SaveSettingsFile(file, TSettings{1, 0});
  EXPECT_EQ(Read(file),
            "\xEF\xBB\xBF[Other]\r\nA=1\r\n\r\n[Config]\r\nStyle=1\r\nLowestOctave=0\r\n");
}

TEST_F(RegistryTest, WriteFailuresNameTheFileAndLeaveNoTrace) {
  // A file where a folder of the path should be: no user can create the folder.
  Write(Root + "/blocked", "x");
  try {
    SaveSettingsFile(Root + "/blocked/Krelto/Settings.ini", TSettings{});
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // The message names the folder that could not be created, not only the file.
    EXPECT_NE(std::string(e.what()).find(Root + "/blocked/Krelto"), std::string::npos) << e.what();
  }

  // A folder where the file should be: the rename cannot replace it.
  const std::string asFolder = Root + "/folder/Settings.ini";
  fs::create_directories(asFolder);
  try {
    SaveSettingsFile(asFolder, TSettings{});
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(asFolder), std::string::npos) << e.what();
  }
  // Only the folder that blocks the file remains, so no temporary file was left behind.
  EXPECT_EQ(EntryCount(Root + "/folder"), 1u);
}

} // namespace
} // namespace krelto
