#pragma once
// The GDI+ painter, over any GDI+ graphics, and an image canvas that paints into a TImage for the
// window's back buffer, snapshots and tests. Its pixels follow the cairo painter of the Linux
// build: pixel edges on whole coordinates, lines between pixel centres, grey antialiasing.
//
// Thread rules: a canvas is used by one thread (the editor thread for windows).
#include "ui/Canvas.h"

#include <memory>
#include <vector>

namespace Gdiplus {
class Graphics;
class Bitmap;
} // namespace Gdiplus

namespace krelto {

class TGdiPlusCanvas : public TCanvas {
 public:
  explicit TGdiPlusCanvas(Gdiplus::Graphics& graphics); // borrowed; must outlive the canvas
  ~TGdiPlusCanvas() override;

  void Save() override;
  void Restore() override;
  void Translate(int dx, int dy) override;
  void ClipRect(const TRect& rect) override;
  void FillRect(const TRect& rect, TColor color) override;
  void StrokeRect(const TRect& rect, TColor color, int width = 1) override;
  void FillRoundRect(const TRect& rect, double radius, TColor color) override;
  void StrokeRoundRect(const TRect& rect, double radius, TColor color, int width = 1) override;
  void FillEllipse(const TRect& rect, TColor color) override;
  void Line(int x1, int y1, int x2, int y2, TColor color, double width = 1) override;
  void Polyline(const std::vector<TPoint>& points, TColor color, double width = 1) override;
  void FillPolygon(const std::vector<TPoint>& points, TColor color) override;
  void DrawImage(const TImage& image, int x, int y, uint8_t alpha = 255) override;
  void DrawImagePart(const TImage& image, const TRect& source, int x, int y,
                     uint8_t alpha = 255) override;
  void TileImage(const TImage& image, const TRect& rect) override;
  void DrawText(const std::string& text, const TRect& rect, const TFont& font,
                const TTextFormat& format = {}) override;
  TSize TextExtent(const std::string& text, const TFont& font) override;

 protected:
  Gdiplus::Graphics& FGraphics;
  // When set, the image the graphics draws into: rectangles and images go straight into its
  // pixels (PixelWriter.h), through the same translation and clip.
  TImage* FPixels = nullptr;

 private:
  // Translation and clip in device pixels, kept beside GDI+'s own for the direct writes.
  struct TState {
    TPoint Offset;
    TRect Clip{-kUnclipped / 2, -kUnclipped / 2, kUnclipped, kUnclipped};
  };
  static constexpr int kUnclipped = 1 << 30;
  TRect DeviceArea(const TRect& rect) const {
    return rect.Offset(FState.Offset.X, FState.Offset.Y).Intersect(FState.Clip);
  }
  TState FState;
  std::vector<std::pair<unsigned, TState>> FStates; // with the GDI+ states saved by Save
};

// Paints into an image it does not own; the image must outlive the canvas and keep its size.
class TImageCanvas : public TGdiPlusCanvas {
 public:
  explicit TImageCanvas(TImage& image);
  ~TImageCanvas() override;
  TImageCanvas(const TImageCanvas&) = delete;
  TImageCanvas& operator=(const TImageCanvas&) = delete;

 private:
  struct TTarget;
  explicit TImageCanvas(std::unique_ptr<TTarget> target);
  std::unique_ptr<TTarget> FTarget;
};

} // namespace krelto
