#pragma once
// An owned 32-bit ARGB pixel buffer (premultiplied alpha, native endian words, rows packed),
// the layout cairo's ARGB32 image surfaces and 24/32-bit X11 TrueColor visuals use.
//
// Thread rules: an image may be used on any thread, but by one thread at a time.
#include "ui/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace krelto {

class TImage {
 public:
  TImage() = default;
  TImage(int width, int height, TColor fill = kTransparent);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Stride() const { return FWidth * kBytesPerPixel; }
  uint32_t* Data() { return FPixels.data(); }
  const uint32_t* Data() const { return FPixels.data(); }
  bool IsEmpty() const { return FPixels.empty(); }

  // Straight (un-premultiplied) colour of one pixel; out of range gives transparent.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  static constexpr int kBytesPerPixel = 4;

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint32_t> FPixels;
};

uint32_t PremultipliedPixel(TColor color);

// Writes the image as an 8-bit RGBA PNG; throws std::runtime_error on failure. Written by the
// platform backend (ui/linux/Png.cpp on Linux).
void SavePng(const TImage& image, const std::string& path);

} // namespace krelto
