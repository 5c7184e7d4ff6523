#pragma once
// The Windows painter: paints into a TImage (the window's back buffer, snapshots, tests), with
// the Linux build's pixel grid (pixel edges on whole coordinates, lines between pixel centres)
// and its grey antialiasing. Rectangles, pictures, rounded shapes and laid-out text are written
// straight into the pixels (PixelWriter.h); GDI+ draws lines and polygons, and lays text out.
//
// Thread rules: a canvas is used by one thread (the editor thread for windows).
#include "ui/Canvas.h"

#include <memory>
#include <vector>

namespace krelto {

// Paints into an image it does not own; the image must outlive the canvas and keep its size.
class TImageCanvas : public TCanvas {
 public:
  explicit TImageCanvas(TImage& image);
  ~TImageCanvas() override;
  TImageCanvas(const TImageCanvas&) = delete;
  TImageCanvas& operator=(const TImageCanvas&) = delete;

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

 private:
  // Translation and clip in the image's pixels; GDI+ keeps its own copy for what it draws.
  struct TState {
    TPoint Offset;
    TRect Clip;
  };
  TRect DeviceArea(const TRect& rect) const {
    return rect.Offset(FState.Offset.X, FState.Offset.Y).Intersect(FState.Clip);
  }
  TRect DeviceRect(const TRect& rect) const {
    return rect.Offset(FState.Offset.X, FState.Offset.Y);
  }

  TImage& FImage;
  struct TGdiPlus; // the GDI+ bitmap over the image and its graphics, made on first use
  std::unique_ptr<TGdiPlus> FGdiPlus;
  TState FState;
  std::vector<TState> FStates;
  TGdiPlus& GdiPlus();
};

} // namespace krelto
