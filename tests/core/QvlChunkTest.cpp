/*
 * Tests the frame that wraps a preset payload: a four-byte tag, then a 32-bit size stored low byte
 * first, then the payload bytes. The in-memory tests use SaveToStream and LoadFromStream. The file
 * tests work in the TChunkFileTest fixture's folder FDir: they read errors through FileErrorOf and
 * check for leftover files through FolderEntries. A frame failure must arrive as EChunkFrameError,
 * which stays separate from the EStreamError that TPresetReader throws once it reads a payload.
 */
#include "core/QvlChunk.h"
#include "core/QvlPresetStream.h"
#include "support/ChunkFileFixture.h"

#include <gtest/gtest.h>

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

using test::B;
using test::TBytes;

// The host-chunk handler tells frame failures from stream failures by type alone.
static_assert(!std::is_base_of_v<EStreamError, EChunkFrameError>);
static_assert(!std::is_base_of_v<EChunkFrameError, EStreamError>);

TEST(QvlChunk, SavesTheFrame) {
  TQvlChunk chunk;
  // An empty payload still gets the full eight-byte header, with a size of zero.
  EXPECT_EQ(chunk.SaveToStream(), B({0x6D, 0x6D, 0x73, 0x74, 0, 0, 0, 0}));
  chunk.Payload() = TBytes(0x239, 0xAB);
  const TBytes framed = chunk.SaveToStream();
  ASSERT_EQ(framed.size(), 8u + 0x239);
  // The size 0x239 is stored low byte first, so the size field reads 0x39, 0x02, 0, 0.
  EXPECT_EQ(TBytes(framed.begin(), framed.begin() + 8), B({'m', 'm', 's', 't', 0x39, 0x02, 0, 0}));
  EXPECT_EQ(TBytes(framed.begin() + 8, framed.end()), chunk.Payload());
}

TEST(QvlChunk, LoadsThePayloadAndIgnoresWhatFollows) {
  TQvlChunk chunk;
  chunk.Payload() = B({9, 9, 9, 9, 9});
  // The size field says 3, so only 1, 2, 3 become the payload. The trailing 4 and 5 are ignored,
  // and the old five-byte payload is replaced rather than extended.
  chunk.LoadFromStream(B({'m', 'm', 's', 't', 3, 0, 0, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(chunk.Payload(), B({1, 2, 3}));
}

TEST(QvlChunk, BrokenFramesFailAndKeepThePayload) {
  struct Case {
    const char* what;
    TBytes data;
    std::string message;
  };
  // Cut data gives a read error, and a wrong or missing tag gives a format error. The size
  // 0x7FFFFFFF, followed by one byte of data, must fail as a short read.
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
    // A failed load changes nothing, so the payload set before it survives every case.
    EXPECT_EQ(chunk.Payload(), B({7})) << c.what;
  }
}

TEST(QvlChunk, SizeOfZeroOrLessTakesEverythingSoTheStreamRejectsIt) {
  // Read as signed 32-bit numbers, these sizes are 0, -1 and the lowest value. The whole input,
  // header included, becomes the payload, so the reader finds the frame tag where a signature
  // belongs.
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

using QvlChunkFile = test::TChunkFileTest;

TEST_F(QvlChunkFile, SaveAndLoadRoundTripAndOverwrite) {
  const auto path = FDir / "Pr\u00E9set.quorvel4p";
  TQvlChunk saved;
  saved.Payload() = TBytes(1000, 0x5A);
  saved.SaveToFile(path);
  saved.Payload() = B({'T', 'P', 'F', '0'});
  saved.SaveToFile(path);
  // This is eight header bytes plus the four-byte payload, so the second save replaced the
  // 1000-byte file instead of writing over its start.
  EXPECT_EQ(std::filesystem::file_size(path), 12u);
  // There is one entry only: a save leaves no temporary file next to the preset.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{path.filename().string()});

  TQvlChunk loaded;
  loaded.LoadFromFile(path);
  EXPECT_EQ(loaded.Payload(), saved.Payload());
}

TEST_F(QvlChunkFile, FileFailuresNameTheFile) {
  TQvlChunk chunk;
  const auto missing = FDir / "missing.quorvel4p";
  EXPECT_NE(FileErrorOf([&] { chunk.LoadFromFile(missing); }).find(missing.string()),
            std::string::npos);
  // A folder passed in place of a file must also fail, and the message must name it.
  EXPECT_NE(FileErrorOf([&] { chunk.LoadFromFile(FDir); }).find(FDir.string()), std::string::npos);

  const auto unwritable = FDir / "no such folder" / "x.quorvel4p";
  EXPECT_NE(FileErrorOf([&] { chunk.SaveToFile(unwritable); }).find(unwritable.string()),
            std::string::npos);
  // A folder in the preset's place: the data is written, the final rename fails.
  const auto folder = FDir / "folder.quorvel4p";
  std::filesystem::create_directories(folder / "inside");
  EXPECT_NE(FileErrorOf([&] { chunk.SaveToFile(folder); }).find(folder.string()),
            std::string::npos);

  // Sparse, so the test costs no disk space; the load must refuse it before reading.
  const auto huge = FDir / "huge.quorvel4p";
  std::ofstream(huge).put('m');
  std::filesystem::resize_file(huge, kMaxChunkFileSize + 1);
  const std::string error = FileErrorOf([&] { chunk.LoadFromFile(huge); });
  EXPECT_NE(error.find(huge.string()), std::string::npos) << error;
  EXPECT_NE(error.find("too large"), std::string::npos) << error;

  auto entries = FolderEntries();
  std::sort(entries.begin(), entries.end());
  // Every failed save above left nothing behind, so only the two paths the test created itself
  // remain.
  EXPECT_EQ(entries, (std::vector<std::string>{"folder.quorvel4p", "huge.quorvel4p"}));
}

TEST_F(QvlChunkFile, TruncatedFileIsAFrameFailure) {
  const auto path = FDir / "cut.quorvel4p";
  TQvlChunk chunk;
  chunk.Payload() = TBytes(100, 1);
  chunk.SaveToFile(path);
  // The 108-byte file is cut to 50 bytes, so its size field promises more than the file holds.
  std::filesystem::resize_file(path, 50);
  EXPECT_THROW(chunk.LoadFromFile(path), EChunkFrameError);
}

} // namespace
} // namespace krelto
