// The INI file: what it refuses to write, and that nothing reaches the disk before UpdateFile.
#include "Units/QvlIniFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace krelto {
namespace {

class IniFile : public test::TTempHomeTest {};

TEST_F(IniFile, RejectsWhatWouldNotReadBack) {
  TQvlIniFile ini(Root + "/x.ini");
  EXPECT_THROW(ini.WriteString("Con]fig", "Key", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("Config", "Ke=y", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("Config", "", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("Config", ";Key", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("Config", "Key", "two\nlines"), std::invalid_argument);
  ini.WriteString("Config", "Key", " a=b ");
  EXPECT_EQ(ini.ReadString("Config", "key", "none"), "a=b");
  EXPECT_EQ(ini.ReadString("Config", "Other", "none"), "none");
  EXPECT_FALSE(std::filesystem::exists(Root + "/x.ini"));
}

} // namespace
} // namespace krelto
