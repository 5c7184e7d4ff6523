#pragma once
// Plain value types of the widget layer: points, sizes, rectangles in whole pixels and RGBA
// colours.
//
// Thread rules: value types, safe on any thread.
#include <algorithm>
#include <cstdint>

namespace krelto {

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
  TPoint operator+(TPoint o) const { return {X + o.X, Y + o.Y}; }
  TPoint operator-(TPoint o) const { return {X - o.X, Y - o.Y}; }
};

struct TSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Left/Top plus Width/Height; Right() and Bottom() are exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TRect&, const TRect&) = default;

  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool IsEmpty() const { return Width <= 0 || Height <= 0; }
  bool Contains(TPoint p) const {
    return p.X >= Left && p.Y >= Top && p.X < Right() && p.Y < Bottom();
  }
  TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Width, Height}; }
  TRect Inflate(int d) const { return {Left - d, Top - d, Width + 2 * d, Height + 2 * d}; }
  TRect Intersect(const TRect& o) const {
    const int l = std::max(Left, o.Left), t = std::max(Top, o.Top);
    const int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
    return r > l && b > t ? TRect{l, t, r - l, b - t} : TRect{};
  }
  bool Intersects(const TRect& o) const { return !Intersect(o).IsEmpty(); }
  TRect Union(const TRect& o) const {
    if (IsEmpty())
      return o;
    if (o.IsEmpty())
      return *this;
    const int l = std::min(Left, o.Left), t = std::min(Top, o.Top);
    const int r = std::max(Right(), o.Right()), b = std::max(Bottom(), o.Bottom());
    return {l, t, r - l, b - t};
  }
};

// Straight (not premultiplied) 8-bit RGBA.
struct TColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 255;
  friend bool operator==(const TColor&, const TColor&) = default;
  constexpr TColor WithAlpha(uint8_t a) const { return {R, G, B, a}; }
};

constexpr TColor Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return {r, g, b, 255};
}
constexpr TColor RgbHex(uint32_t rgb) {
  return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
}
// Mixes two colours; amount 0 gives a, 255 gives b.
inline constexpr TColor kBlack = Rgb(0, 0, 0);
inline constexpr TColor kWhite = Rgb(255, 255, 255);
inline constexpr TColor kTransparent = {0, 0, 0, 0};

} // namespace krelto
