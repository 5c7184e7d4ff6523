/*
 * Checks the path-name helpers on strings alone, and the file operations inside a fresh temporary
 * folder from TTempFolderTest. There Path(Name) builds a UTF-8 path under the folder and
 * Utf8ToPath converts it for std::filesystem. The tests cover names, masks, listings, dates,
 * deletion, folder creation and bounded reads, and they expect the same results on every platform.
 */
#include "Units/QvlFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace krelto {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class TempFolder : public test::TTempFolderTest {
 protected:
  // Creates or overwrites a one-byte file, enough to exist and match masks.
  void Touch(const std::string& Name) const { std::ofstream(Utf8ToPath(Path(Name))) << "x"; }
};

// Only the nine characters in the second case become underscores, one each. Leading and trailing
// spaces and dots and multibyte characters stay.
TEST(FileNames, CleanFileNameReplacesOnlyForbiddenCharacters) {
  EXPECT_EQ(CleanFileName("a/b:c?d"), "a_b_c_d");
  EXPECT_EQ(CleanFileName("\\/:*?\"<>|"), "_________");
  EXPECT_EQ(CleanFileName(" .Pad \xE2\x88\x92 1. "), " .Pad \xE2\x88\x92 1. ");
}

TEST(FileNames, FileNameWithoutExt) {
  struct Case {
    const char* Path;
    const char* Expected;
  };
  // Slash, backslash and a drive colon all end the folder part, and only the last extension goes.
  // A dot in a folder name is no extension, and a trailing separator leaves no name.
  const Case cases[] = {
      {"/home/u/Presets/My Song.quorvel4p", "My Song"},
      {"C:\\Users\\u\\Presets\\A.b.quorvel4p", "A.b"},
      {"C:file.txt", "file"},
      {"noext", "noext"},
      {"dir.d/noext", "noext"},
      {"Presets/", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileNameWithoutExt(c.Path), c.Expected) << c.Path;
}

// A trailing "/" is accepted even where PathDelim differs, and an empty path becomes the delimiter
// alone.
TEST(FileNames, TrailingDelimiter) {
  const std::string delim(1, PathDelim);
  EXPECT_EQ(IncludeTrailingPathDelimiter("x"), "x" + delim);
  EXPECT_EQ(IncludeTrailingPathDelimiter("x" + delim), "x" + delim);
  EXPECT_EQ(IncludeTrailingPathDelimiter("x/"), "x/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), delim);
}

TEST(FileNames, DriveRootOfEachKindOfPath) {
  struct Case {
    const char* Path;
    const char* Root;
  };
  // A drive-relative "d:" still gets "d:\". A UNC root needs both server and share and gains a
  // backslash, and lacking either gives empty. A digit before the colon is no drive letter.
  const Case cases[] = {
      {"C:\\Users\\u\\a.txt", "C:\\"},
      {"d:relative.txt", "d:\\"},
      {"\\\\server\\share\\Presets\\a", "\\\\server\\share\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},
      {"\\\\server", ""}, // no share
      {"\\\\\\share", ""},
      {"/home/u/a.txt", "/"},
      {"relative/a.txt", ""},
      {"1:\\x", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DriveRoot(c.Path), c.Root) << c.Path;
}

TEST(FileNames, MasksMatchLikeTheWindowsFileSystem) {
  struct Case {
    const char* Name;
    const char* Mask;
    bool Matches;
  };
  // "*" matches any run, even an empty one, and "?" matches exactly one character. Case is
  // ignored, and the whole name must match, so a ".bak" suffix fails. An empty mask matches
  // nothing. In "abcbd" against "a*b?", the star must run past the first "b".
  const Case cases[] = {
      {"abc", "a?c", true},
      {"abc", "*", true},
      {"abc", "a*", true},
      {"abc", "*c", true},
      {"abc", "*b*", true},
      {"abc", "*d", false},
      {"abc", "ab", false},
      {"ab", "abc", false},
      {"abc", "", false},
      {"", "*", true},
      {"A.QUORVEL4P", "*.quorvel4p", true},
      {"a.quorvel4p.bak", "*.quorvel4p", false},
      {"a\xE2\x88\x92"
       "c",
       "a?c", true}, // "?" is one character, not one byte
      {"aXbXc", "a*b*c", true},
      {"abcbd", "a*b?", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Matches) << c.Name << " ~ " << c.Mask;
}

// Blanks and a surrounding pair of quotes are trimmed first. Folders, missing files and empty
// names give false.
TEST_F(TempFolder, IsExistingFileAcceptsQuotesAndBlanksButNotFolders) {
  Touch("song.quorvel4p");
  fs::create_directory(Utf8ToPath(Path("folder")));
  EXPECT_TRUE(IsExistingFile(Path("song.quorvel4p")));
  EXPECT_TRUE(IsExistingFile("\"  " + Path("song.quorvel4p") + "  \""));
  EXPECT_TRUE(IsExistingFile("  " + Path("song.quorvel4p") + "\t"));
  EXPECT_FALSE(IsExistingFile(Path("folder")));
  EXPECT_FALSE(IsExistingFile(Path("missing")));
  EXPECT_FALSE(IsExistingFile("\"\""));
  EXPECT_FALSE(IsExistingFile(""));
}

TEST_F(TempFolder, ListFilesListsPlainFilesSortedWithoutCase) {
  for (const char* name : {"b.quorvel4p", "A.quorvel4p", "c.QUORVEL4P", ".hidden.quorvel4p",
                           "notes.txt", "\xC3\xA9t\xC3\xA9.quorvel4p"})
    Touch(name);
  fs::create_directory(Utf8ToPath(Path("folder.quorvel4p")));

  // ListFiles appends and then sorts the whole list, including the "zz" already in it, ignoring
  // case. The dot-file, the folder matching the mask and notes.txt stay out. The accented name
  // sorts after "zz".
  Names list{"zz"};
  EXPECT_TRUE(ListFiles(Path("*.quorvel4p"), list));
  EXPECT_EQ(list, (Names{"A.quorvel4p", "b.quorvel4p", "c.QUORVEL4P", "zz",
                         "\xC3\xA9t\xC3\xA9.quorvel4p"}));
}

// Masks split on ";" with blanks trimmed, and files from every mask are appended. The return value
// follows only the last mask, so a list can fill while the call returns false.
TEST_F(TempFolder, ListFilesResultFollowsTheLastMask) {
  Touch("notes.txt");
  Touch("a.quorvel4p");
  Names list;
  EXPECT_FALSE(ListFiles(Path("*.txt;*.none"), list));
  EXPECT_EQ(list, Names{"notes.txt"});

  list.clear();
  EXPECT_TRUE(ListFiles(Path("*.none; *.txt ;*.quorvel4p"), list));
  EXPECT_EQ(list, (Names{"a.quorvel4p", "notes.txt"}));

  list.clear();
  // A missing folder gives false and adds nothing.
  EXPECT_FALSE(ListFiles(Path("missing/*.txt"), list));
  EXPECT_TRUE(list.empty());
}

TEST_F(TempFolder, FileDates) {
  Touch("a.txt");
  const fs::path path = Utf8ToPath(Path("a.txt"));
  // Set two days back, so the date read cannot come from the file's creation just now.
  const auto written = std::chrono::file_clock::now() - std::chrono::hours(48);
  fs::last_write_time(path, written);

  const std::optional<TFileTime> date = GetFileDate(Path("a.txt"));
  ASSERT_TRUE(date.has_value());
  const auto expected = std::chrono::file_clock::to_sys(written);
  // The file clock is converted to system time, with up to a second allowed for the file system's
  // resolution.
  EXPECT_LT(std::chrono::abs(*date - expected), std::chrono::seconds(1));
  EXPECT_FALSE(GetFileDate(Path("missing")).has_value());
  EXPECT_EQ(GetFileDateText(Path("missing")), "");
  EXPECT_FALSE(GetFileDateText(Path("a.txt")).empty());
}

TEST(FileDates, ShortDateUsesTheLocaleFormatInLocalTime) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 23; // late in the day: a UTC conversion would show another day somewhere
  local.tm_min = 30;
  // tm_mon counts from 0, so 2 is the third month, and tm_isdst of -1 lets mktime decide daylight
  // time. The classic locale writes month, day and a two-digit year.
  local.tm_isdst = -1;
  const TFileTime time = std::chrono::system_clock::from_time_t(std::mktime(&local));
  EXPECT_EQ(FormatShortDate(time, std::locale::classic()), "03/05/24");
}

TEST_F(TempFolder, DeleteFileAndForceDirectories) {
  Touch("a.txt");
  EXPECT_TRUE(DeleteFile(Path("a.txt")));
  EXPECT_FALSE(fs::exists(Utf8ToPath(Path("a.txt"))));
  // A second delete of the same file fails, because nothing is left to remove.
  EXPECT_FALSE(DeleteFile(Path("a.txt")));

  const std::string nested = Path("x/y/z");
  EXPECT_TRUE(ForceDirectories(nested));
  EXPECT_TRUE(fs::is_directory(Utf8ToPath(nested)));
  EXPECT_TRUE(ForceDirectories(nested + "/")); // already there
  EXPECT_FALSE(DeleteFile(nested));            // folders are not deleted
  EXPECT_TRUE(fs::is_directory(Utf8ToPath(nested)));

  Touch("blocker");
  // A file in the way of a path part makes creation fail, as does an empty path.
  EXPECT_FALSE(ForceDirectories(Path("blocker/sub")));
  EXPECT_FALSE(ForceDirectories(""));
}

TEST_F(TempFolder, ReadSmallFileReadsOnlySmallRegularFiles) {
  constexpr std::uintmax_t kMax = 16;
  const fs::path root = Utf8ToPath(Root);
  const auto write = [&](const char* name, const std::string& content) {
    std::ofstream(root / name, std::ios::binary) << content;
  };
  write("plain", "two\nlines\n");
  write("empty", "");
  write("at the limit", std::string(kMax, 'x'));
  write("one byte over", std::string(kMax + 1, 'x'));
  fs::create_directories(root / "folder");

  using enum TFileReadStatus;
  struct Case {
    const char* Name;
    TFileReadStatus Status;
    std::string Content;
  };
  // The limit is inclusive: 16 bytes are read and 17 are TooLarge. A path below a file counts as
  // Missing, and Error is set only for Missing or Failed.
  const Case cases[] = {
      {"plain", Read, "two\nlines\n"},
      {"empty", Read, ""},
      {"at the limit", Read, std::string(kMax, 'x')},
      {"one byte over", TooLarge, ""},
      {"folder", NotRegular, ""},
      {"missing", Missing, ""},
      {"plain/below a file", Missing, ""},
  };
  for (const Case& c : cases) {
    const TFileContent got = ReadSmallFile(root / c.Name, kMax);
    EXPECT_EQ(got.Status, c.Status) << c.Name;
    EXPECT_EQ(got.Content, c.Content) << c.Name;
    EXPECT_EQ(static_cast<bool>(got.Error), c.Status == Missing || c.Status == Failed) << c.Name;
  }
}

} // namespace
} // namespace krelto
