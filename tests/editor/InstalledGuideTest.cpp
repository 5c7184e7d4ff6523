// After `cmake --install`, the installed plugin finds the user guide installed beside it: its main
// menu offers "Open User Guide" (two rows taller: the item and its separator), and does not once
// the guide is gone. The real library, loaded by its entry point from the install folder, in a
// host's window on a private X server, with an empty data folder.
#include "host/TestHost.h"
#include "support/EditorTestUtil.h"
#include "ui/Image.h"

#include <gtest/gtest.h>

#include "support/HostWindowFixture.h" // after gtest: Xlib defines macros gtest uses as names

#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace krelto {
namespace {

using namespace testhost;
namespace fs = std::filesystem;

constexpr int kMenuButtonX = 19; // the menu button's centre in the editor window
constexpr int kMenuButtonY = 21;
constexpr int kMenuColumns = 200; // the main menu opens below the button, within these columns
constexpr int kSettleRounds = 200;

bool SameImage(const TImage& a, const TImage& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (!(a.Pixel(x, y) == b.Pixel(x, y)))
        return false;
  return true;
}

class InstalledGuide : public test::THostWindowTest {
 protected:
  void SetUp() override {
    test::THostWindowTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "krelto-installed-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Scratch = pattern;
    const char* dataRoot = std::getenv(kDataRootVariable);
    FDataRoot = dataRoot ? dataRoot : "";
    ::setenv(kDataRootVariable, (Scratch / "documents").c_str(), 1);
  }
  void TearDown() override {
    ::setenv(kDataRootVariable, FDataRoot.c_str(), 1);
    std::error_code ignored;
    fs::remove_all(Scratch, ignored);
    test::THostWindowTest::TearDown();
  }

  TImage Shot(int width, int height) {
    XSync(Host, False);
    XImage* shot = XGetImage(Host, Parent, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                             ZPixmap);
    TImage image(width, height);
    if (!shot)
      return image;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image.SetPixel(x, y, RgbHex(static_cast<uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF)));
    XDestroyImage(shot);
    return image;
  }

  // Idles the editor until what it shows stops changing.
  TImage Settled(TTestPlugin& plugin, int width, int height) {
    TImage last = Shot(width, height);
    for (int round = 0; round < kSettleRounds; ++round) {
      Idle(plugin, 2);
      TImage now = Shot(width, height);
      if (SameImage(now, last))
        return now;
      last = std::move(now);
    }
    ADD_FAILURE() << "the editor never stopped repainting";
    return last;
  }

  // The lowest row in which the open main menu changes the window, or -1.
  int MenuBottom(TPluginLibrary& library) {
    TTestPlugin plugin(library);
    EXPECT_EQ(plugin.Dispatch(vst::effEditOpen, 0, 0, ParentHandle()), 1);
    vst::ERect* rect = nullptr;
    plugin.Dispatch(vst::effEditGetRect, 0, 0, &rect);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    const TImage closed = Settled(plugin, width, height);
    ClickAt(plugin, kMenuButtonX, kMenuButtonY);
    const TImage open = Settled(plugin, width, height);
    plugin.Dispatch(vst::effEditClose);
    int bottom = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < kMenuColumns; ++x)
        if (!(closed.Pixel(x, y) == open.Pixel(x, y)))
          bottom = y;
    return bottom;
  }

  fs::path Scratch;

 private:
  std::string FDataRoot;
};

TEST_F(InstalledGuide, TheInstalledPluginOffersTheGuideInstalledBesideIt) {
  // DESTDIR keeps even a per-user (absolute) plugin folder inside the scratch folder.
  ::setenv("DESTDIR", (Scratch / "root").c_str(), 1);
  const std::string install = std::string("'") + KRELTO_CMAKE_COMMAND + "' --install '" +
                              KRELTO_BUILD_DIR + "' --prefix /usr/local > /dev/null";
  const int status = std::system(install.c_str());
  ::unsetenv("DESTDIR");
  ASSERT_EQ(status, 0) << install;
  const fs::path vstDir = Scratch / "root" /
                          (fs::path(KRELTO_VST_DIR).is_absolute()
                               ? fs::path(KRELTO_VST_DIR).relative_path()
                               : fs::path("usr/local") / KRELTO_VST_DIR);
  const fs::path guide = vstDir / "Krelto User Guide.pdf";
  ASSERT_TRUE(fs::exists(vstDir / "Krelto.so"));
  ASSERT_TRUE(fs::exists(guide)) << "the guide is installed beside the plugin";

  TPluginLibrary library((vstDir / "Krelto.so").string());
  const int withGuide = MenuBottom(library);
  fs::remove(guide);
  const int withoutGuide = MenuBottom(library);
  ASSERT_GT(withoutGuide, 0) << "the menu opened";
  EXPECT_EQ(withGuide - withoutGuide, test::kMenuRowHeight + test::kMenuSeparatorHeight)
      << "\"Open User Guide\" and its separator are offered only beside an installed guide";
}

} // namespace
} // namespace krelto
