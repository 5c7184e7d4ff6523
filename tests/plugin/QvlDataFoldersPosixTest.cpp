// The data folders on POSIX systems: where the documents folder is found, and that nothing found
// there can stall the creation of a plugin.
#include "Units/QvlEnvironment.h"
#include "Units/QvlSkins.h"
#include "Units/QvlDataFolders.h"
#include "host/TestHost.h"
#include "plugin/Plugin.h"
#include "support/NamedPipe.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace krelto {
namespace {

namespace fs = std::filesystem;

using DataFolders = test::TTempHomeTest;

TEST_F(DataFolders, DocumentsFolderFollowsTheXdgSettings) {
  struct Case {
    const char* Name;
    const char* Environment; // XDG_DOCUMENTS_DIR, or nullptr
    const char* UserDirs;    // ~/.config/user-dirs.dirs, or nullptr
    std::string Expected;    // below Home
  };
  const Case cases[] = {
      {"nothing set", nullptr, nullptr, "/Documents"},
      {"environment, absolute", "@/Papers/", nullptr, "/Papers"},
      {"environment, $HOME", "$HOME/Papers", "XDG_DOCUMENTS_DIR=\"$HOME/Other\"", "/Papers"},
      {"environment is the home folder", "@", "XDG_DOCUMENTS_DIR=\"$HOME/Other\"", "/Other"},
      {"environment is relative", "Papers", nullptr, "/Documents"},
      {"user-dirs", nullptr,
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       "/Dokumente"},
      {"user-dirs, last line wins, escapes", nullptr,
       "XDG_DOCUMENTS_DIR=\"$HOME/First\"\n  XDG_DOCUMENTS_DIR = \"$HOME/My \\\"Docs\\\"\"\n",
       "/My \"Docs\""},
      {"user-dirs, absolute", nullptr, "XDG_DOCUMENTS_DIR=\"@/Abs\"\n", "/Abs"},
      {"user-dirs, home itself", nullptr, "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/Documents"},
      {"user-dirs, relative", nullptr, "XDG_DOCUMENTS_DIR=\"Docs\"\n", "/Documents"},
      {"user-dirs, commented or unquoted", nullptr,
       "#XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=$HOME/B\nXDG_DOCUMENTS_DIRS=\"$HOME/"
       "C\"\n",
       "/Documents"},
  };
  // "@" stands for the home folder's absolute path.
  const auto expand = [&](std::string text) {
    // Every "@" is replaced with Home, so "@/Papers/" becomes Home + "/Papers/"; the search starts
    // again from the front after each replacement.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
      text.replace(at, 1, Home);
    return text;
  };
  const std::string userDirs = Home + "/.config/user-dirs.dirs";
  for (const Case& c : cases) {
    // Each case starts with no user-dirs file and a reset variable, so nothing from the previous
    // case is seen.
    fs::remove(userDirs);
    SetEnvironmentText("XDG_DOCUMENTS_DIR", "");
    if (c.Environment)
      SetEnvironmentText("XDG_DOCUMENTS_DIR", expand(c.Environment));
    if (c.UserDirs)
      Write(userDirs, expand(c.UserDirs));
    // The case name goes into the failure message, since one test runs every case.
    EXPECT_EQ(DocumentsFolder(), Home + c.Expected) << c.Name;
  }
}

// An absolute XDG_CONFIG_HOME moves the user-dirs file to Root + "/cfg", so the copy under
// ~/.config counts only once the variable turns relative.
TEST_F(DataFolders, UserDirsComeFromXdgConfigHome) {
  Write(Home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Default\"\n");
  Write(Root + "/cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Moved\"\n");
  SetEnvironmentText("XDG_CONFIG_HOME", Root + "/cfg");
  EXPECT_EQ(DocumentsFolder(), Home + "/Moved");
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  SetEnvironmentText("XDG_CONFIG_HOME", "cfg");
  EXPECT_EQ(DocumentsFolder(), Home + "/Default");
}

TEST_F(DataFolders, WithoutAnyHomeTheDataFolderHangsOffTheRoot) {
  // With HOME empty, no documents folder is found, and DataFolder builds on the empty text, which
  // leaves "/Quorvel4/Krelto/" at the file system root.
  SetEnvironmentText("HOME", "");
  EXPECT_EQ(DocumentsFolder(), "");
  EXPECT_EQ(DataFolder("Krelto"), "/Quorvel4/Krelto/");
  // "$HOME" cannot be expanded without a home, so such a value is no answer either.
  SetEnvironmentText("XDG_DOCUMENTS_DIR", "$HOME/Docs");
  EXPECT_EQ(DocumentsFolder(), "");
}

// Every plugin instance reads user-dirs.dirs while the host creates it, so whatever stands there
// must neither stall the creation nor be half-read.
TEST_F(DataFolders, UserDirsCountOnlyAsASmallRegularFile) {
  // 64 KiB is the largest user-dirs file still read; one byte more makes the whole file count as
  // absent, although its valid line comes last.
  constexpr size_t kLimit = 64 * 1024;
  const std::string userDirs = Home + "/.config/user-dirs.dirs";
  const std::string line = "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  // A comment that brings the file to Size bytes, followed by the line.
  const auto padded = [&](size_t Size) {
    // The comment line takes one "#", Size - line.size() - 2 dashes and one line break. With the
    // 33-byte line, padded(65536) is 1 + 65501 + 1 + 33 = 65536 bytes.
    return "#" + std::string(Size - line.size() - 2, '-') + "\n" + line;
  };
  enum class TEntry { File, Folder, Pipe };
  struct Case {
    const char* Name;
    TEntry Entry;
    std::string Content;
    const char* Expected; // below Home
  };
  const Case cases[] = {
      {"regular file", TEntry::File, line, "/Papers"},
      {"at the size limit", TEntry::File, padded(kLimit), "/Papers"},
      {"one byte over the limit", TEntry::File, padded(kLimit + 1), "/Documents"},
      {"folder", TEntry::Folder, "", "/Documents"},
      {"named pipe", TEntry::Pipe, "", "/Documents"},
  };
  for (const Case& c : cases) {
    // remove_all rather than remove, because the previous case may have left a folder at this
    // path.
    fs::remove_all(userDirs);
    std::string documents;
    if (c.Entry == TEntry::Pipe) {
      test::TNamedPipe pipe(userDirs);
      // The pipe offers a valid line naming FromPipe while DocumentsFolder runs; the expected
      // "/Documents" shows that a pipe counts as no file.
      documents = pipe.RunBeside("XDG_DOCUMENTS_DIR=\"$HOME/FromPipe\"\n", DocumentsFolder);
    } else {
      if (c.Entry == TEntry::Folder)
        fs::create_directories(userDirs);
      else
        Write(userDirs, c.Content);
      documents = DocumentsFolder();
    }
    EXPECT_EQ(documents, Home + c.Expected) << c.Name;
  }
}

// Both the user-dirs file and the plugin's Settings.ini are named pipes with text on offer while a
// plugin is created. The default data folder and kDefaultStyle show that neither pipe was read.
TEST_F(DataFolders, PluginCreationNeverWaitsOnANamedPipe) {
  test::TNamedPipe userDirs(Home + "/.config/user-dirs.dirs");
  test::TNamedPipe settings(Home + "/Documents/Quorvel4/Krelto/Settings.ini");
  struct TCreated {
    std::string DataFolder;
    int32_t Style;
  };
  const auto create = [] {
    testhost::TTestPlugin plugin(&CreatePluginEffect);
    // If the effect does not lead to a TVSTPluginBase, an empty TCreated comes back and both
    // expectations fail, rather than a null pointer being followed.
    auto* vst = dynamic_cast<TVSTPluginBase*>(TVSTModule::FromEffect(plugin.Effect()));
    const TKreltoCore* module = vst ? &vst->Core() : nullptr;
    return module ? TCreated{module->DataFolder, module->Style} : TCreated{};
  };
  // The RunBeside calls nest, so both pipes offer their text for the whole of the creation.
  const TCreated created = userDirs.RunBeside("XDG_DOCUMENTS_DIR=\"$HOME/FromPipe\"\n", [&] {
    return settings.RunBeside("[Config]\nStyle=3\n", create);
  });
  EXPECT_EQ(created.DataFolder, Home + "/Documents/Quorvel4/Krelto/");
  EXPECT_EQ(created.Style, kDefaultStyle);
}

} // namespace
} // namespace krelto
