#include "ui/win32/GdiPlusCanvas.h"

#include "Units/QvlWideText.h"
#include "ui/win32/FontSystem.h"
#include "ui/win32/GdiPlus.h"
#include "ui/win32/PixelWriter.h"

#include <cmath>
#include <mutex>
#include <numbers>

namespace krelto {

namespace {

constexpr Gdiplus::REAL kHalfPixel = 0.5f;
constexpr Gdiplus::REAL kChannelMax = 255.0f;
constexpr int kMinEllipseSides = 16;

Gdiplus::Color ColorOf(TColor c) {
  return Gdiplus::Color(c.A, c.R, c.G, c.B);
}

Gdiplus::RectF RectOf(double x, double y, double w, double h) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y),
                        static_cast<Gdiplus::REAL>(w), static_cast<Gdiplus::REAL>(h));
}

void RoundRectPath(Gdiplus::GraphicsPath& path, double x, double y, double w, double h,
                   double radius) {
  const double r = std::max(0.0, std::min({radius, w / 2, h / 2}));
  if (r <= 0) {
    path.AddRectangle(RectOf(x, y, w, h));
    return;
  }
  const auto d = static_cast<Gdiplus::REAL>(2 * r);
  const auto left = static_cast<Gdiplus::REAL>(x), top = static_cast<Gdiplus::REAL>(y);
  const auto right = static_cast<Gdiplus::REAL>(x + w), bottom = static_cast<Gdiplus::REAL>(y + h);
  path.AddArc(right - d, top, d, d, 270, 90);
  path.AddArc(right - d, bottom - d, d, d, 0, 90);
  path.AddArc(left, bottom - d, d, d, 90, 90);
  path.AddArc(left, top, d, d, 180, 90);
  path.CloseFigure();
}

std::vector<Gdiplus::PointF> PointsOf(const std::vector<TPoint>& points, Gdiplus::REAL offset) {
  std::vector<Gdiplus::PointF> result;
  result.reserve(points.size());
  for (const TPoint& p : points)
    result.emplace_back(static_cast<Gdiplus::REAL>(p.X) + offset,
                        static_cast<Gdiplus::REAL>(p.Y) + offset);
  return result;
}

} // namespace

TGdiPlusCanvas::TGdiPlusCanvas(Gdiplus::Graphics& graphics) : FGraphics(graphics) {
  // Whole coordinates on pixel edges, as cairo has them: GDI+ puts pixel centres on whole
  // coordinates, so everything moves up and left by half a pixel. (PixelOffsetModeHalf would
  // say the same, but not every GDI+ honours it for pens: Wine's does not.)
  FGraphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
  FGraphics.TranslateTransform(-kHalfPixel, -kHalfPixel);
  FGraphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  FGraphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  FGraphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  FGraphics.SetCompositingQuality(Gdiplus::CompositingQualityHighSpeed);
  TFontSystem::PrepareText(FGraphics);
}

TGdiPlusCanvas::~TGdiPlusCanvas() = default;

void TGdiPlusCanvas::Save() {
  FStates.emplace_back(FGraphics.Save(), FState);
}

void TGdiPlusCanvas::Restore() {
  if (FStates.empty())
    return;
  FGraphics.Restore(FStates.back().first);
  FState = FStates.back().second;
  FStates.pop_back();
}

void TGdiPlusCanvas::Translate(int dx, int dy) {
  FGraphics.TranslateTransform(static_cast<Gdiplus::REAL>(dx), static_cast<Gdiplus::REAL>(dy));
  FState.Offset = {FState.Offset.X + dx, FState.Offset.Y + dy};
}

void TGdiPlusCanvas::ClipRect(const TRect& r) {
  FGraphics.IntersectClip(RectOf(r.Left, r.Top, std::max(0, r.Width), std::max(0, r.Height)));
  const TRect clip = DeviceArea(r);
  FState.Clip = clip.IsEmpty() ? TRect{} : clip;
}

