// The skin table and the skin selected for the process.
#include "Units/QvlSkins.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

TEST(Skins, StyleNamesAndCaptions) {
  struct Case {
    int32_t Style;
    const char* Name;
    const char* Caption;
  };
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
    EXPECT_EQ(SkinName(c.Style).StyleName, c.Name) << c.Style;
    EXPECT_EQ(SkinName(c.Style).Caption, c.Caption) << c.Style;
  }
}

TEST(Skins, SelectedStyleIsSharedByTheProcess) {
  const int32_t before = SelectedStyle();
  SelectStyle(4);
  EXPECT_EQ(SkinName(SelectedStyle()).StyleName, "Smokey Quartz Kamri");
  SelectStyle(7); // a Style value outside the table selects the default skin, as it names it
  EXPECT_EQ(SelectedStyle(), kDefaultStyle);
  SelectStyle(kPlainStyle);
  EXPECT_EQ(SelectedStyle(), kPlainStyle);
  SelectStyle(before);
  EXPECT_EQ(SelectedStyle(), before);
}

} // namespace
} // namespace krelto
