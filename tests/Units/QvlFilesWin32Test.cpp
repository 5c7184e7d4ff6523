// Drives and dates as Windows has them.
#include "Units/QvlFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <ctime>
#include <fstream>

namespace krelto {
namespace {

// A drive letter that no system maps: B: was the second floppy drive.
std::string UnmappedDrive() {
  // Bit 0 of the mask is A:. The search takes the first clear bit from Q to Y and gives empty when
  // all are mapped, which fails the calling test.
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'Q'; letter <= 'Y'; ++letter)
    if (!(drives & (1u << (letter - 'A'))))
      return std::string(1, letter) + ":\\";
  return {};
}

TEST(Drives, OnlyDrivesThatAnswerAreReady) {
  const std::string missing = UnmappedDrive();
  ASSERT_FALSE(missing.empty());
  wchar_t system[MAX_PATH] = {};
  // More than two characters ensures the text begins with a letter, a colon and a backslash to
  // take the drive from.
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 2u);
  const std::string systemDrive = {static_cast<char>(system[0]), ':', '\\'};

  EXPECT_TRUE(IsDriveReady(systemDrive + "Windows\\whatever.txt"));
  // An unmapped drive, a relative path and an unreachable UNC share are all not ready. A quoted
  // file on an unmapped drive does not exist either.
  EXPECT_FALSE(IsDriveReady(missing + "a.txt"));
  EXPECT_FALSE(IsDriveReady("relative.txt"));
  EXPECT_FALSE(IsDriveReady("\\\\no-such-server-of-ours\\share\\a.txt"));
  EXPECT_FALSE(IsExistingFile("\"" + missing + "a.txt\""));
}

TEST(Dates, FileDateIsTheSystemsShortDate) {
  const std::string folder = test::MakeTempFolder("krelto-dates");
  ASSERT_FALSE(folder.empty());
  const std::string file = folder + "\\a.txt";
  std::ofstream(Utf8ToPath(file)) << "x";
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  // tm_mon 2 is the same month as wMonth 3 below, because tm counts months from 0 and SYSTEMTIME
  // from 1.
  local.tm_hour = 23; // late in the day: a UTC date would be another day in many places
  local.tm_isdst = -1;
  const auto written = std::chrono::system_clock::from_time_t(std::mktime(&local));
  std::filesystem::last_write_time(Utf8ToPath(file), std::chrono::file_clock::from_sys(written));
  SYSTEMTIME day{};
  day.wYear = 2024;
  day.wMonth = 3;
  day.wDay = 5;
  wchar_t expected[80] = {};
  // The expected text is the user's own short-date format for that day, so the test holds in any
  // locale.
  ASSERT_GT(GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, expected, 80,
                            nullptr),
            0);
  // The wide result from Windows is converted to UTF-8 before the compare.
  EXPECT_EQ(GetFileDateText(file), PathToUtf8(std::filesystem::path(expected)));
  std::filesystem::remove_all(Utf8ToPath(folder));
}

} // namespace
} // namespace krelto