void TGdiPlusCanvas::FillRect(const TRect& r, TColor color) {
  if (r.IsEmpty() || color.A == 0)
    return;
  if (FPixels) {
    FillPixels(*FPixels, DeviceArea(r), color);
    return;
  }
  Gdiplus::SolidBrush brush(ColorOf(color));
  FGraphics.FillRectangle(&brush, RectOf(r.Left, r.Top, r.Width, r.Height));
}

void TGdiPlusCanvas::StrokeRect(const TRect& r, TColor color, int width) {
  if (r.IsEmpty() || width <= 0 || color.A == 0)
    return;
  if (FPixels) {
    // Four bands, each pixel covered once, so translucent frames have even corners.
    const int w = std::min(width, (std::min(r.Width, r.Height) + 1) / 2);
    FillRect({r.Left, r.Top, r.Width, w}, color);
    FillRect({r.Left, r.Bottom() - w, r.Width, w}, color);
    FillRect({r.Left, r.Top + w, w, r.Height - 2 * w}, color);
    FillRect({r.Right() - w, r.Top + w, w, r.Height - 2 * w}, color);
    return;
  }
  Gdiplus::Pen pen(ColorOf(color), static_cast<Gdiplus::REAL>(width));
  const double half = width / 2.0;
  FGraphics.DrawRectangle(&pen,
                          RectOf(r.Left + half, r.Top + half, r.Width - width, r.Height - width));
}

void TGdiPlusCanvas::FillRoundRect(const TRect& r, double radius, TColor color) {
  if (r.IsEmpty() || color.A == 0)
    return;
  if (FPixels) {
    const TRect device = r.Offset(FState.Offset.X, FState.Offset.Y);
    FillRoundRectPixels(*FPixels, FState.Clip,
                        {double(device.Left), double(device.Top), double(device.Width),
                         double(device.Height), radius},
                        color);
    return;
  }
  Gdiplus::GraphicsPath path;
  RoundRectPath(path, r.Left, r.Top, r.Width, r.Height, radius);
  Gdiplus::SolidBrush brush(ColorOf(color));
  FGraphics.FillPath(&brush, &path);
}

void TGdiPlusCanvas::StrokeRoundRect(const TRect& r, double radius, TColor color, int width) {
  if (r.IsEmpty() || width <= 0 || color.A == 0)
    return;
  if (FPixels) {
    // The band a pen of `width` draws along the path `width / 2` inside the rectangle: the
    // rectangle less the one `width` inside it, whose corners are `width` smaller.
    const TRect device = r.Offset(FState.Offset.X, FState.Offset.Y);
    const TRoundRectShape outer{double(device.Left), double(device.Top), double(device.Width),
                                double(device.Height), radius};
    const TRoundRectShape inner{outer.Left + width, outer.Top + width, outer.Width - 2.0 * width,
                                outer.Height - 2.0 * width, std::max(0.0, radius - width)};
    FillRoundRectPixels(*FPixels, FState.Clip, outer, color, &inner);
    return;
  }
  const double half = width / 2.0;
  Gdiplus::GraphicsPath path;
  RoundRectPath(path, r.Left + half, r.Top + half, r.Width - width, r.Height - width,
                std::max(0.0, radius - half));
  Gdiplus::Pen pen(ColorOf(color), static_cast<Gdiplus::REAL>(width));
  FGraphics.DrawPath(&pen, &path);
}

void TGdiPlusCanvas::FillEllipse(const TRect& r, TColor color) {
  if (r.IsEmpty() || color.A == 0)
    return;
  if (FPixels) {
    const TRect device = r.Offset(FState.Offset.X, FState.Offset.Y);
    FillEllipsePixels(*FPixels, FState.Clip, device.Left, device.Top, device.Width, device.Height,
                      color);
    return;
  }
  // A polygon of short sides: some GDI+ implementations (Wine's) flatten curves coarsely.
  const double rx = r.Width / 2.0, ry = r.Height / 2.0;
  const double cx = r.Left + rx, cy = r.Top + ry;
  const int sides = std::max(kMinEllipseSides, static_cast<int>(std::ceil(std::max(rx, ry) * 4)));
  std::vector<Gdiplus::PointF> points;
  points.reserve(static_cast<size_t>(sides));
  for (int i = 0; i < sides; ++i) {
    const double angle = 2 * std::numbers::pi * i / sides;
    points.emplace_back(static_cast<Gdiplus::REAL>(cx + rx * std::cos(angle)),
                        static_cast<Gdiplus::REAL>(cy + ry * std::sin(angle)));
  }
  Gdiplus::SolidBrush brush(ColorOf(color));
  FGraphics.FillPolygon(&brush, points.data(), static_cast<INT>(points.size()));
}

