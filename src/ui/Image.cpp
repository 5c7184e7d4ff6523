/*
 * Stores pixels premultiplied by alpha and converts straight TColor values to and from that form.
 * Negative sizes become 0, and reads or writes outside the image give transparent or do nothing.
 */
#include "ui/Image.h"

#include <algorithm>

namespace krelto {

namespace {
constexpr int kChannelMax = 255;
constexpr int kAlphaShift = 24;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
} // namespace

uint32_t PremultipliedPixel(TColor c) {
  // Each channel is scaled by alpha and rounded to nearest: R 200 at A 128 gives (25600 + 127) /
  // 255 = 100.
  auto pm = [&](uint8_t v) { return uint32_t((v * c.A + kChannelMax / 2) / kChannelMax); };
  return (uint32_t(c.A) << kAlphaShift) | (pm(c.R) << kRedShift) | (pm(c.G) << kGreenShift) |
         pm(c.B);
}

TImage::TImage(int width, int height, TColor fill)
    : FWidth(std::max(0, width)), FHeight(std::max(0, height)),
      FPixels(size_t(FWidth) * size_t(FHeight), PremultipliedPixel(fill)) {}

TColor TImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return kTransparent;
  const uint32_t p = FPixels[size_t(y) * size_t(FWidth) + size_t(x)];
  const uint32_t a = p >> kAlphaShift;
  if (a == 0)
    return kTransparent;
  auto un = [a](uint32_t v) {
    // Undoes the scaling with rounding, capped at 255, so R 100 at A 128 reads back as 199, not
    // 200.
    return uint8_t(std::min<uint32_t>(kChannelMax, (v * kChannelMax + a / 2) / a));
  };
  return {un((p >> kRedShift) & 0xFF), un((p >> kGreenShift) & 0xFF), un(p & 0xFF), uint8_t(a)};
}

void TImage::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return;
  FPixels[size_t(y) * size_t(FWidth) + size_t(x)] = PremultipliedPixel(color);
}

} // namespace krelto
