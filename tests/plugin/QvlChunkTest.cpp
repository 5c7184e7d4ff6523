/*
 * Tests TQvlChunk, the frame around a preset payload: four tag bytes, a 4-byte little-endian size,
 * then the payload. Loading from memory or from a file throws EChunkFrameError on a bad frame and
 * leaves the old payload in place, while file problems throw EChunkFileError with the path in the
 * message. A size of zero or less takes the whole input as payload, so that TPresetReader rejects
 * it. Each file test works in its own temporary folder, created in SetUp and removed in TearDown.
 */
#include "plugin/QvlChunk.h"
#include "plugin/QvlPresetStream.h"

#include <gtest/gtest.h>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace krelto {
namespace {

using TBytes = std::vector<uint8_t>;

// Narrows each int to a byte so that frames can be written as literals.
TBytes B(std::initializer_list<int> values) {
  return TBytes(values.begin(), values.end());
}

// The host-chunk handler tells frame failures from stream failures by type alone.
static_assert(!std::is_base_of_v<EStreamError, EChunkFrameError>);
// Neither error type derives from the other, so a handler for one never catches the other.
static_assert(!std::is_base_of_v<EChunkFrameError, EStreamError>);

TEST(QvlChunk, SavesTheFrame) {
  TQvlChunk chunk;
  // An empty payload still gets the full 8-byte frame with size 0.
  EXPECT_EQ(chunk.SaveToStream(), B({0x6D, 0x6D, 0x73, 0x74, 0, 0, 0, 0}));
  chunk.Payload() = TBytes(0x239, 0xAB);
  const TBytes framed = chunk.SaveToStream();
  ASSERT_EQ(framed.size(), 8u + 0x239);
  EXPECT_EQ(TBytes(framed.begin(), framed.begin() + 8), B({'m', 'm', 's', 't', 0x39, 0x02, 0, 0}));
  EXPECT_EQ(TBytes(framed.begin() + 8, framed.end()), chunk.Payload());
}

TEST(QvlChunk, LoadsThePayloadAndIgnoresWhatFollows) {
  TQvlChunk chunk;
  chunk.Payload() = B({9, 9, 9, 9, 9});
  // Size 3 takes bytes 1, 2 and 3; the trailing 4 and 5 are ignored, and the old payload is
  // replaced.
  chunk.LoadFromStream(B({'m', 'm', 's', 't', 3, 0, 0, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(chunk.Payload(), B({1, 2, 3}));
}

TEST(QvlChunk, BrokenFramesFailAndKeepThePayload) {
  struct Case {
    const char* what;
    TBytes data;
    std::string message;
  };
  const Case cases[] = {
      {"nothing", {}, "Stream read error"},
      {"cut tag", B({'m', 'm', 's'}), "Stream read error"},
      {"wrong tag", B({'m', 'm', 's', 'x', 1, 0, 0, 0, 0}), "Invalid stream format"},
      {"stream without frame", B({'T', 'P', 'F', '0', 1, 0, 0, 0, 0}), "Invalid stream format"},
      {"cut size", B({'m', 'm', 's', 't', 1, 0, 0}), "Stream read error"},
      {"short payload", B({'m', 'm', 's', 't', 4, 0, 0, 0, 1, 2, 3}), "Stream read error"},
      {"huge size", B({'m', 'm', 's', 't', 0xFF, 0xFF, 0xFF, 0x7F, 1}), "Stream read error"},
  };
  for (const Case& c : cases) {
    TQvlChunk chunk;
    chunk.Payload() = B({7});
    try {
      chunk.LoadFromStream(c.data);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EChunkFrameError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
    // After each failure the payload is still the {7} set before the load.
    EXPECT_EQ(chunk.Payload(), B({7})) << c.what;
  }
}

TEST(QvlChunk, SizeOfZeroOrLessTakesEverythingSoTheStreamRejectsIt) {
  // Size 0, 0xFFFFFFFF (-1) and 0x80000000 (the most negative value); the last case has no bytes
  // after the size.
  for (const TBytes& data : {B({'m', 'm', 's', 't', 0, 0, 0, 0, 'T', 'P', 'F', '0'}),
                             B({'m', 'm', 's', 't', 0xFF, 0xFF, 0xFF, 0xFF, 'T', 'P', 'F', '0'}),
                             B({'m', 'm', 's', 't', 0, 0, 0, 0x80})}) {
    TQvlChunk chunk;
    chunk.LoadFromStream(data);
    EXPECT_EQ(chunk.Payload(), data);
    TPresetReader reader(chunk.Payload());
    std::string message = "<no error>";
    try {
      reader.ReadSignature();
    } catch (const EStreamError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, "Invalid stream format");
  }
}

class QvlChunkFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The random suffix keeps the folders of concurrent runs of the same test apart.
    FDir = std::filesystem::temp_directory_path() / (std::string("krelto-chunk-") + info->name() +
                                                     "-" + std::to_string(std::random_device{}()));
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
    return "<no error>";
  }

  // Reads the whole file as bytes; a file that cannot be opened gives an empty result.
  static TBytes FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FDir)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::filesystem::path FDir;
};

TEST_F(QvlChunkFile, SaveAndLoadRoundTripAndOverwrite) {
  const auto path = FDir / "Pr\u00E9set.quorvel4p";
  TQvlChunk saved;
  saved.Payload() = TBytes(1000, 0x5A);
  saved.SaveToFile(path);
  saved.Payload() = B({'T', 'P', 'F', '0'});
  saved.SaveToFile(path);
  // 12 = 8 frame bytes + 4 payload bytes, so the second, smaller save fully replaced the first.
  EXPECT_EQ(std::filesystem::file_size(path), 12u);
  // Only the preset itself remains, so saving leaves no other files behind.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{path.filename().string()});

  TQvlChunk loaded;
  loaded.LoadFromFile(path);
  EXPECT_EQ(loaded.Payload(), saved.Payload());
}

#ifndef _WIN32 // Windows has no file size limit per process to stand in for a full disk
// A write that runs out of room (here: a file size limit, which fails the write the way a full
// disk does, even for root) must leave the preset already on disk untouched and no debris.
TEST_F(QvlChunkFile, FailedSaveKeepsThePreviousFile) {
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
  // 256 bytes, four times the limit.
  chunk.Payload() = TBytes(kLimit * 4, 0x5A);
  const std::string error = FileErrorOf([&] { chunk.SaveToFile(path); });
  // Restored before any check, so later writes in the process are not limited.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{path.filename().string()});
}
#endif

TEST_F(QvlChunkFile, FileFailuresNameTheFile) {
  TQvlChunk chunk;
  const auto missing = FDir / "missing.quorvel4p";
  EXPECT_NE(FileErrorOf([&] { chunk.LoadFromFile(missing); }).find(missing.string()),
            std::string::npos);
  // Loading a directory also fails, with the directory's path in the message.
  EXPECT_NE(FileErrorOf([&] { chunk.LoadFromFile(FDir); }).find(FDir.string()), std::string::npos);

  const auto unwritable = FDir / "no such folder" / "x.quorvel4p";
  EXPECT_NE(FileErrorOf([&] { chunk.SaveToFile(unwritable); }).find(unwritable.string()),
            std::string::npos);
  // A folder in the preset's place: the data is written, the final rename fails.
  const auto folder = FDir / "folder.quorvel4p";
  // The entry inside keeps the folder non-empty, so the final rename cannot replace it.
  std::filesystem::create_directories(folder / "inside");
  EXPECT_NE(FileErrorOf([&] { chunk.SaveToFile(folder); }).find(folder.string()),
            std::string::npos);

  // Sparse, so the test costs no disk space; the load must refuse it before reading.
  const auto huge = FDir / "huge.quorvel4p";
  std::ofstream(huge).put('m');
  // One byte over kMaxChunkFileSize.
  std::filesystem::resize_file(huge, kMaxChunkFileSize + 1);
  const std::string error = FileErrorOf([&] { chunk.LoadFromFile(huge); });
  EXPECT_NE(error.find(huge.string()), std::string::npos) << error;
  EXPECT_NE(error.find("too large"), std::string::npos) << error;

  auto entries = FolderEntries();
  std::sort(entries.begin(), entries.end());
  // The failed saves left no other files in the folder.
  EXPECT_EQ(entries, (std::vector<std::string>{"folder.quorvel4p", "huge.quorvel4p"}));
}

TEST_F(QvlChunkFile, TruncatedFileIsAFrameFailure) {
  const auto path = FDir / "cut.quorvel4p";
  TQvlChunk chunk;
  chunk.Payload() = TBytes(100, 1);
  chunk.SaveToFile(path);
  // The frame declares 100 payload bytes, but only 42 remain after cutting the file to 50.
  std::filesystem::resize_file(path, 50);
  EXPECT_THROW(chunk.LoadFromFile(path), EChunkFrameError);
}

} // namespace
} // namespace krelto