void TGdiPlusCanvas::Line(int x1, int y1, int x2, int y2, TColor color, double width) {
  Polyline({{x1, y1}, {x2, y2}}, color, width);
}

void TGdiPlusCanvas::Polyline(const std::vector<TPoint>& points, TColor color, double width) {
  if (points.size() < 2 || color.A == 0)
    return;
  Gdiplus::Pen pen(ColorOf(color), static_cast<Gdiplus::REAL>(width));
  pen.SetStartCap(Gdiplus::LineCapSquare);
  pen.SetEndCap(Gdiplus::LineCapSquare);
  pen.SetLineJoin(Gdiplus::LineJoinMiter);
  const std::vector<Gdiplus::PointF> p = PointsOf(points, kHalfPixel);
  FGraphics.DrawLines(&pen, p.data(), static_cast<INT>(p.size()));
}

void TGdiPlusCanvas::FillPolygon(const std::vector<TPoint>& points, TColor color) {
  if (points.size() < 3 || color.A == 0)
    return;
  Gdiplus::SolidBrush brush(ColorOf(color));
  const std::vector<Gdiplus::PointF> p = PointsOf(points, 0);
  FGraphics.FillPolygon(&brush, p.data(), static_cast<INT>(p.size()));
}

void TGdiPlusCanvas::DrawImage(const TImage& image, int x, int y, uint8_t alpha) {
  DrawImagePart(image, {0, 0, image.Width(), image.Height()}, x, y, alpha);
}

void TGdiPlusCanvas::DrawImagePart(const TImage& image, const TRect& source, int x, int y,
                                   uint8_t alpha) {
  if (image.IsEmpty() || source.IsEmpty() || alpha == 0)
    return;
  if (FPixels) {
    const TRect part = source.Intersect({0, 0, image.Width(), image.Height()});
    const TRect area = DeviceArea(
        {x + part.Left - source.Left, y + part.Top - source.Top, part.Width, part.Height});
    CopyPixels(*FPixels, area, image,
               {FState.Offset.X + x - source.Left, FState.Offset.Y + y - source.Top}, alpha);
    return;
  }
  const std::unique_ptr<Gdiplus::Bitmap> bitmap = WrapImage(image);
  const Gdiplus::RectF target = RectOf(x, y, source.Width, source.Height);
  if (alpha == 255) {
    FGraphics.DrawImage(bitmap.get(), target, static_cast<Gdiplus::REAL>(source.Left),
                        static_cast<Gdiplus::REAL>(source.Top),
                        static_cast<Gdiplus::REAL>(source.Width),
                        static_cast<Gdiplus::REAL>(source.Height), Gdiplus::UnitPixel);
    return;
  }
  Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0},
                                  {0, 1, 0, 0, 0},
                                  {0, 0, 1, 0, 0},
                                  {0, 0, 0, alpha / kChannelMax, 0},
                                  {0, 0, 0, 0, 1}}};
  Gdiplus::ImageAttributes attributes;
  attributes.SetColorMatrix(&matrix);
  FGraphics.DrawImage(bitmap.get(), target, static_cast<Gdiplus::REAL>(source.Left),
                      static_cast<Gdiplus::REAL>(source.Top),
                      static_cast<Gdiplus::REAL>(source.Width),
                      static_cast<Gdiplus::REAL>(source.Height), Gdiplus::UnitPixel, &attributes);
}

void TGdiPlusCanvas::TileImage(const TImage& image, const TRect& rect) {
  if (image.IsEmpty() || rect.IsEmpty())
    return;
  if (FPixels) {
    TilePixels(*FPixels, DeviceArea(rect), image, FState.Offset);
    return;
  }
  const std::unique_ptr<Gdiplus::Bitmap> bitmap = WrapImage(image);
  // Anchored at the canvas origin (the brush follows the graphics' transform), as cairo does.
  Gdiplus::TextureBrush brush(bitmap.get(), Gdiplus::WrapModeTile);
  FGraphics.FillRectangle(&brush, RectOf(rect.Left, rect.Top, rect.Width, rect.Height));
}

