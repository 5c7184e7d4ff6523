/*
 * Builds every named picture in code and hands them out by name. Dial and switch strips are
 * painted frame by frame on an image canvas at kSupersample times their size. Each frame is
 * averaged down by Downsample and copied into place in one tall strip image. The menu glyph and
 * the background tile are set pixel by pixel. LoadQvlImage keeps each result in a function-local
 * static, so a picture is built on its first request and the same shared pointer is returned
 * afterwards.
 */
#include "controls/QvlImages.h"

#include "ui/Canvas.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace krelto {

namespace {

// Frames are painted at this many times their size and averaged down, which gives smooth edges
// with the canvas's whole-pixel coordinates.
constexpr int kSupersample = 4;
// The dial spans 270 degrees from -135, so position 0 points down-left, 0.5 points straight up
// (-135 + 135 = 0) and 1 points down-right at +135.
constexpr double kDialSweepDeg = 270.0;
constexpr double kDialStartDeg = -135.0; // clockwise from twelve o'clock
// Angular spacing of the points that approximate an arc as a polyline.
constexpr double kArcStepDeg = 2.0;
// A pixel holds four 8-bit channels, read and written with these shifts and this mask.
constexpr int kChannelBits = 8;
constexpr uint32_t kChannelMask = 0xFF;

// Averages factor x factor blocks of premultiplied pixels, which is exact for coverage.
TImage Downsample(const TImage& big, int factor) {
  // Integer division drops leftover rows and columns; both callers pass a frame whose size is an
  // exact multiple of factor.
  TImage small(big.Width() / factor, big.Height() / factor);
  const int n = factor * factor;
  for (int y = 0; y < small.Height(); ++y)
    for (int x = 0; x < small.Width(); ++x) {
      // Per-channel sums stay small: with factor 4 at most 16 x 255 = 4080.
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const uint32_t p =
              big.Data()[size_t(y * factor + dy) * size_t(big.Width()) + size_t(x * factor + dx)];
          for (int c = 0; c < 4; ++c)
            sum[c] += (p >> (c * kChannelBits)) & kChannelMask;
        }
      uint32_t out = 0;
      for (int c = 0; c < 4; ++c)
        out |= ((sum[c] + uint32_t(n) / 2) / uint32_t(n)) << (c * kChannelBits);
      small.Data()[size_t(y) * size_t(small.Width()) + size_t(x)] = out;
    }
  return small;
}

// A point at `radius` from the centre, `deg` degrees clockwise from twelve o'clock.
TPoint Polar(double cx, double cy, double radius, double deg) {
  const double a = deg * std::numbers::pi / 180.0;
  // Sine gives the x offset and minus cosine the y offset, because y grows downward: 0 degrees
  // lands at (cx, cy - radius) and 90 at (cx + radius, cy).
  return {int(std::lround(cx + radius * std::sin(a))), int(std::lround(cy - radius * std::cos(a)))};
}

std::vector<TPoint> Arc(double cx, double cy, double radius, double fromDeg, double toDeg) {
  // Ends are ordered so the loop runs upward; a centred dial left of zero passes a value angle
  // below 0.
  if (toDeg < fromDeg)
    std::swap(fromDeg, toDeg);
  std::vector<TPoint> pts;
  // Points are taken every kArcStepDeg, and the exact end is appended so the arc reaches toDeg
  // even when the span is no multiple of the step: -135 to 135 yields 135 stepped points plus the
  // end.
  for (double d = fromDeg; d < toDeg; d += kArcStepDeg)
    pts.push_back(Polar(cx, cy, radius, d));
  pts.push_back(Polar(cx, cy, radius, toDeg));
  return pts;
}

TRect Circle(double cx, double cy, double radius) {
  // The radius is rounded once, so the box is a square of side 2r around the rounded centre.
  const int r = int(std::lround(radius));
  return {int(std::lround(cx)) - r, int(std::lround(cy)) - r, 2 * r, 2 * r};
}

