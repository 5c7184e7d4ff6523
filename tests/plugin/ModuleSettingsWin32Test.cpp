// Settings an older Windows build kept in the registry move into the settings file at the first
// start, and the registry key goes.
#include "core/QvlRegistry.h"
#include "support/SettingsFixture.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace krelto;
using namespace krelto::test;

namespace {

// The maker key is the parent of the product key, and Config below the product key holds the
// values.
const wchar_t kMakerKey[] = L"Software\\Quorvel4";
const wchar_t kProductKey[] = L"Software\\Quorvel4\\Krelto";
const wchar_t kConfigKey[] = L"Software\\Quorvel4\\Krelto\\Config";

// Any failure to open the key for reading counts as the key being absent. The handle is closed
// only when the open succeeded.
bool KeyExists(const wchar_t* key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return false;
  RegCloseKey(handle);
  return true;
}

// An ASSERT inside a void helper leaves only this helper on failure, so the calling test keeps
// running.
void CreateKey(const wchar_t* key) {
  HKEY handle = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr),
      ERROR_SUCCESS);
  RegCloseKey(handle);
}

void SetNumber(const wchar_t* key, const wchar_t* name, int32_t value) {
  // A negative value such as -1 keeps its bit pattern through the DWORD cast.
  const auto data = static_cast<DWORD>(value);
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &data, sizeof data),
            ERROR_SUCCESS);
}

void SetText(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
  // The size counts the terminating null in bytes: L"-5" takes 3 wide characters, which is 6
  // bytes.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text.c_str(),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

class LegacySettings : public TModuleSettingsTest {
 protected:
  void SetUp() override {
    TModuleSettingsTest::SetUp();
    // The whole maker tree is cleared first, so keys left by an earlier run do not count. A
    // sibling product key is then created so that tests can check it survives.
    RegDeleteTreeW(HKEY_CURRENT_USER, kMakerKey);
    // Another product of the maker: it keeps its key.
    CreateKey(L"Software\\Quorvel4\\Other");
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kMakerKey);
    TModuleSettingsTest::TearDown();
  }
  std::string SettingsFile() const { return PathToUtf8(FRoot / "Quorvel4/Krelto/Settings.ini"); }
  // Every line, the last one included, ends with kIniNewFileLineBreak.
  static std::string Lines(std::initializer_list<std::string_view> texts) {
    std::string result;
    for (std::string_view text : texts)
      (result += text) += kIniNewFileLineBreak;
    return result;
  }
};

// The registry values move into the file and the product key is deleted. The maker key and its
// sibling stay. A later start reads only the file, so the values saved there (3, 0) win.
TEST_F(LegacySettings, MovedIntoTheFileOnceThenTheKeyIsGone) {
  SetNumber(kConfigKey, L"Style", 2);
  SetNumber(kConfigKey, L"LowestOctave", -1);
  {
    TPluginFixture first;
    EXPECT_EQ(first.Core->Style, 2);
    EXPECT_EQ(first.Core->LowestOctave, -1);
    EXPECT_EQ(GetMidiLowestOctave(), -1);
  }
  EXPECT_EQ(Read(SettingsFile()), Lines({"[Config]", "Style=2", "LowestOctave=-1"}));
  EXPECT_FALSE(KeyExists(kProductKey));
  EXPECT_TRUE(KeyExists(kMakerKey));
  EXPECT_TRUE(KeyExists(L"Software\\Quorvel4\\Other"));

  // From now on the file decides.
  SaveSettingsFile(SettingsFile(), TSettings{3, 0});
  TPluginFixture next;
  EXPECT_EQ(next.Core->Style, 3);
  EXPECT_EQ(next.Core->LowestOctave, 0);
}

// The text values "7" and "-5" are copied into the file as they stood, while the fields use 4 and
// -2. The file saved beforehand is overwritten.
TEST_F(LegacySettings, ValuesAreWrittenAsTheyStoodAndClampedForUse) {
  // Text values, as some versions wrote them; the file they move to says what was there.
  SetText(kConfigKey, L"Style", L"7");
  SetText(kConfigKey, L"LowestOctave", L"-5");
  SaveSettingsFile(SettingsFile(), TSettings{1, -2}); // not read in the moving start
  TPluginFixture f;
  EXPECT_EQ(f.Core->Style, 4);
  EXPECT_EQ(f.Core->LowestOctave, -2);
  EXPECT_EQ(Read(SettingsFile()), Lines({"[Config]", "Style=7", "LowestOctave=-5"}));
  EXPECT_FALSE(KeyExists(kProductKey));
}

TEST_F(LegacySettings, MissingValuesTakeTheDefaults) {
  // Only Style is in the registry, so LowestOctave takes -2, and that value is written to the file
  // too.
  SetNumber(kConfigKey, L"Style", 1);
  TPluginFixture f;
  EXPECT_EQ(f.Core->Style, 1);
  EXPECT_EQ(f.Core->LowestOctave, -2);
  EXPECT_EQ(Read(SettingsFile()), Lines({"[Config]", "Style=1", "LowestOctave=-2"}));
}

TEST_F(LegacySettings, KeyWithoutConfigGivesZeroesOnceAndWritesNothing) {
  // A product key with no Config subkey gives this start zeroes for both fields, leaves the
  // existing file untouched and deletes the key. The next start then reads 3 and -1 from the file.
  CreateKey(kProductKey);
  SaveSettingsFile(SettingsFile(), TSettings{3, -1});
  const std::string before = Read(SettingsFile());
  {
    TPluginFixture first;
    EXPECT_EQ(first.Core->Style, 0);
    EXPECT_EQ(first.Core->LowestOctave, 0);
  }
  EXPECT_EQ(Read(SettingsFile()), before);
  EXPECT_FALSE(KeyExists(kProductKey));
  TPluginFixture next;
  EXPECT_EQ(next.Core->Style, 3);
  EXPECT_EQ(next.Core->LowestOctave, -1);
}

// Deleting the key before its values are safe in the file would lose them.
TEST_F(LegacySettings, KeyStaysWhileTheFileCannotBeWritten) {
  SetNumber(kConfigKey, L"Style", 2);
  SetNumber(kConfigKey, L"LowestOctave", -1);
  // A plain file where the folder belongs stops the settings file from being written. This start
  // still uses the registry values and reports one save error.
  std::ofstream(FRoot / "Quorvel4", std::ios::binary) << "a file where the folder belongs";
  {
    TPluginFixture blocked;
    EXPECT_EQ(blocked.Core->Style, 2);
    const std::vector<std::string> reports = blocked.TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Save Settings: Error saving settings.", 0), 0u) << reports[0];
  }
  EXPECT_TRUE(KeyExists(kProductKey));

  // With the blocking file removed, the next start completes the move and deletes the key.
  std::filesystem::remove(FRoot / "Quorvel4");
  TPluginFixture later;
  EXPECT_EQ(later.Core->LowestOctave, -1);
  EXPECT_FALSE(KeyExists(kProductKey));
  EXPECT_EQ(Read(SettingsFile()), Lines({"[Config]", "Style=2", "LowestOctave=-1"}));
}

TEST_F(LegacySettings, NoKeyReadsTheFileAndCreatesNoKey) {
  // With no product key, the values come from the file, and reading them creates no key.
  SaveSettingsFile(SettingsFile(), TSettings{2, 0});
  TPluginFixture f;
  EXPECT_EQ(f.Core->Style, 2);
  EXPECT_FALSE(KeyExists(kProductKey));
}

} // namespace
