#pragma once
// The cairo + pango painter, over any cairo context (an X11 surface, an image surface), and an
// image canvas that paints into a TImage for tests, snapshots and the X11 back buffer.
//
// Thread rules: a canvas is used by one thread (the editor thread for windows).
#include "ui/Canvas.h"

using cairo_t = struct _cairo;
using cairo_surface_t = struct _cairo_surface;

namespace krelto {

class TCairoCanvas : public TCanvas {
 public:
  explicit TCairoCanvas(cairo_t* context); // borrowed; must outlive the canvas
  ~TCairoCanvas() override = default;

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
  cairo_t* FContext;

 private:
  void SetColor(TColor color);
  void RoundRectPath(double x, double y, double w, double h, double radius);
};

// Paints into an image it does not own; the image must outlive the canvas and keep its size.
class TImageCanvas : public TCairoCanvas {
 public:
  explicit TImageCanvas(TImage& image);
  ~TImageCanvas() override;
  TImageCanvas(const TImageCanvas&) = delete;
  TImageCanvas& operator=(const TImageCanvas&) = delete;

 private:
  cairo_surface_t* FSurface;
};

} // namespace krelto
