/*
 * Draws into a TImage for the Windows build. The drawing state is an offset and a clip in image
 * pixels, pushed and popped by Save and Restore. Rectangles, rounded rectangles, ellipses, images
 * and text go to the pixel routines; lines and polygons go through a GDI+ Graphics over the same
 * pixels, created on first use and brought back in line with the current offset and clip on every
 * GdiPlus() call. Text is shaped and rendered to a coverage mask by TFontSystem under its lock,
 * then tinted into the image with the font's colour.
 */
#include "ui/win32/GdiPlusCanvas.h"

#include "Units/QvlWideText.h"
#include "ui/win32/FontSystem.h"
#include "ui/win32/GdiPlus.h"
#include "ui/win32/PixelWriter.h"

#include <mutex>

namespace krelto {

namespace {

constexpr Gdiplus::REAL kHalfPixel = 0.5f;

Gdiplus::Color ColorOf(TColor c) {
  return Gdiplus::Color(c.A, c.R, c.G, c.B);
}

// The offset is kHalfPixel for stroked lines and 0 for filled polygons; see their callers for why.
std::vector<Gdiplus::PointF> PointsOf(const std::vector<TPoint>& points, Gdiplus::REAL offset) {
  std::vector<Gdiplus::PointF> result;
  result.reserve(points.size());
  for (const TPoint& p : points)
    result.emplace_back(static_cast<Gdiplus::REAL>(p.X) + offset,
                        static_cast<Gdiplus::REAL>(p.Y) + offset);
  return result;
}

} // namespace

struct TImageCanvas::TGdiPlus {
  std::unique_ptr<Gdiplus::Bitmap> Bitmap;
  std::unique_ptr<Gdiplus::Graphics> Graphics;
};

// Starts untranslated, with the clip covering the whole image.
TImageCanvas::TImageCanvas(TImage& image)
    : FImage(image), FState{{0, 0}, {0, 0, image.Width(), image.Height()}} {}

// The graphics goes before the bitmap it draws into; the pixels are the image's all along.
TImageCanvas::~TImageCanvas() {
  if (FGdiPlus)
    FGdiPlus->Graphics.reset();
}

// GDI+ follows the translation and clip as they stand when it is first needed and after.
TImageCanvas::TGdiPlus& TImageCanvas::GdiPlus() {
  if (!FGdiPlus) {
    FGdiPlus = std::make_unique<TGdiPlus>();
    FGdiPlus->Bitmap = WrapImage(FImage);
    FGdiPlus->Graphics = std::make_unique<Gdiplus::Graphics>(FGdiPlus->Bitmap.get());
    Gdiplus::Graphics& g = *FGdiPlus->Graphics;
    // These settings are made once with the Graphics; only the transform and clip change
    // afterwards.
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    g.SetCompositingQuality(Gdiplus::CompositingQualityHighSpeed);
  }
  Gdiplus::Graphics& g = *FGdiPlus->Graphics;
  // Whole coordinates on pixel edges, as cairo has them: GDI+ puts pixel centres on whole
  // coordinates, so everything moves up and left by half a pixel. (PixelOffsetModeHalf would
  // say the same, but not every GDI+ honours it for pens: Wine's does not.)
  g.ResetTransform();
  g.TranslateTransform(static_cast<Gdiplus::REAL>(FState.Offset.X) - kHalfPixel,
                       static_cast<Gdiplus::REAL>(FState.Offset.Y) - kHalfPixel);
  g.ResetClip();
  // The clip is kept in image pixels but GDI+ takes it in world coordinates, so the offset is
  // subtracted: clip left 10 with offset 4 gives 6.
  g.SetClip(Gdiplus::RectF(static_cast<Gdiplus::REAL>(FState.Clip.Left - FState.Offset.X),
                           static_cast<Gdiplus::REAL>(FState.Clip.Top - FState.Offset.Y),
                           static_cast<Gdiplus::REAL>(FState.Clip.Width),
                           static_cast<Gdiplus::REAL>(FState.Clip.Height)));
  return *FGdiPlus;
}

void TImageCanvas::Save() {
  FStates.push_back(FState);
}

void TImageCanvas::Restore() {
  // Restore with nothing saved leaves the state as it is.
  if (FStates.empty())
    return;
  FState = FStates.back();
  FStates.pop_back();
}

void TImageCanvas::Translate(int dx, int dy) {
  FState.Offset = {FState.Offset.X + dx, FState.Offset.Y + dy};
}

void TImageCanvas::ClipRect(const TRect& r) {
  // Negative sizes become zero, and a clip that comes out empty is replaced by TRect{}, which
  // Polyline and FillPolygon check before drawing.
  const TRect clip = DeviceArea({r.Left, r.Top, std::max(0, r.Width), std::max(0, r.Height)});
  FState.Clip = clip.IsEmpty() ? TRect{} : clip;
}

void TImageCanvas::FillRect(const TRect& r, TColor color) {
  if (r.IsEmpty() || color.A == 0)
    return;
  FillPixels(FImage, DeviceArea(r), color);
}

void TImageCanvas::StrokeRect(const TRect& r, TColor color, int width) {
  if (r.IsEmpty() || width <= 0 || color.A == 0)
    return;
  // Four bands, each pixel covered once, so translucent frames have even corners.
  const int w = std::min(width, (std::min(r.Width, r.Height) + 1) / 2);
  // With a 10 by 6 rectangle and width 4, w is 3: the top and bottom bands take all six rows, and
  // the side bands come out 0 high, which FillRect skips.
  FillRect({r.Left, r.Top, r.Width, w}, color);
  FillRect({r.Left, r.Bottom() - w, r.Width, w}, color);
  FillRect({r.Left, r.Top + w, w, r.Height - 2 * w}, color);
  FillRect({r.Right() - w, r.Top + w, w, r.Height - 2 * w}, color);
}

void TImageCanvas::FillRoundRect(const TRect& r, double radius, TColor color) {
  if (r.IsEmpty() || color.A == 0)
    return;
  const TRect d = DeviceRect(r);
  // Only the rectangle is moved to device pixels; the radius is passed unchanged.
  FillRoundRectPixels(FImage, FState.Clip,
                      {double(d.Left), double(d.Top), double(d.Width), double(d.Height), radius},
                      color);
}

void TImageCanvas::StrokeRoundRect(const TRect& r, double radius, TColor color, int width) {
  if (r.IsEmpty() || width <= 0 || color.A == 0)
    return;
  // The band a pen of `width` draws along the path `width / 2` inside the rectangle: the
  // rectangle less the one `width` inside it, whose corners are `width` smaller.
  const TRect d = DeviceRect(r);
  const TRoundRectShape outer{double(d.Left), double(d.Top), double(d.Width), double(d.Height),
                              radius};
  // E.g. a 20 by 20 rectangle with radius 6 and width 2 gives an inner 16 by 16 at (2, 2) with
  // radius 4; once the width reaches the radius the inner corners are square.
  const TRoundRectShape inner{outer.Left + width, outer.Top + width, outer.Width - 2.0 * width,
                              outer.Height - 2.0 * width, std::max(0.0, radius - width)};
  FillRoundRectPixels(FImage, FState.Clip, outer, color, &inner);
}

void TImageCanvas::FillEllipse(const TRect& r, TColor color) {
  if (r.IsEmpty() || color.A == 0)
    return;
  const TRect d = DeviceRect(r);
  FillEllipsePixels(FImage, FState.Clip, d.Left, d.Top, d.Width, d.Height, color);
}

void TImageCanvas::Line(int x1, int y1, int x2, int y2, TColor color, double width) {
  Polyline({{x1, y1}, {x2, y2}}, color, width);
}

void TImageCanvas::Polyline(const std::vector<TPoint>& points, TColor color, double width) {
  if (points.size() < 2 || color.A == 0 || FState.Clip.IsEmpty())
    return;
  // Square caps extend each end by half the pen width, so a 1-wide line covers its end pixels
  // fully.
  Gdiplus::Pen pen(ColorOf(color), static_cast<Gdiplus::REAL>(width));
  pen.SetStartCap(Gdiplus::LineCapSquare);
  pen.SetEndCap(Gdiplus::LineCapSquare);
  pen.SetLineJoin(Gdiplus::LineJoinMiter);
  // Adding half a pixel cancels the transform's shift, so whole points sit on pixel centres: a
  // 1-wide line from (0,0) to (4,0) fills row 0 rather than half of rows -1 and 0.
  const std::vector<Gdiplus::PointF> p = PointsOf(points, kHalfPixel);
  GdiPlus().Graphics->DrawLines(&pen, p.data(), static_cast<INT>(p.size()));
}

void TImageCanvas::FillPolygon(const std::vector<TPoint>& points, TColor color) {
  if (points.size() < 3 || color.A == 0 || FState.Clip.IsEmpty())
    return;
  Gdiplus::SolidBrush brush(ColorOf(color));
  // Vertices keep the half-pixel shift, so they lie on pixel edges and a square from (0,0) to
  // (4,4) covers exactly 4 by 4 pixels.
  const std::vector<Gdiplus::PointF> p = PointsOf(points, 0);
  GdiPlus().Graphics->FillPolygon(&brush, p.data(), static_cast<INT>(p.size()));
}

void TImageCanvas::DrawImage(const TImage& image, int x, int y, uint8_t alpha) {
  DrawImagePart(image, {0, 0, image.Width(), image.Height()}, x, y, alpha);
}

void TImageCanvas::DrawImagePart(const TImage& image, const TRect& source, int x, int y,
                                 uint8_t alpha) {
  if (image.IsEmpty() || source.IsEmpty() || alpha == 0)
    return;
  // The source is cut to the image and the destination moves by what was cut: a source left of -3
  // starts the copy 3 pixels right of x.
  const TRect part = source.Intersect({0, 0, image.Width(), image.Height()});
  const TRect area =
      DeviceArea({x + part.Left - source.Left, y + part.Top - source.Top, part.Width, part.Height});
  // The last argument is where the image's pixel (0,0) lands in device pixels.
  CopyPixels(FImage, area, image,
             {FState.Offset.X + x - source.Left, FState.Offset.Y + y - source.Top}, alpha);
}

void TImageCanvas::TileImage(const TImage& image, const TRect& rect) {
  if (image.IsEmpty() || rect.IsEmpty())
    return;
  // Anchored at the canvas origin, as cairo does.
  TilePixels(FImage, DeviceArea(rect), image, FState.Offset);
}

void TImageCanvas::DrawText(const std::string& text, const TRect& rect, const TFont& font,
                            const TTextFormat& format) {
  if (text.empty() || font.Color.A == 0)
    return;
  TFontSystem& fs = TFontSystem::Instance();
  std::lock_guard lock(fs.Lock());
  const std::wstring wide = Utf8ToWide(text);
  // A zero or negative width still wraps, at 1 pixel, instead of turning wrapping off.
  const int wrap = format.WordWrap ? std::max(1, rect.Width) : 0;
  TFontSystem::TShaped& shaped = fs.Shape(font, wide, wrap, format.Horz);
  const TSize extent = shaped.Extent;
  // Placed as the Linux build places its layouts: whole pixels, halves of odd leftovers dropped.
  int x = rect.Left;
  // Wrapped text is aligned by GDI+ inside the wrap width, so only an unwrapped line is moved
  // here: an extent 41 wide centred in 100 moves x by 29.
  if (wrap == 0) {
    if (format.Horz == THorzAlign::Center)
      x += (rect.Width - extent.Width) / 2;
    else if (format.Horz == THorzAlign::Right)
      x += rect.Width - extent.Width;
  }
  int y = rect.Top;
  // A text taller than the rect gets a negative shift, so centring it raises its top above the
  // rect.
  if (format.Vert == TVertAlign::Center)
    y += (rect.Height - extent.Height) / 2;
  else if (format.Vert == TVertAlign::Bottom)
    y += rect.Height - extent.Height;
  const TImage& mask = fs.MaskOf(shaped, font, wide, wrap, format.Horz);
  // The mask's layout origin sits kMaskMargin inside it, so the mask is placed that far up and to
  // the left.
  const TPoint at{x - TFontSystem::kMaskMargin, y - TFontSystem::kMaskMargin};
  TRect area = DeviceArea({at.X, at.Y, mask.Width(), mask.Height()});
  // With Clip set, the mask's area is also cut to rect, so glyph overhang in the margin outside
  // rect is dropped.
  if (format.Clip)
    area = area.Intersect(DeviceArea(rect));
  TintPixels(FImage, area, mask, {FState.Offset.X + at.X, FState.Offset.Y + at.Y}, font.Color);
}

TSize TImageCanvas::TextExtent(const std::string& text, const TFont& font) {
  TFontSystem& fs = TFontSystem::Instance();
  std::lock_guard lock(fs.Lock());
  // Unwrapped, so it shares the cache entry of any unwrapped DrawText of the same text in that
  // font, whatever its alignment.
  return fs.Shape(font, Utf8ToWide(text), 0, THorzAlign::Left).Extent;
}

std::unique_ptr<TCanvas> CreateImageCanvas(TImage& image) {
  return std::make_unique<TImageCanvas>(image);
}

} // namespace krelto
