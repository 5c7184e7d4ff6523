// The skin table and the skin selected for the process.
#include "plugin/QvlSkins.h"

#include <gtest/gtest.h>

#include <string>

namespace krelto {
namespace {

TEST(Skins, StyleNamesAndCaptions) {
  struct Case {
    int32_t Style;
    const char* Name;
    const char* Caption;
  };
  // Only 0 to 4 have their own entries; an index outside that range, above or below, gives the
  // Carbon entry of style 0.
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
  // The selected name lives for the whole process, so the test restores the previous one before it
  // ends.
  const std::string before = SelectedStyleName();
  SetSelectedStyleName(std::string(StyleName(4)));
  EXPECT_EQ(SelectedStyleName(), "Smokey Quartz Kamri");
  SetSelectedStyleName(before);
  EXPECT_EQ(SelectedStyleName(), before);
}

} // namespace
} // namespace krelto
