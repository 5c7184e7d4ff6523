// Where "Open User Guide" looks: the user's data folder first, then beside the plugin library,
// where the install puts the guide.
#include "Units/QvlFiles.h"
#include "editor/QvlShell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace krelto {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGuide = "Krelto User Guide.pdf";

class UserGuideLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = PathToUtf8(fs::temp_directory_path() / "krelto-guide-lookup-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Root = pattern;
    Data = IncludeTrailingPathDelimiter(PathToUtf8(Root / "data"));
    Plugin = IncludeTrailingPathDelimiter(PathToUtf8(Root / "lib" / "vst"));
    fs::create_directories(Data);
    fs::create_directories(Plugin);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }
  static void Put(const std::string& folder) { std::ofstream(folder + kGuide) << "%PDF-1.5\n"; }

  fs::path Root;
  std::string Data;
  std::string Plugin;
};

TEST_F(UserGuideLookup, DataFolderFirstThenBesideThePlugin) {
  struct TCase {
    bool InData;
    bool BesidePlugin;
    const char* Found; // "data", "plugin" or ""
  };
  const TCase cases[] = {
      {false, false, ""},
      {false, true, "plugin"},
      {true, false, "data"},
      {true, true, "data"}, // the user's own copy wins over the installed one
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("in data ") + (c.InData ? "yes" : "no") + ", beside plugin " +
                 (c.BesidePlugin ? "yes" : "no"));
    fs::remove(Data + kGuide);
    fs::remove(Plugin + kGuide);
    if (c.InData)
      Put(Data);
    if (c.BesidePlugin)
      Put(Plugin);
    const std::string expected = std::string(c.Found) == "data"     ? Data + kGuide
                                 : std::string(c.Found) == "plugin" ? Plugin + kGuide
                                                                    : std::string();
    EXPECT_EQ(FindUserGuide(Data, Plugin, kGuide), expected);
  }
}

TEST_F(UserGuideLookup, AnUnknownPluginFolderIsNotTheCurrentFolder) {
  // A folder named like the guide is no guide either.
  fs::create_directories(Data + kGuide);
  const fs::path before = fs::current_path();
  fs::current_path(Root);
  Put(PathToUtf8(Root) + "/");
  EXPECT_EQ(FindUserGuide(Data, "", kGuide), "");
  fs::current_path(before);
}

TEST(UserGuideBesideTheProgram, TheModuleFolderHoldsTheLoadedFile) {
  // The plugin's own folder comes from the library this code was loaded from: here the test
  // program, in the plugin library the plugin itself.
  const fs::path self = fs::canonical("/proc/self/exe");
  EXPECT_TRUE(fs::equivalent(Utf8ToPath(ModuleFileName()), self));
  EXPECT_EQ(ModuleFolder(), IncludeTrailingPathDelimiter(PathToUtf8(self.parent_path())));
}

} // namespace
} // namespace krelto
