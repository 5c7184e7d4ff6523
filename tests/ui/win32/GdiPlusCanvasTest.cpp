// The Windows canvas's pixels: whole coordinates on pixel edges as in the Linux build, clips and
// translations kept for the direct writes, and characters the font lacks drawn from the
// fallback font rather than as boxes.
#include "ui/Canvas.h"
#include "ui/TextMetrics.h"

#include <gtest/gtest.h>

namespace krelto {
namespace {

const TColor kInk = Rgb(10, 200, 30);

// The pixels the painting changed, as a count.
int Changed(const TImage& image, TColor background) {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      n += image.Pixel(x, y) != background;
  return n;
}

TEST(GdiPlusCanvas, RectanglesCoverExactlyTheirPixels) {
  TImage image(20, 20, kWhite);
  {
    const auto canvas = CreateImageCanvas(image);
    canvas->FillRect({2, 3, 4, 5}, kInk);
    canvas->StrokeRect({10, 10, 6, 6}, kInk);
  }
  EXPECT_EQ(image.Pixel(2, 3), kInk);
  EXPECT_EQ(image.Pixel(5, 7), kInk);
  EXPECT_EQ(image.Pixel(6, 7), kWhite);
  EXPECT_EQ(image.Pixel(5, 8), kWhite);
  EXPECT_EQ(image.Pixel(10, 10), kInk); // the ring's outermost pixels only
  EXPECT_EQ(image.Pixel(15, 15), kInk);
  EXPECT_EQ(image.Pixel(11, 11), kWhite);
  EXPECT_EQ(Changed(image, kWhite), 4 * 5 + 20);
}

TEST(GdiPlusCanvas, TranslationAndClipReachEveryKindOfPainting) {
  TImage image(30, 30, kWhite);
  TImage tile(2, 2, kInk);
  tile.SetPixel(0, 0, kBlack);
  {
    const auto canvas = CreateImageCanvas(image);
    TCanvasState state(*canvas);
    canvas->Translate(10, 10);
    canvas->ClipRect({0, 0, 5, 5});
    canvas->FillRect({-10, -10, 100, 100}, kInk);
    canvas->FillEllipse({-10, -10, 100, 100}, kInk);
    canvas->DrawText("Wide text", {0, 0, 200, 20}, MakeFont("Arial", 12, false, kBlack));
  }
  EXPECT_EQ(image.Pixel(10, 10), kInk);
  EXPECT_EQ(image.Pixel(9, 10), kWhite);
  EXPECT_EQ(image.Pixel(15, 14), kWhite);
  EXPECT_EQ(Changed(image, kWhite), 25);
  {
    const auto canvas = CreateImageCanvas(image);
    canvas->Translate(1, 0);
    canvas->TileImage(tile, {-1, 20, 4, 2}); // anchored at the translated origin
  }
  // The tile's black (0, 0) pixel lands on every other pixel from the origin, x = 1.
  EXPECT_EQ(image.Pixel(0, 20), kInk);
  EXPECT_EQ(image.Pixel(1, 20), kBlack);
  EXPECT_EQ(image.Pixel(3, 20), kBlack);
  EXPECT_EQ(image.Pixel(1, 21), kInk);
  EXPECT_EQ(image.Pixel(4, 20), kWhite);
}

TEST(GdiPlusCanvas, ACharacterTheFontLacksIsNoBox) {
  // Liberation Sans, the fallback for the Windows names, has no figure space (U+2007): it comes
  // from the font for missing glyphs, and a space draws nothing.
  const TFont font = MakeFont("Tahoma", 12, true, kBlack);
  TImage image(60, 20, kWhite);
  {
    const auto canvas = CreateImageCanvas(image);
    canvas->DrawText("\xE2\x80\x87\xE2\x80\x87", {0, 0, 60, 20}, font);
  }
  EXPECT_EQ(Changed(image, kWhite), 0);
  EXPECT_GT(GetTextWidth(font, "\xE2\x80\x87"
                               "5"),
            GetTextWidth(font, "5"));
}

} // namespace
} // namespace krelto
