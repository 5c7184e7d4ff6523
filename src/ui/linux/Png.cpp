/*
 * Writes a TImage to a file as an 8-bit, non-interlaced RGBA PNG, one row at a time through
 * libpng, and throws std::runtime_error when the file cannot be created or libpng fails.
 */
#include "ui/Image.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace krelto {

namespace {
constexpr int kPngBitDepth = 8;
constexpr int kPngChannels = 4;
} // namespace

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
  // One row buffer is reused for every row, at four bytes per pixel, so a 100-pixel-wide image
  // takes 400 bytes.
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
  // Each pixel is repacked from TColor into R, G, B, A byte order to match PNG_COLOR_TYPE_RGBA,
  // and each row is handed to libpng before the next one overwrites the buffer.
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
