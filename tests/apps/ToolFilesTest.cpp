#include "tools/ToolFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace krelto::tools;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

} // namespace

// A link in the output's place stays a link: the file it names gets the new content, as an
// editor saving through a link would do.
TEST(ToolFilesTest, WritingThroughALinkReplacesTheFileItNames) {
  const fs::path dir = fs::temp_directory_path() / ("krelto-toolfiles-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "real");
  std::ofstream(dir / "real" / "song.mid") << "old";
  fs::create_symlink(dir / "real" / "song.mid", dir / "link.mid");

  WriteFileReplacing((dir / "link.mid").string(), Bytes("new"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.mid"));
  EXPECT_EQ(Slurp(dir / "real" / "song.mid"), "new");
  // The temporary file lived beside the target and is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadRegularFile((dir / "link.mid").string(), 3, "MIDI file"), Bytes("new"));
  EXPECT_THROW(ReadRegularFile((dir / "link.mid").string(), 2, "MIDI file"), TFileError);
  fs::remove_all(dir);
}