// One dial frame at supersampled size. Sizes are in frame pixels and scaled here.
void PaintDial(TCanvas& c, double position, bool centred) {
  constexpr double s = kSupersample;
  // The centre of the supersampled frame: 42 x 4 / 2 = 84.
  const double cx = kDialFrameSize * s / 2, cy = kDialFrameSize * s / 2;
  constexpr TColor kShadow = Rgb(18, 18, 18);
  constexpr TColor kTrack = Rgb(96, 96, 96);
  constexpr TColor kValueArc = Rgb(98, 182, 226);
  constexpr TColor kBodyRim = Rgb(34, 34, 34);
  constexpr TColor kBody = Rgb(78, 78, 78);
  constexpr TColor kBodyLight = Rgb(104, 104, 104);
  constexpr TColor kPointer = Rgb(242, 242, 242);
  constexpr TColor kZeroMark = Rgb(200, 200, 200);
  constexpr double kArcRadius = 17.0, kArcWidth = 3.0;
  constexpr double kBodyRadius = 12.5, kPointerInner = 4.0, kPointerOuter = 11.0;

  const double valueDeg = kDialStartDeg + position * kDialSweepDeg;
  const double endDeg = kDialStartDeg + kDialSweepDeg;
  // Paint order matters: the track, then the value arc, shadow, rim, body, highlight and pointer,
  // each covering what came before.
  c.Polyline(Arc(cx, cy, kArcRadius * s, kDialStartDeg, endDeg), kTrack, kArcWidth * s);
  // A centred dial fills from twelve o'clock toward the value, so the arc grows left or right from
  // the top; otherwise it fills from the start angle.
  const double fromDeg = centred ? 0.0 : kDialStartDeg;
  // Skipped when the arc would be shorter than half a degree, e.g. a centred dial at position 0.5,
  // where it would leave only a dot.
  if (std::abs(valueDeg - fromDeg) > 0.5)
    c.Polyline(Arc(cx, cy, kArcRadius * s, fromDeg, valueDeg), kValueArc, kArcWidth * s);
  if (centred) // the zero mark, just outside the arc at twelve o'clock
    c.FillPolygon(
        {Polar(cx, cy, 20.5 * s, -6), Polar(cx, cy, 20.5 * s, 6), Polar(cx, cy, 19.0 * s, 0)},
        kZeroMark);
  // The shadow disc sits one frame pixel lower than the rim, so it shows only below it.
  c.FillEllipse(Circle(cx, cy + 1.0 * s, kBodyRadius * s + s), kShadow);
  c.FillEllipse(Circle(cx, cy, kBodyRadius * s + s), kBodyRim);
  c.FillEllipse(Circle(cx, cy, kBodyRadius * s), kBody);
  // A smaller, translucent, raised disc gives the body a lighter top.
  c.FillEllipse(Circle(cx, cy - 2.0 * s, (kBodyRadius - 3.0) * s), kBodyLight.WithAlpha(90));
  c.Line(Polar(cx, cy, kPointerInner * s, valueDeg).X, Polar(cx, cy, kPointerInner * s, valueDeg).Y,
         Polar(cx, cy, kPointerOuter * s, valueDeg).X, Polar(cx, cy, kPointerOuter * s, valueDeg).Y,
         kPointer, 2.2 * s);
}

std::shared_ptr<const TImage> MakeDialStrip(bool centred) {
  constexpr int big = kDialFrameSize * kSupersample;
  // The strip is one frame wide and 101 frames tall: 42 x 4242 pixels.
  auto strip = std::make_shared<TImage>(kDialFrameSize, kDialFrameSize * kDialFrameCount);
  for (int f = 0; f < kDialFrameCount; ++f) {
    TImage frame(big, big);
    {
      const auto canvas = CreateImageCanvas(frame);
      // Frame f gets position f / 100, so frame 0 is the minimum, frame 50 the middle and frame
      // 100 the maximum.
      PaintDial(*canvas, double(f) / (kDialFrameCount - 1), centred);
    }
    const TImage small = Downsample(frame, kSupersample);
    // Strip rows are as wide as a frame, so each frame is one contiguous block starting at pixel
    // row f x 42.
    std::copy(small.Data(), small.Data() + size_t(kDialFrameSize) * kDialFrameSize,
              strip->Data() + size_t(f) * kDialFrameSize * kDialFrameSize);
  }
  return strip;
}

struct TSwitchColors {
  TColor Plate, PlateOn, Border, Knob, KnobBorder, Stitch, Led;
};

void PaintSwitch(TCanvas& c, bool on, const TSwitchColors& k) {
  constexpr double s = kSupersample;
  const TRect plate{int(2 * s), int(6 * s), int(20 * s), int(12 * s)};
  c.FillRoundRect(plate, 6 * s, on ? k.PlateOn : k.Plate);
  c.StrokeRoundRect(plate, 6 * s, k.Border, int(s));
  // The stitched seam along the plate.
  for (int x = 6; x <= 17; x += 2)
    c.FillRect({int(x * s), int(11.5 * s), int(s), int(s)}, k.Stitch);
  // The knob sits at the left when off and at the right when on, where the LED dot is added.
  const double knobX = on ? 16.0 : 8.0;
  c.FillEllipse(Circle(knobX * s, 12 * s, 5 * s), k.KnobBorder);
  c.FillEllipse(Circle(knobX * s, 12 * s, 4 * s), k.Knob);
  if (on)
    c.FillEllipse(Circle(knobX * s, 12 * s, 1.5 * s), k.Led);
}