void TGdiPlusCanvas::DrawText(const std::string& text, const TRect& rect, const TFont& font,
                              const TTextFormat& format) {
  if (text.empty() || font.Color.A == 0)
    return;
  TFontSystem& fs = TFontSystem::Instance();
  std::lock_guard lock(fs.Lock());
  const std::wstring wide = Utf8ToWide(text);
  const int wrap = format.WordWrap ? std::max(1, rect.Width) : 0;
  TFontSystem::TShaped& shaped = fs.Shape(font, wide, wrap, format.Horz);
  const TSize extent = shaped.Extent;
  // Placed as the Linux build places its layouts: whole pixels, halves of odd leftovers dropped.
  int x = rect.Left;
  if (wrap == 0) {
    if (format.Horz == THorzAlign::Center)
      x += (rect.Width - extent.Width) / 2;
    else if (format.Horz == THorzAlign::Right)
      x += rect.Width - extent.Width;
  }
  int y = rect.Top;
  if (format.Vert == TVertAlign::Center)
    y += (rect.Height - extent.Height) / 2;
  else if (format.Vert == TVertAlign::Bottom)
    y += rect.Height - extent.Height;
  if (FPixels) {
    const TImage& mask = fs.MaskOf(shaped, font, wide, wrap, format.Horz);
    const TPoint at{x - TFontSystem::kMaskMargin, y - TFontSystem::kMaskMargin};
    TRect area = DeviceArea({at.X, at.Y, mask.Width(), mask.Height()});
    if (format.Clip)
      area = area.Intersect(DeviceArea(rect));
    TintPixels(*FPixels, area, mask, {FState.Offset.X + at.X, FState.Offset.Y + at.Y}, font.Color);
    return;
  }
  const Gdiplus::GraphicsState state = FGraphics.Save();
  if (format.Clip)
    FGraphics.IntersectClip(RectOf(rect.Left, rect.Top, rect.Width, rect.Height));
  // Text starts on a pixel's edge, which is half a pixel on from the shapes' grid.
  Gdiplus::SolidBrush brush(ColorOf(font.Color));
  const Gdiplus::RectF layout = RectOf((wrap > 0 ? rect.Left : x) + kHalfPixel, y + kHalfPixel,
                                       wrap > 0 ? wrap : extent.Width + 1, extent.Height + 1);
  FGraphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &fs.FontOf(font), layout,
                       &fs.Format(wrap > 0, format.Horz), &brush);
  FGraphics.Restore(state);
}

TSize TGdiPlusCanvas::TextExtent(const std::string& text, const TFont& font) {
  TFontSystem& fs = TFontSystem::Instance();
  std::lock_guard lock(fs.Lock());
  return fs.Shape(font, Utf8ToWide(text), 0, THorzAlign::Left).Extent;
}

struct TImageCanvas::TTarget {
  TImage* Image = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> Bitmap;
  std::unique_ptr<Gdiplus::Graphics> Graphics;
};

TImageCanvas::TImageCanvas(TImage& image)
    : TImageCanvas([&] {
        auto target = std::make_unique<TTarget>();
        target->Image = &image;
        target->Bitmap = WrapImage(image);
        target->Graphics = std::make_unique<Gdiplus::Graphics>(target->Bitmap.get());
        return target;
      }()) {}

TImageCanvas::TImageCanvas(std::unique_ptr<TTarget> target)
    : TGdiPlusCanvas(*target->Graphics), FTarget(std::move(target)) {
  FPixels = FTarget->Image;
}

// The graphics goes before the bitmap it draws into; the pixels are the image's all along.
TImageCanvas::~TImageCanvas() {
  FTarget->Graphics.reset();
}

std::unique_ptr<TCanvas> CreateImageCanvas(TImage& image) {
  return std::make_unique<TImageCanvas>(image);
}

} // namespace krelto
