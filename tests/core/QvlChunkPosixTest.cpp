// Chunk files where only POSIX systems can make a write run out of room on purpose: a file size
// limit fails the write the way a full disk does, even for root.
#include "core/QvlChunk.h"
#include "support/ChunkFileFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace krelto {
namespace {

using QvlChunkFilePosix = test::TChunkFileTest;
using test::B;
using test::TBytes;

// A write that runs out of room (here: a file size limit, which fails the write the way a full
// disk does, even for root) must leave the preset already on disk untouched and no debris.
TEST_F(QvlChunkFilePosix, FailedSaveKeepsThePreviousFile) {
  const auto path = FDir / "Keep.quorvel4p";
  TQvlChunk chunk;
  chunk.Payload() = B({'T', 'P', 'F', '0'});
  chunk.SaveToFile(path);
  const TBytes before = FileBytes(path);

  constexpr rlim_t kLimit = 64;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Past the limit the kernel also raises SIGXFSZ, which would end the test process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = kLimit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  chunk.Payload() = TBytes(kLimit * 4, 0x5A);
  const std::string error = FileErrorOf([&] { chunk.SaveToFile(path); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{path.filename().string()});
}

} // namespace
} // namespace krelto
