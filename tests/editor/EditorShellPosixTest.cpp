// The desktop's services as the editor starts them on POSIX desktops.
#include "editor/QvlShell.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

TEST(DesktopOpener, StartsAProgramAndReportsOneThatCannotRun) {
  EXPECT_TRUE(LaunchDetached({"true"}));
  EXPECT_FALSE(LaunchDetached({"krelto-no-such-program", "file with spaces; rm -rf x"}));
  EXPECT_FALSE(LaunchDetached({}));
}

} // namespace
} // namespace krelto