std::shared_ptr<const TImage> MakeSwitchStrip(bool dark) {
  static constexpr TSwitchColors kDark{Rgb(46, 46, 46),    Rgb(62, 120, 52), Rgb(96, 96, 96),
                                       Rgb(150, 150, 150), Rgb(24, 24, 24),  Rgb(84, 84, 84),
                                       Rgb(150, 240, 120)};
  static constexpr TSwitchColors kBright{Rgb(206, 206, 206), Rgb(118, 186, 96),  Rgb(140, 140, 140),
                                         Rgb(252, 252, 252), Rgb(120, 120, 120), Rgb(170, 170, 170),
                                         Rgb(60, 150, 40)};
  constexpr int big = kSwitchFrameSize * kSupersample;
  auto strip = std::make_shared<TImage>(kSwitchFrameSize, kSwitchFrameSize * kSwitchFrameCount);
  for (int f = 0; f < kSwitchFrameCount; ++f) {
    TImage frame(big, big);
    {
      const auto canvas = CreateImageCanvas(frame);
      // Frame 0 is off and frame 1 is on, matching the switch's Value(), which is true on frame 1.
      PaintSwitch(*canvas, f == 1, dark ? kDark : kBright);
    }
    const TImage small = Downsample(frame, kSupersample);
    std::copy(small.Data(), small.Data() + size_t(kSwitchFrameSize) * kSwitchFrameSize,
              strip->Data() + size_t(f) * kSwitchFrameSize * kSwitchFrameSize);
  }
  return strip;
}

// Three two-pixel bars covering rows 3-4, 7-8 and 11-12, each spanning columns 2 through 13.
constexpr int kMenuBarRows[] = {3, 7, 11};
constexpr int kMenuBarHeight = 2;
constexpr int kMenuBarLeft = 2;
constexpr int kMenuBarRight = 13; // inclusive

std::shared_ptr<const TImage> MakeMenu16() {
  // The image is built with kMenuTransparentColor as its third argument; MenuGlyph later treats
  // that colour as empty.
  auto image = std::make_shared<TImage>(kMenuGlyphSize, kMenuGlyphSize, kMenuTransparentColor);
  for (int row : kMenuBarRows)
    for (int y = row; y < row + kMenuBarHeight; ++y)
      for (int x = kMenuBarLeft; x <= kMenuBarRight; ++x)
        image->SetPixel(x, y, kBlack);
  return image;
}

// A woven carbon look: 4 x 4 cells whose shading runs across or along by turns, with dark seams.
std::shared_ptr<const TImage> MakeEditorBackground() {
  constexpr int kCell = 4;
  constexpr int kBase = 16, kStep = 12; // cell shading from 16 to 52
  constexpr int kSeam = 6;
  auto image = std::make_shared<TImage>(kEditorTileSize, kEditorTileSize);
  for (int y = 0; y < kEditorTileSize; ++y)
    for (int x = 0; x < kEditorTileSize; ++x) {
      // Cells alternate in a checkerboard between shading across and shading along.
      const bool across = ((x / kCell) + (y / kCell)) % 2 == 0;
      const int along = across ? x % kCell : y % kCell;
      const int side = across ? y % kCell : x % kCell;
      // Shading steps with the position inside the cell: 16, 28, 40, 52 for along = 0..3.
      int level = kBase + along * kStep;
      // The cell's last row or column across the shading is a seam: level 0 where along is even, 6
      // where it is odd.
      if (side == kCell - 1)
        level = kSeam * (along % 2); // seams at 0 and 6
      const auto v = uint8_t(level);
      image->SetPixel(x, y, Rgb(v, v, v));
    }
  return image;
}

} // namespace

// Function-local statics are initialised once, and that first initialisation is thread-safe, so
// concurrent first calls still build a picture only once.
std::shared_ptr<const TImage> LoadQvlImage(std::string_view name) {
  // Each picture is built on its first request only; the strips take a moment to draw.
  if (name == kImageDial100) {
    static const auto image = MakeDialStrip(false);
    return image;
  }
  if (name == kImageDial100Center) {
    static const auto image = MakeDialStrip(true);
    return image;
  }
  if (name == kImageSwitchDark) {
    static const auto image = MakeSwitchStrip(true);
    return image;
  }
  if (name == kImageSwitchBright) {
    static const auto image = MakeSwitchStrip(false);
    return image;
  }
  if (name == kImageMenu16) {
    static const auto image = MakeMenu16();
    return image;
  }
  if (name == kImageEditorBackground) {
    static const auto image = MakeEditorBackground();
    return image;
  }
  throw std::runtime_error("Image resource \"" + std::string(name) + "\" not found.");
}

int TQvlImageList::AddResource(std::string_view name) {
  auto image = LoadQvlImage(name);
  // Frames are square with the image's width, so the 42-wide dial strip yields 4242 / 42 = 101
  // frames through TQvlImageStrip::FrameCount.
  const int side = image->Width();
  return Add({std::string(name), std::move(image), side, side});
}

std::shared_ptr<TImage> MenuGlyph(TColor color) {
  const auto source = LoadQvlImage(kImageMenu16);
  // Only source pixels that differ from the transparent colour are written, each in color; every
  // other pixel keeps what a fresh TImage holds.
  auto glyph = std::make_shared<TImage>(source->Width(), source->Height());
  for (int y = 0; y < source->Height(); ++y)
    for (int x = 0; x < source->Width(); ++x)
      if (source->Pixel(x, y) != kMenuTransparentColor)
        glyph->SetPixel(x, y, color);
  return glyph;
}

} // namespace krelto
