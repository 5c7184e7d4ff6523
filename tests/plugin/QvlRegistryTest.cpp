// Settings file, data folders and skins. Every test works below a fresh temporary folder, with
// HOME and the XDG variables pointed into it, so the user's real files are never read or written.
#include "plugin/QvlRegistry.h"
#include "NamedPipe.h"
#include "Units/QvlFiles.h"
#include "host/TestHost.h"
#include "plugin/Plugin.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace krelto {
namespace {

namespace fs = std::filesystem;

// These four variables decide where documents, data and user-dirs.dirs are looked up; SetUp saves
// and unsets each one, and TearDown puts each one back.
constexpr std::array<const char*, 4> kFolderVariables = {"KRELTO_DATA_ROOT", "HOME",
                                                         "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"};

// Gives every test a fresh folder made by mkdtemp as Root, with Root + "/home" as HOME and the
// other three variables unset.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < kFolderVariables.size(); ++i) {
      const char* value = std::getenv(kFolderVariables[i]);
      // nullopt records an unset variable, so TearDown unsets it again rather than setting it to
      // empty text.
      FSaved[i] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(kFolderVariables[i]);
    }
    std::string pattern = PathToUtf8(fs::temp_directory_path() / "krelto-registry-XXXXXX");
    // mkdtemp replaces the XXXXXX in place, so pattern holds the created folder's name afterwards;
    // if it fails, the test stops before HOME is pointed anywhere.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Root = pattern;
    Home = Root + "/home";
    fs::create_directories(Home);
    setenv("HOME", Home.c_str(), 1);
  }
  void TearDown() override {
    for (size_t i = 0; i < kFolderVariables.size(); ++i) {
      if (FSaved[i])
        setenv(kFolderVariables[i], FSaved[i]->c_str(), 1);
      else
        unsetenv(kFolderVariables[i]);
    }
    std::error_code ec;
    // Owner rights are added back first, because a test may leave a folder read-only and
    // remove_all could then not delete what it holds. The error_code overloads keep TearDown from
    // throwing.
    fs::permissions(Root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Root, ec);
  }

  void Write(const std::string& Path, const std::string& Content) const {
    // Parent folders are created, so a test can write a file at any depth in one call.
    fs::create_directories(fs::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Content;
  }
  static std::string Read(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // Files the folder holds besides Settings.ini: leftovers of an interrupted write would show here.
  size_t EntryCount(const std::string& Folder) const {
    // Counts the direct entries only, without descending into subfolders.
    return static_cast<size_t>(std::distance(fs::directory_iterator(Folder), {}));
  }

  std::string Root;
  std::string Home;

 private:
  // One slot for each entry of kFolderVariables, in the same order.
  std::array<std::optional<std::string>, kFolderVariables.size()> FSaved;
};

// ---- Reading settings -------------------------------------------------------------------------

constexpr char kBinary[] = "\0\xFF[[=]\n=\n\x01Style=\x80";

TEST_F(RegistryTest, ReadsClampsAndFallsBackPerKey) {
  struct Case {
    const char* Name;
    std::string Content;
    int32_t Style;
    int32_t LowestOctave;
  };
  // Style is clamped into 0..4 and LowestOctave into -2..0. A value that does not parse as a
  // decimal or 0x integer, an empty one, or one beyond 32 bits leaves only its own key at 0 or -2;
  // 0xFFFFFFFF wraps to -1. Only the first [Config] section and the first of duplicate keys count.
  // Names ignore case and surrounding blanks, and comment lines are skipped.
  const Case cases[] = {
      {"out of range", "[Config]\nStyle=7\nLowestOctave=-5\n", 4, -2},
      {"below range", "[Config]\nStyle=-1\nLowestOctave=3\n", 0, 0},
      {"in range", "[Config]\nStyle=2\nLowestOctave=-1\n", 2, -1},
      {"hexadecimal", "[Config]\nStyle=0x3\nLowestOctave=0xFFFFFFFF\n", 3, -1},
      {"dollar is not hex here", "[Config]\nStyle=$3\nLowestOctave=-1\n", 0, -1},
      {"garbage values", "[Config]\nStyle=three\nLowestOctave=-1.0\n", 0, -2},
      {"empty and overflowing", "[Config]\nStyle=\nLowestOctave=99999999999\n", 0, -2},
      {"missing section", "[Other]\nStyle=3\nLowestOctave=-1\n", 0, -2},
      {"missing key", "[Config]\nLowestOctave=-1\n", 0, -1},
      {"key in a later section", "[Config]\n[Other]\nStyle=3\n", 0, -2},
      {"names without case, blanks", "[ config ]\n  style = 2 \nLOWESTOCTAVE=\t-1\n", 2, -1},
      {"first of duplicates", "[Config]\nStyle=1\nStyle=2\n[Config]\nLowestOctave=0\n", 1, -2},
      {"comments are no keys", "[Config]\n;Style=3\n#LowestOctave=0\n", 0, -2},
      {"CRLF and byte order mark", "\xEF\xBB\xBF[Config]\r\nStyle=1\r\nLowestOctave=0\r\n", 1, 0},
      {"no final line break", "[Config]\nStyle=3", 3, -2},
      {"binary garbage", std::string(kBinary, sizeof kBinary - 1), 0, -2},
  };
  // The binary case is built with its length, sizeof kBinary - 1, so its leading NUL byte and
  // everything after it stay in the content.
  for (const Case& c : cases) {
    const std::string file = Root + "/Settings.ini";
    Write(file, c.Content);
    const TSettings settings = LoadSettingsFile(file);
    EXPECT_EQ(settings.Style, c.Style) << c.Name;
    EXPECT_EQ(settings.LowestOctave, c.LowestOctave) << c.Name;
  }
}

TEST_F(RegistryTest, ReadingNeverWrites) {
  const std::string file = Root + "/Settings.ini";
  const std::string content = "[Config]\r\nStyle=7\r\nLowestOctave=-5\r\n";
  Write(file, content);
  // Moving the modification time a day back makes any rewrite visible, even one that writes the
  // same bytes.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(file, past);

  const TSettings settings = LoadSettingsFile(file);
  // The values are clamped to 4 and -2 in memory only; the file keeps its CRLF text and its time.
  EXPECT_EQ(settings.Style, 4);
  EXPECT_EQ(settings.LowestOctave, -2);
  EXPECT_EQ(Read(file), content);
  EXPECT_EQ(fs::last_write_time(file), past);
  // Two entries mean no copy or temporary file was left beside Settings.ini.
  EXPECT_EQ(EntryCount(Root), 2u); // the file and the home folder

  const std::string missing = Root + "/Quorvel4/Krelto/Settings.ini";
  const TSettings defaults = LoadSettingsFile(missing);
  EXPECT_EQ(defaults.Style, kDefaultStyle);
  EXPECT_EQ(defaults.LowestOctave, kDefaultLowestOctave);
  // A missing file yields the defaults without creating any of its folders.
  EXPECT_FALSE(fs::exists(Root + "/Quorvel4"));
}

TEST_F(RegistryTest, OnlyASmallRegularFileIsReadAsSettings) {
  const std::string file = Root + "/Settings.ini";
  const std::string style3 = "[Config]\nStyle=3\n";
  enum class TEntry { File, Folder, Pipe };
  struct Case {
    const char* Name;
    TEntry Entry;
    std::string Content;
    int32_t Style;
  };
  const Case cases[] = {
      {"regular file", TEntry::File, style3, 3},
      {"larger than any settings file", TEntry::File,
       style3 + ";" + std::string(kMaxIniFileSize, '-') + "\n", kDefaultStyle},
      {"folder", TEntry::Folder, "", kDefaultStyle},
      {"named pipe", TEntry::Pipe, "", kDefaultStyle},
  };
  for (const Case& c : cases) {
    fs::remove_all(file);
    TSettings settings;
    if (c.Entry == TEntry::Pipe) {
      testing::TNamedPipe pipe(file);
      // Style=3 is on offer through the pipe while the load runs; the defaults expected show that
      // a pipe counts as no settings file.
      settings = pipe.RunBeside(style3, [&] { return LoadSettingsFile(file); });
    } else {
      if (c.Entry == TEntry::Folder)
        fs::create_directories(file);
      else
        Write(file, c.Content);
      settings = LoadSettingsFile(file);
    }
    EXPECT_EQ(settings.Style, c.Style) << c.Name;
    EXPECT_EQ(settings.LowestOctave, kDefaultLowestOctave) << c.Name;
  }
}

// ---- Writing settings -------------------------------------------------------------------------

TEST_F(RegistryTest, SaveCreatesTheFoldersAndWritesStyleFirst) {
  const std::string file = Root + "/docs/Quorvel4/Krelto/Settings.ini";
  // No folder below Root + "/docs" exists yet, and saving creates them. A new file holds one
  // [Config] section, with Style before LowestOctave and LF line breaks.
  SaveSettingsFile(file, TSettings{2, -1});
  EXPECT_EQ(Read(file), "[Config]\nStyle=2\nLowestOctave=-1\n");
  const TSettings back = LoadSettingsFile(file);
  EXPECT_EQ(back.Style, 2);
  EXPECT_EQ(back.LowestOctave, -1);

  // Values go out as they are; only reading clamps.
  SaveSettingsFile(file, TSettings{7, -5});
  EXPECT_EQ(Read(file), "[Config]\nStyle=7\nLowestOctave=-5\n");
  // One entry means the second save left no temporary file beside Settings.ini.
  EXPECT_EQ(EntryCount(Root + "/docs/Quorvel4/Krelto"), 1u);
}

TEST_F(RegistryTest, SaveKeepsEverythingElseInPlace) {
  const std::string file = Root + "/Settings.ini";
  Write(file, "; written by hand\n"
              "[Other]\n"
              "A=1\n"
              "\n"
              "[config]\n"
              "lowestoctave = 0\n"
              "Extra=x\n"
              "\n"
              "[Tail]\n"
              "B=2\n");
  // The existing "[config]" section is found regardless of case. Its lowestoctave line is
  // rewritten in place, keeping the key's spelling but not its blanks. The missing Style is
  // appended after the section's last key, before the blank line that precedes [Tail].
  SaveSettingsFile(file, TSettings{3, -2});
  EXPECT_EQ(Read(file), "; written by hand\n"
                        "[Other]\n"
                        "A=1\n"
                        "\n"
                        "[config]\n"
                        "lowestoctave=-2\n"
                        "Extra=x\n"
                        "Style=3\n"
                        "\n"
                        "[Tail]\n"
                        "B=2\n");

  // A file without the section gets it at the end, set off by a blank line; CRLF files stay CRLF
  // and keep their byte order mark.
  Write(file, "\xEF\xBB\xBF[Other]\r\nA=1\r\n");
  // The line breaks are taken from the file, so the appended blank line and section use CRLF, and
  // the byte order mark stays first.
  SaveSettingsFile(file, TSettings{1, 0});
  EXPECT_EQ(Read(file),
            "\xEF\xBB\xBF[Other]\r\nA=1\r\n\r\n[Config]\r\nStyle=1\r\nLowestOctave=0\r\n");
}

TEST_F(RegistryTest, IniFileRejectsWhatWouldNotReadBack) {
  // Five writes are refused: a section with "]", a key with "=", an empty key, a key starting with
  // ";", and a value with a line break. None of them would read back as written.
  TQvlIniFile ini(Root + "/x.ini");
  EXPECT_THROW(ini.WriteString("Con]fig", "Key", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("Config", "Ke=y", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("Config", "", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("Config", ";Key", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("Config", "Key", "two\nlines"), std::invalid_argument);
  // Blanks around the value are dropped on reading back, and the key is found under a different
  // case.
  ini.WriteString("Config", "Key", " a=b ");
  EXPECT_EQ(ini.ReadString("Config", "key", "none"), "a=b");
  EXPECT_EQ(ini.ReadString("Config", "Other", "none"), "none");
  // WriteString by itself creates no file on disk.
  EXPECT_FALSE(fs::exists(Root + "/x.ini"));
}

TEST_F(RegistryTest, WriteFailuresNameTheFileAndLeaveNoTrace) {
  // A file where a folder of the path should be: no user can create the folder.
  Write(Root + "/blocked", "x");
  try {
    // Root + "/blocked" is a file, so the folder Root + "/blocked/Krelto" cannot be made, and the
    // message has to name that folder.
    SaveSettingsFile(Root + "/blocked/Krelto/Settings.ini", TSettings{});
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(Root + "/blocked/Krelto"), std::string::npos) << e.what();
  }

  // A folder where the file should be: the rename cannot replace it.
  const std::string asFolder = Root + "/folder/Settings.ini";
  fs::create_directories(asFolder);
  try {
    SaveSettingsFile(asFolder, TSettings{});
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(asFolder), std::string::npos) << e.what();
  }
  // The only entry left is the folder named Settings.ini itself, so the failed save left no
  // temporary file behind.
  EXPECT_EQ(EntryCount(Root + "/folder"), 1u);
}

TEST_F(RegistryTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
  // Under root the save would succeed, so the failure could not be checked.
  if (geteuid() == 0)
    GTEST_SKIP() << "permissions do not stop root";
  const std::string folder = Root + "/readonly";
  const std::string file = folder + "/Settings.ini";
  Write(file, "[Config]\nStyle=1\n");
  // With read and search rights only, nothing can be created or renamed in the folder, while
  // Settings.ini stays readable.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  try {
    SaveSettingsFile(file, TSettings{3, 0});
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  // Write rights come back before reading, so the checks and TearDown can reach the folder.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(Read(file), "[Config]\nStyle=1\n");
  EXPECT_EQ(EntryCount(folder), 1u);
}

// ---- Data folders -----------------------------------------------------------------------------

TEST_F(RegistryTest, DataRootDecidesEverything) {
  // KRELTO_DATA_ROOT wins over XDG_DOCUMENTS_DIR. DocumentsFolder drops its trailing slash;
  // DataFolder and PresetsFolder end in a slash, and SettingsFileName does not.
  setenv("KRELTO_DATA_ROOT", (Root + "/root/").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (Root + "/xdg").c_str(), 1);
  const std::string data = DataFolder("Krelto");
  EXPECT_EQ(DocumentsFolder(), Root + "/root");
  EXPECT_EQ(data, Root + "/root/Quorvel4/Krelto/");
  EXPECT_EQ(PresetsFolder(data), Root + "/root/Quorvel4/Krelto/Presets/");
  EXPECT_EQ(SettingsFileName(data), Root + "/root/Quorvel4/Krelto/Settings.ini");
}

// The table covers the same rules: the environment value wins unless it is relative or equals the
// home folder, then the last valid quoted XDG_DOCUMENTS_DIR line of user-dirs.dirs, and otherwise
// Home + "/Documents".
TEST_F(RegistryTest, DocumentsFolderFollowsTheXdgSettings) {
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
    // Each "@" becomes Home, so "@/Abs" names an absolute path inside the temporary home.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
      text.replace(at, 1, Home);
    return text;
  };
  const std::string userDirs = Home + "/.config/user-dirs.dirs";
  for (const Case& c : cases) {
    // Removing the file and unsetting the variable keeps each case apart from the one before it.
    fs::remove(userDirs);
    unsetenv("XDG_DOCUMENTS_DIR");
    if (c.Environment)
      setenv("XDG_DOCUMENTS_DIR", expand(c.Environment).c_str(), 1);
    if (c.UserDirs)
      Write(userDirs, expand(c.UserDirs));
    EXPECT_EQ(DocumentsFolder(), Home + c.Expected) << c.Name;
  }
}

TEST_F(RegistryTest, UserDirsComeFromXdgConfigHome) {
  Write(Home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Default\"\n");
  Write(Root + "/cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Moved\"\n");
  // An absolute XDG_CONFIG_HOME replaces ~/.config as the place of user-dirs.dirs.
  setenv("XDG_CONFIG_HOME", (Root + "/cfg").c_str(), 1);
  EXPECT_EQ(DocumentsFolder(), Home + "/Moved");
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  setenv("XDG_CONFIG_HOME", "cfg", 1);
  EXPECT_EQ(DocumentsFolder(), Home + "/Default");
}

TEST_F(RegistryTest, WithoutAnyHomeTheDataFolderHangsOffTheRoot) {
  // With HOME unset there is no documents folder, and the data folder is built on empty text.
  unsetenv("HOME");
  EXPECT_EQ(DocumentsFolder(), "");
  EXPECT_EQ(DataFolder("Krelto"), "/Quorvel4/Krelto/");
  // "$HOME" cannot be expanded without a home, so such a value is no answer either.
  setenv("XDG_DOCUMENTS_DIR", "$HOME/Docs", 1);
  EXPECT_EQ(DocumentsFolder(), "");
}

// Every plugin instance reads user-dirs.dirs while the host creates it, so whatever stands there
// must neither stall the creation nor be half-read.
TEST_F(RegistryTest, UserDirsCountOnlyAsASmallRegularFile) {
  constexpr size_t kLimit = 64 * 1024;
  const std::string userDirs = Home + "/.config/user-dirs.dirs";
  const std::string line = "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  // A comment that brings the file to Size bytes, followed by the line.
  const auto padded = [&](size_t Size) {
    // With the 33-byte line, padded(kLimit + 1) is 1 + 65502 + 1 + 33 = 65537 bytes, one over the
    // limit.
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
    // The previous case may have left a folder here, so remove_all is needed.
    fs::remove_all(userDirs);
    std::string documents;
    if (c.Entry == TEntry::Pipe) {
      testing::TNamedPipe pipe(userDirs);
      // A valid FromPipe line is on offer through the pipe, yet "/Documents" is expected.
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

TEST_F(RegistryTest, PluginCreationNeverWaitsOnANamedPipe) {
  testing::TNamedPipe userDirs(Home + "/.config/user-dirs.dirs");
  testing::TNamedPipe settings(Home + "/Documents/Quorvel4/Krelto/Settings.ini");
  struct TCreated {
    std::string DataFolder;
    int32_t Style;
  };
  const auto create = [] {
    testhost::TTestPlugin plugin(&CreatePluginEffect);
    // module is null if the effect does not lead to a TVSTPluginBase, and an empty TCreated then
    // fails both checks.
    const auto* module = dynamic_cast<TVSTPluginBase*>(TVSTModule::FromEffect(plugin.Effect()));
    return module ? TCreated{module->DataFolder, module->Style} : TCreated{};
  };
  // Both pipes offer their text during the whole creation; the defaults expected show that neither
  // was read.
  const TCreated created = userDirs.RunBeside("XDG_DOCUMENTS_DIR=\"$HOME/FromPipe\"\n", [&] {
    return settings.RunBeside("[Config]\nStyle=3\n", create);
  });
  EXPECT_EQ(created.DataFolder, Home + "/Documents/Quorvel4/Krelto/");
  EXPECT_EQ(created.Style, kDefaultStyle);
}

// ---- Skins ------------------------------------------------------------------------------------

TEST(Skins, StyleNamesAndCaptions) {
  struct Case {
    int32_t Style;
    const char* Name;
    const char* Caption;
  };
  // Styles 0 to 4 each have a name and a shorter caption; 5 and -1 fall back to the name and
  // caption of style 0.
  const Case cases[] = {
      {0, "Carbon", "Carbon"},
      {1, "Amakrits", "Dark"},
      {2, "Light", "Light"},
      {3, "Luna", "Luna"},
      {4, "Smokey Quartz Kamri", "Smokey"},
      {5, "Carbon", "Carbon"},
      {-1, "Carbon", "Carbon"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StyleName(c.Style), c.Name) << c.Style;
    EXPECT_EQ(StyleCaption(c.Style), c.Caption) << c.Style;
  }
}

TEST(Skins, SelectedStyleNameIsSharedByTheProcess) {
  // The name is held for the whole process, so the old value is put back for the tests that
  // follow.
  const std::string before = SelectedStyleName();
  SetSelectedStyleName(std::string(StyleName(4)));
  EXPECT_EQ(SelectedStyleName(), "Smokey Quartz Kamri");
  SetSelectedStyleName(before);
  EXPECT_EQ(SelectedStyleName(), before);
}

} // namespace
} // namespace krelto
