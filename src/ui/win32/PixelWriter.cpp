/*
 * Writes premultiplied ARGB pixels in place: solid fills, repeated tiles, image copies, mask
 * tints, and antialiased rounded rectangles and ellipses. Each entry point first clips its area to
 * the image with Inside, then walks the rows (Width pixels apart) and blends each pixel with Over.
 * The shapes go through FillCovered, which turns a per-pixel sample count of 0..16 into an alpha
 * that weakens the colour before blending. No state is kept between calls.
 */
#include "ui/win32/PixelWriter.h"

#include <algorithm>
#include <cmath>

namespace krelto {

namespace {

constexpr uint32_t kChannelMax = 255;
constexpr uint32_t kAlphaShift = 24;

constexpr uint32_t kEvenChannels = 0x00FF00FF; // blue and red; alpha and green after >> 8
constexpr uint32_t kHalfEven = 0x00800080;

// Each of the four channels times k / 255, rounded; two channels at a time.
inline uint32_t Scale(uint32_t pixel, uint32_t k) {
  // Blue and red each sit in their own 16-bit lane, so one multiply scales both; 255 * 255 + 128
  // still fits the lane. Adding the high byte back before shifting makes v / 255 round correctly:
  // channel 255 with k = 128 gives 32768, then 32896, then 128 after the shift.
  uint32_t even = (pixel & kEvenChannels) * k + kHalfEven;
  even = ((even + ((even >> 8) & kEvenChannels)) >> 8) & kEvenChannels;
  uint32_t odd = ((pixel >> 8) & kEvenChannels) * k + kHalfEven;
  // Green and alpha are left in the upper byte of each lane, so masking instead of shifting puts
  // them straight back at bits 8 and 24.
  odd = (odd + ((odd >> 8) & kEvenChannels)) & ~kEvenChannels;
  return even | odd;
}

// Premultiplied source OVER destination. A premultiplied channel never exceeds its alpha, so
// the sum stays within a byte.
inline uint32_t Over(uint32_t source, uint32_t destination) {
  const uint32_t alpha = source >> kAlphaShift;
  if (alpha == kChannelMax)
    return source;
  if (alpha == 0)
    return destination;
  // destination * (255 - alpha) / 255 plus the source: a half-opaque source (alpha 128) over
  // opaque white adds 0x7F7F7F7F.
  return source + Scale(destination, kChannelMax - alpha);
}

inline uint32_t Weaken(uint32_t pixel, uint32_t alpha) {
  return alpha == kChannelMax ? pixel : Scale(pixel, alpha);
}

// Always in 0..period-1, for negative values too.
inline int Wrap(int value, int period) {
  // C++ % keeps the sign of the dividend: -3 % 4 is -3, which becomes 1 here.
  const int r = value % period;
  return r < 0 ? r + period : r;
}

TRect Inside(const TImage& image, const TRect& area) {
  return area.Intersect({0, 0, image.Width(), image.Height()});
}

} // namespace

void FillPixels(TImage& image, const TRect& area, TColor color) {
  const TRect r = Inside(image, area);
  const uint32_t pixel = PremultipliedPixel(color);
  for (int y = r.Top; y < r.Bottom(); ++y) {
    // Row offsets are computed in size_t so that large images cannot overflow an int.
    uint32_t* row = image.Data() + size_t(y) * size_t(image.Width());
    for (int x = r.Left; x < r.Right(); ++x)
      row[x] = Over(pixel, row[x]);
  }
}

void TilePixels(TImage& image, const TRect& area, const TImage& tile, TPoint origin) {
  if (tile.IsEmpty())
    return;
  const TRect r = Inside(image, area);
  for (int y = r.Top; y < r.Bottom(); ++y) {
    uint32_t* row = image.Data() + size_t(y) * size_t(image.Width());
    const uint32_t* tileRow =
        tile.Data() + size_t(Wrap(y - origin.Y, tile.Height())) * size_t(tile.Width());
    // Starts at the tile column under r.Left and then steps, wrapping to 0, so there is no modulo
    // for each pixel.
    int tx = Wrap(r.Left - origin.X, tile.Width());
    for (int x = r.Left; x < r.Right(); ++x) {
      row[x] = Over(tileRow[tx], row[x]);
      if (++tx == tile.Width())
        tx = 0;
    }
  }
}

void CopyPixels(TImage& image, const TRect& area, const TImage& source, TPoint offset,
                uint8_t alpha) {
  // The clip also takes in the source's placement, so x - offset.X and y - offset.Y always index
  // inside the source.
  const TRect r =
      Inside(image, area).Intersect({offset.X, offset.Y, source.Width(), source.Height()});
  for (int y = r.Top; y < r.Bottom(); ++y) {
    uint32_t* row = image.Data() + size_t(y) * size_t(image.Width());
    const uint32_t* sourceRow = source.Data() + size_t(y - offset.Y) * size_t(source.Width());
    for (int x = r.Left; x < r.Right(); ++x)
      row[x] = Over(Weaken(sourceRow[x - offset.X], alpha), row[x]);
  }
}

void TintPixels(TImage& image, const TRect& area, const TImage& mask, TPoint offset, TColor color) {
  const TRect r = Inside(image, area).Intersect({offset.X, offset.Y, mask.Width(), mask.Height()});
  const uint32_t pixel = PremultipliedPixel(color);
  for (int y = r.Top; y < r.Bottom(); ++y) {
    uint32_t* row = image.Data() + size_t(y) * size_t(image.Width());
    const uint32_t* maskRow = mask.Data() + size_t(y - offset.Y) * size_t(mask.Width());
    for (int x = r.Left; x < r.Right(); ++x)
      if (const uint32_t coverage = maskRow[x - offset.X] >> kAlphaShift)
        row[x] = Over(Weaken(pixel, coverage), row[x]);
  }
}

namespace {

constexpr int kSamplesPerSide = 4;
constexpr int kSamples = kSamplesPerSide * kSamplesPerSide;

// The bounds are half-open, like pixels. The point is pulled onto the rectangle shrunk by r on
// each side; points in the straight parts land on themselves, so only the corners test against a
// circle.
bool InsideRoundRect(const TRoundRectShape& s, double x, double y) {
  if (x < s.Left || y < s.Top || x >= s.Left + s.Width || y >= s.Top + s.Height)
    return false;
  const double r = s.Radius;
  // Distance into the corner squares, if the point lies in one.
  const double cx = x < s.Left + r             ? s.Left + r
                    : x > s.Left + s.Width - r ? s.Left + s.Width - r
                                               : x;
  const double cy = y < s.Top + r ? s.Top + r : y > s.Top + s.Height - r ? s.Top + s.Height - r : y;
  const double dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

TRoundRectShape Clamped(TRoundRectShape s) {
  s.Width = std::max(0.0, s.Width);
  s.Height = std::max(0.0, s.Height);
  // The radius is limited to half the shorter side, so the corner circles never overlap; a zero
  // size forces a radius of 0.
  s.Radius = std::clamp(s.Radius, 0.0, std::min(s.Width, s.Height) / 2);
  return s;
}

// Share of the pixel the shape covers, 0..kSamples.
template <class TInside> int Coverage(int px, int py, const TInside& inside) {
  // A convex shape that holds all four corners of a pixel holds all of it.
  if (inside(px, py) && inside(px + 1 - 1e-9, py) && inside(px, py + 1 - 1e-9) &&
      inside(px + 1 - 1e-9, py + 1 - 1e-9))
    return kSamples;
  int count = 0;
  for (int j = 0; j < kSamplesPerSide; ++j)
    for (int i = 0; i < kSamplesPerSide; ++i)
      count += inside(px + (i + 0.5) / kSamplesPerSide, py + (j + 0.5) / kSamplesPerSide);
  return count;
}

template <class TCover>
void FillCovered(TImage& image, const TRect& area, TColor color, const TCover& cover) {
  const TRect r = Inside(image, area);
  const uint32_t pixel = PremultipliedPixel(color);
  for (int y = r.Top; y < r.Bottom(); ++y) {
    uint32_t* row = image.Data() + size_t(y) * size_t(image.Width());
    for (int x = r.Left; x < r.Right(); ++x) {
      const int covered = cover(x, y);
      if (covered > 0)
        row[x] = Over(Weaken(pixel, uint32_t(covered * kChannelMax / kSamples)), row[x]);
    }
  }
}

TRect Bounds(double left, double top, double width, double height) {
  // The box is widened to whole pixels: left 1.5 with width 2 gives l = 1 and right 4, so width 3.
  const int l = static_cast<int>(std::floor(left)), t = static_cast<int>(std::floor(top));
  return {l, t, static_cast<int>(std::ceil(left + width)) - l,
          static_cast<int>(std::ceil(top + height)) - t};
}

} // namespace

void FillRoundRectPixels(TImage& image, const TRect& area, const TRoundRectShape& shape,
                         TColor color, const TRoundRectShape* hole) {
  const TRoundRectShape outer = Clamped(shape);
  const TRoundRectShape inner = hole ? Clamped(*hole) : TRoundRectShape{};
  const auto inOuter = [&](double x, double y) { return InsideRoundRect(outer, x, y); };
  const auto inInner = [&](double x, double y) { return InsideRoundRect(inner, x, y); };
  // Pixels wholly inside the straight parts need no sampling.
  const auto solid = [](const TRoundRectShape& s, int x, int y) {
    // The across band leaves out the corner columns and the down band leaves out the corner rows,
    // so a pixel passing either test has no curved edge in it.
    const bool across = x >= s.Left + s.Radius && x + 1 <= s.Left + s.Width - s.Radius &&
                        y >= s.Top && y + 1 <= s.Top + s.Height;
    const bool down = y >= s.Top + s.Radius && y + 1 <= s.Top + s.Height - s.Radius &&
                      x >= s.Left && x + 1 <= s.Left + s.Width;
    return across || down;
  };
  const auto coverage = [&](const TRoundRectShape& s, const auto& inside, int x, int y) {
    return solid(s, x, y) ? kSamples : Coverage(x, y, inside);
  };
  FillCovered(image, area.Intersect(Bounds(outer.Left, outer.Top, outer.Width, outer.Height)),
              color, [&](int x, int y) {
                const int covered = coverage(outer, inOuter, x, y);
                // The hole's coverage is subtracted pixel by pixel; a result of zero or below
                // paints nothing, because FillCovered skips it.
                return hole && covered > 0 ? covered - coverage(inner, inInner, x, y) : covered;
              });
}

void FillEllipsePixels(TImage& image, const TRect& area, double left, double top, double width,
                       double height, TColor color) {
  const double rx = width / 2, ry = height / 2, cx = left + rx, cy = top + ry;
  // An empty or negative size paints nothing, which also keeps the divisions by rx and ry below
  // off zero.
  if (rx <= 0 || ry <= 0)
    return;
  const auto inside = [&](double x, double y) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
  };
  FillCovered(image, area.Intersect(Bounds(left, top, width, height)), color,
              [&](int x, int y) { return Coverage(x, y, inside); });
}

} // namespace krelto
