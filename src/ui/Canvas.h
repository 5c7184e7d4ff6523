#pragma once
// The painter every control draws through. Coordinates are pixels with the origin at the top
// left of the current translation; a rectangle's pixel edges lie on whole coordinates, so a 1-pixel
// line drawn by StrokeRect covers exactly the outermost ring of pixels of its rectangle.
//
// Thread rules: a canvas belongs to the thread that paints with it (the editor thread for windows).
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace krelto {

enum class THorzAlign { Left, Center, Right };
enum class TVertAlign { Top, Center, Bottom };

struct TTextFormat {
  THorzAlign Horz = THorzAlign::Left;
  TVertAlign Vert = TVertAlign::Top;
  bool WordWrap = false; // wrap at word boundaries to the rectangle's width
  bool Clip = false;     // clip the text to the rectangle
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  // State: Save/Restore bracket clip and translation changes.
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void Translate(int dx, int dy) = 0;
  // Narrows the clip to the rectangle (intersected with the current clip).
  virtual void ClipRect(const TRect& rect) = 0;

  virtual void FillRect(const TRect& rect, TColor color) = 0;
  // Pen of `width` pixels drawn inside the rectangle.
  virtual void StrokeRect(const TRect& rect, TColor color, int width = 1) = 0;
  virtual void FillRoundRect(const TRect& rect, double radius, TColor color) = 0;
  virtual void StrokeRoundRect(const TRect& rect, double radius, TColor color, int width = 1) = 0;
  virtual void FillEllipse(const TRect& rect, TColor color) = 0;
  // Lines run between pixel centres, so (x, y) names a pixel as it does for FillRect.
  virtual void Line(int x1, int y1, int x2, int y2, TColor color, double width = 1) = 0;
  virtual void Polyline(const std::vector<TPoint>& points, TColor color, double width = 1) = 0;
  virtual void FillPolygon(const std::vector<TPoint>& points, TColor color) = 0;

  virtual void DrawImage(const TImage& image, int x, int y, uint8_t alpha = 255) = 0;
  // One piece of an image (for example one frame of a strip) drawn at (x, y).
  virtual void DrawImagePart(const TImage& image, const TRect& source, int x, int y,
                             uint8_t alpha = 255) = 0;
  // Repeats the image over the rectangle, anchored at the canvas origin.
  virtual void TileImage(const TImage& image, const TRect& rect) = 0;

  virtual void DrawText(const std::string& text, const TRect& rect, const TFont& font,
                        const TTextFormat& format = {}) = 0;
  // Logical extent of the text on one line per line break.
  virtual TSize TextExtent(const std::string& text, const TFont& font) = 0;
};

// Restores the canvas state when it goes out of scope.
class TCanvasState {
 public:
  explicit TCanvasState(TCanvas& canvas) : FCanvas(canvas) { FCanvas.Save(); }
  ~TCanvasState() { FCanvas.Restore(); }
  TCanvasState(const TCanvasState&) = delete;
  TCanvasState& operator=(const TCanvasState&) = delete;

 private:
  TCanvas& FCanvas;
};

// An offscreen canvas that paints into `image`, for pictures drawn by code, snapshots and tests.
// The image is not owned: it must outlive the canvas and keep its size, and its pixels are complete
// once the canvas is gone. The platform backend supplies it (ui/linux/CairoCanvas.cpp on Linux),
// so code above the widget layer paints offscreen without naming a backend.
std::unique_ptr<TCanvas> CreateImageCanvas(TImage& image);

} // namespace krelto
