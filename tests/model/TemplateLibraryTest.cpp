/*
 * Tests the template library. TMultiStringHolder holds the built-in chord and scale-template
 * texts. SplitLibraryText turns bytes in any common encoding and line-break style into lines.
 * LoadLibraryFile reads a user's library file and first writes the default text when the file is
 * missing. The file tests build their paths under the Root of test::TTempHomeTest and check that a
 * user's file is never overwritten, that the defaults serve when no file can be written, and that
 * an unreadable file gives no lines and a reason.
 */
#include "model/TemplateLibrary.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace krelto {
namespace {

using Lines = std::vector<std::string>;

TEST(TemplateLibrary, DefaultTextsAreTheTwoAsciiFilesWithCrLf) {
  const TMultiStringHolder texts;
  struct TCase {
    std::string_view Name;
    size_t Count;
    std::vector<std::pair<size_t, std::string_view>> Probes;
  };
  const TCase cases[] = {
      {kChordsFileName,
       66,
       {{0, "Major 3rd;Maj3rd,0,4"},
        {5, "Octave 2;Oct 2,0,-12,12"},
        {6, "-"},
        {11, ">Suspended"},
        {19, ">Added"},
        {27, ">Sixth"},
        {32, ">Seventh"},
        {43, ">Ninth"},
        {50, "Dominant 7#5b9;D7#5b9,0,4,8,10,13"},
        {53, ">Eleventh"},
        {61, ">Thirteenth"},
        {65, "Dominant 13;Dom13,0,4,7,10,14,17,21"}}},
      {kScaleTemplatesFileName,
       52,
       {{0, "Major;0,Maj,0,4,7;2,Min,0,3,7;4,Min,0,3,7;5,Maj,0,4,7;7,Maj,0,4,7;9,Min,0,3,7;11,"
            "Dim,0,3,6"},
        {6, "-"},
        {7, ">Variations"},
        {13, ">Harmonized"},
        {24, ">"},
        {25, "-"},
        {26, ">Scale Only"},
        {27, "Chromatic;0;1;2;3;4;5;6;7;8;9;10;11"},
        {28, "Major;0;2;4;5;7;9;11"},
        {35, "-"},
        {41, "-"},
        {51, "Whole Tone;0;2;4;6;8;10"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto lines = texts.Lines(c.Name);
    // The line counts and probe indices must match exactly, so separators, group headers and group
    // ends stay at the indices the probes name.
    ASSERT_EQ(lines.size(), c.Count);
    for (const auto& [index, text] : c.Probes)
      EXPECT_EQ(lines[index], text) << index;
    const std::string file = texts.Text(c.Name);
    size_t breaks = 0;
    for (size_t i = 0; i < file.size(); ++i) {
      // Every byte must be below 0x80 and every LF must follow a CR, with one break per line
      // including after the last: ASCII with CR LF endings.
      ASSERT_LT(static_cast<unsigned char>(file[i]), 0x80);
      if (file[i] == '\n') {
        ASSERT_GT(i, 0u);
        EXPECT_EQ(file[i - 1], '\r');
        ++breaks;
      }
    }
    EXPECT_EQ(breaks, c.Count);
    EXPECT_TRUE(file.ends_with("\r\n"));
    // Splitting the raw text under the normal limit must give the same lines as Lines().
    EXPECT_EQ(SplitLibraryText(file, kMaxLibraryLines), Lines(lines.begin(), lines.end()));
  }
  // The variation templates repeat the Major and Minor template parts exactly.
  const auto scales = texts.Lines(kScaleTemplatesFileName);
  const std::string_view major = scales[0].substr(scales[0].find(';'));
  const std::string_view minor = scales[1].substr(scales[1].find(';'));
  for (size_t i = 8; i <= 12; ++i) {
    const std::string_view line = scales[i];
    const std::string_view part = line.substr(line.find(';'), line.find('|') - line.find(';'));
    EXPECT_EQ(part, i <= 10 ? major : minor) << line;
  }
  // An unknown name gives no lines rather than an error.
  EXPECT_TRUE(texts.Lines("Other.txt").empty());
}

TEST(TemplateLibrary, AnyBytesSplitIntoLines) {
  struct TCase {
    const char* What;
    std::string Bytes;
    Lines Expected;
  };
  // A lone CR, a lone LF and CR LF each end a line, but LF followed by CR counts as two breaks. A
  // final break adds no empty line. Byte-order marks choose UTF-8 or UTF-16 and are dropped, and
  // text that is not UTF-8 is read as Windows-1252.
  const TCase cases[] = {
      {"empty", "", {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF only", "a\nb\n", {"a", "b"}},
      {"CR only", "a\rb\r", {"a", "b"}},
      {"mixed, no final break", "a\r\n\rb\n\nc", {"a", "", "b", "", "c"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"blank lines kept", "\r\n \r\n", {"", " "}},
      {"UTF-8 mark dropped", "\xEF\xBB\xBFMajor;Maj,0,4,7", {"Major;Maj,0,4,7"}},
      {"UTF-8 kept", "D\xC3\xBCr;D,0,4", {"D\xC3\xBCr;D,0,4"}},
      {"not UTF-8: Windows-1252", "D\xFCr;D,0\r\n\x80", {"D\xC3\xBCr;D,0", "\xE2\x82\xAC"}},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "a\0\r\0\n\0b\0",
                   10),
       {"a", "b"}},
      {"UTF-16 BE", std::string("\xFE\xFF\0a\0\n\0b", 8), {"a", "b"}},
      {"NUL and controls stay in their line",
       std::string("a\0b\tc\r\n", 7),
       {std::string("a\0b\tc", 5)}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SplitLibraryText(c.Bytes, kMaxLibraryLines), c.Expected) << c.What;

  // The limit is checked after a line is added, so four lines with a limit of 2 return 3; a result
  // longer than the limit is how too many lines show.
  EXPECT_EQ(SplitLibraryText("a\nb\nc\nd\n", 2).size(), 3u) << "stops one line past the limit";
}

class TemplateLibraryFile : public test::TTempHomeTest {
 protected:
  std::string Folder() const { return Root + "/data/Quorvel4/Krelto/"; }
  std::string Path() const { return Folder() + std::string(kChordsFileName); }
  std::span<const std::string_view> Defaults() const { return FTexts.Lines(kChordsFileName); }
  Lines DefaultLines() const { return Lines(Defaults().begin(), Defaults().end()); }

 private:
  TMultiStringHolder FTexts;
};

TEST_F(TemplateLibraryFile, MissingFileIsWrittenWithItsFoldersAndRead) {
  // With the file missing, LoadLibraryFile makes the folders, writes the default text byte for
  // byte and returns its lines.
  const TLibraryFile file = LoadLibraryFile(Path(), Defaults());
  EXPECT_EQ(file.Error, "");
  EXPECT_EQ(file.Lines, DefaultLines());
  EXPECT_EQ(Read(Path()), TMultiStringHolder().Text(kChordsFileName));
  EXPECT_EQ(EntryCount(Folder()), 1u) << "no temporary file left behind";
}

TEST_F(TemplateLibraryFile, TheUsersFileIsReadAndNeverOverwritten) {
  Write(Path(), "Mine;M,0,3\n>Group\n");
  const TLibraryFile file = LoadLibraryFile(Path(), Defaults());
  EXPECT_EQ(file.Error, "");
  EXPECT_EQ(file.Lines, (Lines{"Mine;M,0,3", ">Group"}));
  EXPECT_EQ(Read(Path()), "Mine;M,0,3\n>Group\n");

  Write(Path(), "");
  // An empty file is kept as it is: no defaults are written back and no lines come out.
  EXPECT_EQ(LoadLibraryFile(Path(), Defaults()).Lines, Lines{}) << "an emptied library stays empty";
}

TEST_F(TemplateLibraryFile, WithoutAWritableFileTheDefaultTextServes) {
  // A folder in the file's place, and a data folder that cannot be made (a file in the way of
  // one of its parents; a read-only folder where the system enforces permissions).
  std::filesystem::create_directories(Path());
  // Path() is now a folder, so nothing can be read or written there, yet the default lines come
  // back with no error.
  TLibraryFile file = LoadLibraryFile(Path(), Defaults());
  EXPECT_EQ(file.Error, "");
  EXPECT_EQ(file.Lines, DefaultLines());

  Write(Root + "/blocked", "x");
  // "blocked" is a plain file, so no folder can be created under it.
  file = LoadLibraryFile(Root + "/blocked/Krelto/Chords.txt", Defaults());
  EXPECT_EQ(file.Error, "");
  EXPECT_EQ(file.Lines, DefaultLines());

  // Permission bits do not stop the root user, so the read-only case runs only for other users.
  if (geteuid() != 0) {
    const std::string readOnly = Root + "/readonly";
    std::filesystem::create_directories(readOnly);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
    file = LoadLibraryFile(readOnly + "/Chords.txt", Defaults());
    // Only the lines and the absence of a written file are checked here.
    EXPECT_EQ(file.Lines, DefaultLines());
    EXPECT_FALSE(std::filesystem::exists(readOnly + "/Chords.txt"));
  }
}

TEST_F(TemplateLibraryFile, AFileThatCannotBeReadGivesNoLinesAndSaysWhy) {
  struct TCase {
    const char* What;
    std::function<void(const std::string&)> Make;
    std::string Reason;
  };
  // Each case makes Path() unreadable in its own way; the error names the path and gives the
  // reason in parentheses.
  const TCase cases[] = {
      {"named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
      {"too large",
       [this](const std::string& p) { Write(p, std::string(kMaxLibraryFileSize + 1, 'a')); },
       "larger than 16 MB"},
      {"too many lines",
       [this](const std::string& p) {
         std::string text;
         // i runs from 0 through kMaxLibraryLines, which writes one line more than the limit.
         for (size_t i = 0; i <= kMaxLibraryLines; ++i)
           text += "-\n";
         Write(p, text);
       },
       "more than 200000 lines"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The folder is made again and any file from the previous case removed, since mkfifo and Write
    // each need a clear path.
    std::filesystem::create_directories(Folder());
    std::filesystem::remove(Path());
    c.Make(Path());
    const TLibraryFile file = LoadLibraryFile(Path(), Defaults());
    EXPECT_EQ(file.Lines, Lines{});
    EXPECT_EQ(file.Error, "Cannot read " + Path() + " (" + c.Reason + ")");
  }
}

} // namespace
} // namespace krelto
