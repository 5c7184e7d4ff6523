// The desktop's services as the editor starts them on Windows: programs, the shell's "open" verb
// and the file explorer, and the library's own file.
#include "Units/QvlFiles.h"
#include "editor/QvlShell.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

namespace krelto {
namespace {


TEST(DesktopOpener, StartsAProgramAndReportsOneThatCannotRun) {
  EXPECT_TRUE(LaunchDetached({"cmd.exe", "/c", "exit"}));
  EXPECT_FALSE(LaunchDetached({"krelto-no-such-program", "file with spaces & del x"}));
  EXPECT_FALSE(LaunchDetached({}));
}

TEST(DesktopOpener, ShellAnswersForFilesAndFolders) {
  const std::string folder = test::MakeTempFolder("krelto-shell");
  ASSERT_FALSE(folder.empty());
  EXPECT_FALSE(ShellOpen(folder + "\\missing.pdf")) << "the shell refuses a file that is not there";
  // A folder is the program's own: a quote, which no Windows path holds, would end the argument.
  EXPECT_FALSE(OpenFolderInExplorer(folder + "\\\" /select,C:\\x"));
  EXPECT_FALSE(OpenFolderInExplorer(""));
  std::filesystem::remove_all(Utf8ToPath(folder));
}

TEST(DesktopOpener, ModuleIsTheFileThisCodeCameFrom) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH); // linked into this test program
  EXPECT_EQ(ModuleFileName(), PathToUtf8(std::filesystem::path(self)));
  EXPECT_EQ(ModuleFolder(),
            IncludeTrailingPathDelimiter(PathToUtf8(std::filesystem::path(self).parent_path())));
  EXPECT_FALSE(GetModuleDateText().empty());
}

} // namespace
} // namespace krelto
