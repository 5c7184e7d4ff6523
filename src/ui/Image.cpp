#include "ui/Image.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace krelto {

namespace {
constexpr int kChannelMax = 255;
constexpr int kAlphaShift = 24;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr int kPngBitDepth = 8;
constexpr int kPngChannels = 4;
} // namespace

uint32_t PremultipliedPixel(TColor c) {
  auto pm = [&](uint8_t v) { return uint32_t((v * c.A + kChannelMax / 2) / kChannelMax); };
  return (uint32_t(c.A) << kAlphaShift) | (pm(c.R) << kRedShift) | (pm(c.G) << kGreenShift) |
         pm(c.B);
}

TImage::TImage(int width, int height, TColor fill)
    : FWidth(std::max(0, width)), FHeight(std::max(0, height)),
      FPixels(size_t(FWidth) * size_t(FHeight), PremultipliedPixel(fill)) {}

void TImage::Fill(TColor color) {
  std::fill(FPixels.begin(), FPixels.end(), PremultipliedPixel(color));
}

TColor TImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return kTransparent;
  const uint32_t p = FPixels[size_t(y) * size_t(FWidth) + size_t(x)];
  const uint32_t a = p >> kAlphaShift;
  if (a == 0)
    return kTransparent;
  auto un = [a](uint32_t v) {
    return uint8_t(std::min<uint32_t>(kChannelMax, (v * kChannelMax + a / 2) / a));
  };
  return {un((p >> kRedShift) & 0xFF), un((p >> kGreenShift) & 0xFF), un(p & 0xFF), uint8_t(a)};
}

void TImage::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return;
  FPixels[size_t(y) * size_t(FWidth) + size_t(x)] = PremultipliedPixel(color);
}

void SavePng(const TImage& image, const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file)
    throw std::runtime_error("Cannot create " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("Cannot start PNG writer");
  }
  std::vector<png_byte> row(size_t(image.Width()) * kPngChannels);
  // libpng reports failures by longjmp; nothing with a destructor lives between here and there
  // except `row` and `file`, whose storage is released normally after the jump returns.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("Cannot write " + path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), kPngBitDepth,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const TColor c = image.Pixel(x, y);
      png_byte* px = &row[size_t(x) * kPngChannels];
      px[0] = c.R;
      px[1] = c.G;
      px[2] = c.B;
      px[3] = c.A;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

} // namespace krelto
