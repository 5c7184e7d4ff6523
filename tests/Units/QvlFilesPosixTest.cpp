// What only POSIX file systems hold: named pipes, symbolic links, unreadable files, sparse files.
#include "Units/QvlFiles.h"
#include "support/NamedPipe.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

namespace krelto {
namespace {

namespace fs = std::filesystem;

using PosixFiles = test::TTempFolderTest;

// The portable cases are in QvlFilesTest.cpp.
TEST_F(PosixFiles, ReadSmallFileNeverWaitsAndFollowsLinks) {
  constexpr std::uintmax_t kMax = 16;
  const fs::path root = Utf8ToPath(Root);
  const auto write = [&](const char* name, const std::string& content) {
    std::ofstream(root / name, std::ios::binary) << content;
  };
  write("plain", "two\nlines\n");
  write("locked", "secret");
  fs::permissions(root / "locked", fs::perms::none);
  // Sparse: its size alone must refuse it, since reading it would take long.
  std::ofstream(root / "huge").put('x');
  fs::resize_file(root / "huge", std::uintmax_t{1} << 40);
  krelto::test::TNamedPipe pipe(root / "pipe");
  fs::create_symlink(root / "plain", root / "link to plain");
  fs::create_symlink(root / "pipe", root / "link to pipe");

  using enum TFileReadStatus;
  struct Case {
    const char* Name;
    TFileReadStatus Status;
    std::string Content;
  };
  const Case cases[] = {
      {"link to plain", Read, "two\nlines\n"},
      {"huge", TooLarge, ""},
      {"pipe", NotRegular, ""},
      {"link to pipe", NotRegular, ""},
      {"locked", geteuid() == 0 ? Read : Failed, geteuid() == 0 ? "secret" : ""},
  };
  for (const Case& c : cases) {
    // Every read runs beside the pipe: one that opened it would come back with the bait.
    const TFileContent got =
        pipe.RunBeside("bait", [&] { return ReadSmallFile(root / c.Name, kMax); });
    EXPECT_EQ(got.Status, c.Status) << c.Name;
    EXPECT_EQ(got.Content, c.Content) << c.Name;
    EXPECT_EQ(static_cast<bool>(got.Error), c.Status == Missing || c.Status == Failed) << c.Name;
  }
}

} // namespace
} // namespace krelto
