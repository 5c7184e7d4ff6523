// The module's two user settings: read once at creation, saved at once when changed.
#include "Units/QvlSkins.h"
#include "model/QvlMidi.h"
#include "support/SettingsFixture.h"

#include <fstream>

using namespace krelto;
using namespace krelto::test;

namespace {

using ModuleSettings = TModuleSettingsTest;

// The probe shows the defaults while no file exists. The file then holds Style 7, which comes out
// as 4, and LowestOctave -5, which comes out as -2. The byte-for-byte comparison shows the clamped
// values are never written back.
TEST_F(ModuleSettings, OutOfRangeValuesAreClampedWithoutRewriting) {
  TPluginFixture probe;
  const std::string file = probe.Core->SettingsFileName;
  EXPECT_EQ(file, (FRoot / "Quorvel4" / "Krelto" / "Settings.ini").string());
  EXPECT_FALSE(std::filesystem::exists(file)) << "reading creates nothing";
  EXPECT_EQ(probe.Core->Style, 0);
  EXPECT_EQ(probe.Core->LowestOctave, -2);

  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  const std::string text = "[Config]\r\nStyle=7\r\nLowestOctave=-5\r\n";
  std::ofstream(file, std::ios::binary) << text;
  TPluginFixture f;
  EXPECT_EQ(f.Core->Style, 4);
  EXPECT_EQ(f.Core->LowestOctave, -2);
  EXPECT_EQ(GetMidiLowestOctave(), -2);
  EXPECT_EQ(Read(file), text);
}

TEST_F(ModuleSettings, ChangesAreSavedAtOnceAndSharedNoteNamesFollow) {
  TPluginFixture f, other;
  // SetLowestOctave also sets the value that GetMidiLowestOctave returns, so note 60 is named C4
  // at -1. The other instance's field stays at -2.
  f.Core->SetStyle(3);
  f.Core->SetLowestOctave(-1);
  EXPECT_EQ(GetMidiLowestOctave(), -1);
  EXPECT_EQ(NoteText(60), "C4");
  EXPECT_EQ(other.Core->LowestOctave, -2) << "the other instance keeps its own field";
  const std::string saved = Read(f.Core->SettingsFileName);
  EXPECT_NE(saved.find("Style=3"), std::string::npos);
  EXPECT_NE(saved.find("LowestOctave=-1"), std::string::npos);
  // Style is written before LowestOctave in the saved text.
  EXPECT_LT(saved.find("Style"), saved.find("LowestOctave"));
  TPluginFixture later;
  EXPECT_EQ(later.Core->Style, 3);
  EXPECT_EQ(later.Core->LowestOctave, -1);

  // Setting what is already set writes nothing.
  std::filesystem::remove(f.Core->SettingsFileName);
  f.Core->SetStyle(3);
  EXPECT_FALSE(std::filesystem::exists(f.Core->SettingsFileName));
}

// Each of the five Style values selects its skin once ApplySkin has run, as read back through
// SelectedStyle.
TEST_F(ModuleSettings, SkinNamesFollowTheStyle) {
  TPluginFixture f;
  for (auto [style, name] : {std::pair{0, "Carbon"},
                             {1, "Amakrits"},
                             {2, "Light"},
                             {3, "Luna"},
                             {4, "Smokey Quartz Kamri"}}) {
    f.Core->Style = style;
    f.Core->ApplySkin();
    EXPECT_EQ(SkinName(SelectedStyle()).StyleName, name);
  }
}

} // namespace
