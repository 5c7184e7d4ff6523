/*
 * Tests drawing and text measuring on an in-memory image. Fills, strokes, clipping, blending,
 * centred text and PNG saving are checked pixel by pixel. Fonts built by MakeFont are measured for
 * empty, multi-line, bold and "&" texts. A table checks that the editor's texts in their fonts fit
 * the widths their controls give them.
 */
#include "ui/linux/CairoCanvas.h"
#include "ui/TextMetrics.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace krelto {
namespace {

TEST(Canvas, FillsStrokesAndClipsOnWholePixels) {
  TImage image(20, 20, kWhite);
  TImageCanvas canvas(image);
  // Rects are x, y, width, height, so {2,2,4,4} covers pixels 2 to 5: (5,5) is red and (6,6) stays
  // white.
  canvas.FillRect({2, 2, 4, 4}, Rgb(255, 0, 0));
  // The 1 px outline runs along pixels 10 and 15, so (15,12) is on the right edge and (12,12)
  // inside stays white.
  canvas.StrokeRect({10, 10, 6, 6}, Rgb(0, 0, 255));
  {
    TCanvasState state(canvas);
    // Only rows 18 and 19 remain drawable, so the full green fill changes those and leaves row 17
    // white.
    canvas.ClipRect({0, 18, 20, 2});
    canvas.FillRect({0, 0, 20, 20}, Rgb(0, 255, 0));
  }
  EXPECT_EQ(image.Pixel(2, 2), Rgb(255, 0, 0));
  EXPECT_EQ(image.Pixel(5, 5), Rgb(255, 0, 0));
  EXPECT_EQ(image.Pixel(6, 6), kWhite);
  EXPECT_EQ(image.Pixel(10, 10), Rgb(0, 0, 255));
  EXPECT_EQ(image.Pixel(15, 12), Rgb(0, 0, 255));
  EXPECT_EQ(image.Pixel(12, 12), kWhite); // inside the 1-pixel ring
  EXPECT_EQ(image.Pixel(3, 17), kWhite);
  EXPECT_EQ(image.Pixel(3, 18), Rgb(0, 255, 0));
}

TEST(Canvas, TranslucentRoundRectBlendsOverBackground) {
  TImage image(40, 40, kBlack);
  TImageCanvas canvas(image);
  // White at alpha 128 over black gives about 128 in each channel; with a radius of 10 the corner
  // pixel (0,0) lies outside the curve.
  canvas.FillRoundRect({0, 0, 40, 40}, 10, kWhite.WithAlpha(128));
  const TColor centre = image.Pixel(20, 20);
  EXPECT_NEAR(centre.R, 128, 1);
  EXPECT_EQ(image.Pixel(0, 0), kBlack); // the corner is cut off
}

TEST(TextMetrics, MapsWindowsFamiliesAndMeasuresLikeTheHelpers) {
  const TFont segoe = MakeFont("Segoe UI", 12, true);
  EXPECT_EQ(GetTextWidth(segoe, ""), 0);
  // An empty text is zero wide but still one line high, as tall as a text with both an ascender
  // and a descender.
  EXPECT_EQ(GetTextHeight(segoe, ""), GetTextHeight(segoe, "jt"));
  EXPECT_GT(GetTextWidth(segoe, "Timing / Velocity"), GetTextWidth(segoe, "Timing"));
  // A line break starts a second line.
  EXPECT_GT(GetTextHeight(segoe, "a\nb"), GetTextHeight(segoe, "a") * 3 / 2);
  // Bold is wider than regular, and "&" is measured as a character.
  EXPECT_GT(GetTextWidth(segoe, "Carbon"), GetTextWidth(MakeFont("Segoe UI", 12), "Carbon"));
  EXPECT_GT(GetTextWidth(segoe, "a&b"), GetTextWidth(segoe, "ab"));
  // The three families resolve to metric-compatible fonts of plausible size.
  for (const char* family : {"Segoe UI", "Tahoma", "Arial"}) {
    // A width between 50 and 80 px marks the family as resolved to a real font of about that size.
    const int w = GetTextWidth(MakeFont(family, 11), "Octave Range");
    EXPECT_GT(w, 50) << family;
    EXPECT_LT(w, 80) << family;
  }
}

TEST(Canvas, DrawsCentredTextAndWritesPng) {
  TImage image(120, 30, kWhite);
  TImageCanvas canvas(image);
  canvas.DrawText("Chord Setup", {0, 0, 120, 30}, MakeFont("Segoe UI", 15, true),
                  {THorzAlign::Center, TVertAlign::Center});
  // left starts at the far right and right at the far left, so the first dark pixel sets both.
  int dark = 0, left = 120, right = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x)
      if (image.Pixel(x, y).R < 100) {
        ++dark;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GT(dark, 50);
  // The blank margin on the left (left) and on the right (119 - right) may differ by at most 3 px.
  EXPECT_NEAR(left, 120 - 1 - right, 3); // centred
  const auto path = std::filesystem::temp_directory_path() / "krelto_canvas_test.png";
  SavePng(image, path.string());
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::filesystem::remove(path);
  // Saving into a directory that does not exist throws instead of failing silently.
  EXPECT_THROW(SavePng(image, "/nonexistent-dir/x.png"), std::runtime_error);
}

} // namespace
} // namespace krelto

namespace krelto {
namespace {

// Texts of the editor's windows in their fonts, against the room their controls give them.
struct TFitCase {
  const char* Text;
  const char* Family;
  int Px;
  bool Bold;
  // The widest the text may measure in pixels; EXPECT_LE lets it fill the room exactly.
  int Room;
};

TEST(TextMetrics, EditorTextsFitTheirControls) {
  const TFitCase cases[] = {
      {"Chord Setup", "Segoe UI", 15, true, 141 - 8},
      {"Timing / Velocity", "Segoe UI", 15, true, 141 - 8},
      {"Transpose Oct Below", "Segoe UI", 13, true, 819 - 683 - 4},
      {"Transpose Oct Above", "Segoe UI", 13, true, 819 - 683 - 4},
      {"Transpose Octave", "Segoe UI", 13, true, 819 - 683 - 4},
      {"Follow Trigger Notes", "Segoe UI", 13, true, 906 - 701},
      {"Preview Chord", "Tahoma", 11, false, 125 - 8},
      {"Learn Octave: Press key on MIDI keyboard", "Tahoma", 11, false, 285},
      {"Load Preset", "Tahoma", 16, true, 744 - 24},
      {"Octave Range From: \u22122", "Tahoma", 11, false, 186},
      {"Cancel", "Segoe UI", 12, true, 80 - 8},
  };
  // Each case is checked on its own and names its text when it fails.
  for (const TFitCase& c : cases)
    EXPECT_LE(GetTextWidth(MakeFont(c.Family, c.Px, c.Bold), c.Text), c.Room) << c.Text;
}

} // namespace
} // namespace krelto
