/*
 * Tests the built-in QvlImages: that dial strips hold stacked frames, where their pointer lands,
 * the two switch frames, the menu glyph, the background tile, and that an unknown name throws. The
 * dial test reaches images through a TQvlImageList by resource name; the other tests load them
 * directly with LoadQvlImage.
 */
#include "controls/QvlImages.h"

#include <gtest/gtest.h>

#include <set>

namespace krelto {
namespace {

// Channel mean scaled by alpha; the mean is divided first, so white at alpha 128 gives 255 * 128 /
// 255 = 128.
int Brightness(TColor c) {
  return (c.R + c.G + c.B) / 3 * c.A / 255;
}

TEST(QvlImages, DialStripsHoldOneDistinctFramePerPercent) {
  for (const char* name : {kImageDial100, kImageDial100Center}) {
    TQvlImageList list;
    const TQvlImageStrip& strip = *list.Get(list.AddResource(name));
    EXPECT_EQ(strip.Image->Width(), 42);
    // 4242 rows are 101 frames of 42 by 42 stacked vertically, one per percent from 0 to 100.
    EXPECT_EQ(strip.Image->Height(), 4242);
    EXPECT_EQ(strip.FrameCount(), 101);
    std::set<std::vector<uint32_t>> frames;
    for (int f = 0; f < strip.FrameCount(); ++f) {
      // Each frame's pixels are contiguous, so frame f starts f * 42 * 42 pixels into the data.
      const uint32_t* first = strip.Image->Data() + size_t(f) * 42 * 42;
      frames.insert(std::vector<uint32_t>(first, first + 42 * 42));
    }
    // The set drops equal frames, so a size of 101 means no two frames match.
    EXPECT_EQ(frames.size(), 101u) << name;
  }
}

TEST(QvlImages, PointerShowsThePosition) {
  // A point on the pointer's path straight above the centre, and at seven-thirty (the start).
  const auto pointerAt = [](const char* name, int frame, int x, int y) {
    // A pixel brighter than 180 counts as pointer; frame rows start at frame * kDialFrameSize.
    return Brightness(LoadQvlImage(name)->Pixel(x, frame * kDialFrameSize + y)) > 180;
  };
  EXPECT_TRUE(pointerAt(kImageDial100Center, 50, 21, 13)) << "zero at the top";
  EXPECT_FALSE(pointerAt(kImageDial100Center, 0, 21, 13));
  EXPECT_TRUE(pointerAt(kImageDial100, 50, 21, 13));
  // The plain dial's pointer is at (15, 27) in frame 0 and has left it by frame 100.
  EXPECT_TRUE(pointerAt(kImageDial100, 0, 15, 27));
  EXPECT_FALSE(pointerAt(kImageDial100, 100, 15, 27));
}

TEST(QvlImages, SwitchFramesMenuGlyphAndBackgroundTile) {
  for (const char* name : {kImageSwitchDark, kImageSwitchBright}) {
    const auto image = LoadQvlImage(name);
    EXPECT_EQ(image->Width(), 24);
    EXPECT_EQ(image->Height(), 48);
    // The knob sits left when off (upper frame) and right when on.
    EXPECT_GT(image->Pixel(8, 12).A, 0);
    EXPECT_NE(image->Pixel(8, 12), image->Pixel(8, 36)) << name;
  }
  const auto menu = LoadQvlImage(kImageMenu16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool bar =
          x >= 2 && x <= 13 && (y == 3 || y == 4 || y == 7 || y == 8 || y == 11 || y == 12);
      // Three bars of two rows each, from x 2 to 13; every other pixel is kMenuTransparentColor.
      EXPECT_EQ(menu->Pixel(x, y), bar ? kBlack : kMenuTransparentColor) << x << "," << y;
    }
  const auto tile = LoadQvlImage(kImageEditorBackground);
  ASSERT_EQ(tile->Width(), 16);
  ASSERT_EQ(tile->Height(), 16);
  int lo = 255, hi = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const TColor c = tile->Pixel(x, y);
      ASSERT_EQ(c.A, 255);
      ASSERT_TRUE(c.R == c.G && c.G == c.B);
      lo = std::min<int>(lo, c.R);
      hi = std::max<int>(hi, c.R);
    }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 52);
  // An unknown image name throws std::runtime_error.
  EXPECT_THROW(LoadQvlImage("Dial50"), std::runtime_error);
}

} // namespace
} // namespace krelto
