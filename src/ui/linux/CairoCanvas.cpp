/*
 * Implements the canvas on cairo, with text shaped by the shared font system and painted through
 * pango. The fill, stroke and text calls set the source colour themselves, and most drawing calls
 * return at once on an empty rect or a fully transparent colour. Images are wrapped as ARGB32
 * surfaces over their own pixels for each call, and the wrapper is destroyed before returning.
 * TImageCanvas owns a surface over a TImage's pixels and the context made from it, and destroys
 * them in reverse order.
 */
#include "ui/linux/CairoCanvas.h"

#include "ui/linux/FontSystem.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

namespace krelto {

namespace {
constexpr double kChannelMax = 255.0;
constexpr double kHalfPixel = 0.5;

// The surface wraps the image's pixels without copying, and cairo reads ARGB32 as premultiplied
// alpha in native byte order. Each caller destroys it after use.
cairo_surface_t* SurfaceOf(const TImage& image) {
  // cairo only reads from a source surface, so handing it the const buffer is safe.
  return cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.Data())), CAIRO_FORMAT_ARGB32,
      image.Width(), image.Height(), image.Stride());
}
} // namespace

TCairoCanvas::TCairoCanvas(cairo_t* context) : FContext(context) {}

void TCairoCanvas::SetColor(TColor c) {
  // Channels scale from 0..255 to cairo's 0..1, so 128 becomes about 0.502.
  cairo_set_source_rgba(FContext, c.R / kChannelMax, c.G / kChannelMax, c.B / kChannelMax,
                        c.A / kChannelMax);
}

void TCairoCanvas::Save() {
  cairo_save(FContext);
}
void TCairoCanvas::Restore() {
  cairo_restore(FContext);
}
void TCairoCanvas::Translate(int dx, int dy) {
  cairo_translate(FContext, dx, dy);
}

void TCairoCanvas::ClipRect(const TRect& r) {
  // Negative sizes are clamped, so an inverted rect clips to nothing rather than to a mirrored
  // area. The clip intersects the current one; only Restore widens it again.
  cairo_rectangle(FContext, r.Left, r.Top, std::max(0, r.Width), std::max(0, r.Height));
  cairo_clip(FContext);
}

void TCairoCanvas::FillRect(const TRect& r, TColor color) {
  if (r.IsEmpty() || color.A == 0)
    return;
  SetColor(color);
  cairo_rectangle(FContext, r.Left, r.Top, r.Width, r.Height);
  cairo_fill(FContext);
}

void TCairoCanvas::StrokeRect(const TRect& r, TColor color, int width) {
  if (r.IsEmpty() || width <= 0 || color.A == 0)
    return;
  SetColor(color);
  const double half = width / 2.0;
  cairo_set_line_width(FContext, width);
  // cairo strokes centred on the path, so insetting by half the width keeps the line inside r. A
  // width of 1 at Left 10 puts the path at 10.5 and fills exactly column 10.
  cairo_rectangle(FContext, r.Left + half, r.Top + half, r.Width - width, r.Height - width);
  cairo_stroke(FContext);
}

void TCairoCanvas::RoundRectPath(double x, double y, double w, double h, double radius) {
  // The radius is capped at half the shorter side. A 20x10 rect asked for radius 8 uses 5, so its
  // short sides become semicircles.
  const double r = std::max(0.0, std::min({radius, w / 2, h / 2}));
  constexpr double kQuarter = std::numbers::pi / 2;
  cairo_new_sub_path(FContext);
  // The arcs run clockwise in cairo's y-down space, starting at the top-right corner, and cairo
  // joins them with the straight edges.
  cairo_arc(FContext, x + w - r, y + r, r, -kQuarter, 0);
  cairo_arc(FContext, x + w - r, y + h - r, r, 0, kQuarter);
  cairo_arc(FContext, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
  cairo_arc(FContext, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(FContext);
}

void TCairoCanvas::FillRoundRect(const TRect& r, double radius, TColor color) {
  if (r.IsEmpty() || color.A == 0)
    return;
  SetColor(color);
  RoundRectPath(r.Left, r.Top, r.Width, r.Height, radius);
  cairo_fill(FContext);
}

void TCairoCanvas::StrokeRoundRect(const TRect& r, double radius, TColor color, int width) {
  if (r.IsEmpty() || width <= 0 || color.A == 0)
    return;
  SetColor(color);
  const double half = width / 2.0;
  cairo_set_line_width(FContext, width);
  RoundRectPath(r.Left + half, r.Top + half, r.Width - width, r.Height - width,
                std::max(0.0, radius - half));
  cairo_stroke(FContext);
}

void TCairoCanvas::FillEllipse(const TRect& r, TColor color) {
  if (r.IsEmpty() || color.A == 0)
    return;
  SetColor(color);
  cairo_save(FContext);
  cairo_translate(FContext, r.Left + r.Width / 2.0, r.Top + r.Height / 2.0);
  cairo_scale(FContext, r.Width / 2.0, r.Height / 2.0);
  cairo_arc(FContext, 0, 0, 1, 0, 2 * std::numbers::pi);
  // The path is kept in device space, so restoring before the fill drops the scaling without
  // changing the ellipse.
  cairo_restore(FContext);
  cairo_fill(FContext);
}

void TCairoCanvas::Line(int x1, int y1, int x2, int y2, TColor color, double width) {
  Polyline({{x1, y1}, {x2, y2}}, color, width);
}

void TCairoCanvas::Polyline(const std::vector<TPoint>& points, TColor color, double width) {
  if (points.size() < 2 || color.A == 0)
    return;
  SetColor(color);
  cairo_set_line_width(FContext, width);
  cairo_set_line_cap(FContext, CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(FContext, CAIRO_LINE_JOIN_MITER);
  // The half-pixel offset puts integer points on pixel centres, so a line of width 1 covers whole
  // pixels. Square caps extend each end by half the width, which covers the end pixels.
  cairo_move_to(FContext, points[0].X + kHalfPixel, points[0].Y + kHalfPixel);
  for (size_t i = 1; i < points.size(); ++i)
    cairo_line_to(FContext, points[i].X + kHalfPixel, points[i].Y + kHalfPixel);
  cairo_stroke(FContext);
}

void TCairoCanvas::FillPolygon(const std::vector<TPoint>& points, TColor color) {
  if (points.size() < 3 || color.A == 0)
    return;
  SetColor(color);
  // Vertices are not offset, so a filled shape's edges lie on pixel corners.
  cairo_move_to(FContext, points[0].X, points[0].Y);
  for (size_t i = 1; i < points.size(); ++i)
    cairo_line_to(FContext, points[i].X, points[i].Y);
  cairo_close_path(FContext);
  cairo_fill(FContext);
}

void TCairoCanvas::DrawImage(const TImage& image, int x, int y, uint8_t alpha) {
  DrawImagePart(image, {0, 0, image.Width(), image.Height()}, x, y, alpha);
}

void TCairoCanvas::DrawImagePart(const TImage& image, const TRect& source, int x, int y,
                                 uint8_t alpha) {
  if (image.IsEmpty() || source.IsEmpty())
    return;
  cairo_surface_t* surface = SurfaceOf(image);
  cairo_save(FContext);
  // The clip limits drawing to the source's size at (x, y), and shifting the surface by the source
  // origin puts that part there. Source {16, 0, 16, 16} drawn at x 100 places the surface at 84.
  cairo_rectangle(FContext, x, y, source.Width, source.Height);
  cairo_clip(FContext);
  cairo_set_source_surface(FContext, surface, x - source.Left, y - source.Top);
  // Nearest filtering keeps pixels sharp under any scale in the current transform.
  cairo_pattern_set_filter(cairo_get_source(FContext), CAIRO_FILTER_NEAREST);
  // An alpha of 255 paints fully; 110 paints at about 43%.
  cairo_paint_with_alpha(FContext, alpha / kChannelMax);
  cairo_restore(FContext);
  cairo_surface_destroy(surface);
}

void TCairoCanvas::TileImage(const TImage& image, const TRect& rect) {
  if (image.IsEmpty() || rect.IsEmpty())
    return;
  cairo_surface_t* surface = SurfaceOf(image);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  // The repeating pattern keeps an identity matrix, so the tiles align to the user-space origin,
  // not to the rect's corner.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source(FContext, pattern);
  cairo_rectangle(FContext, rect.Left, rect.Top, rect.Width, rect.Height);
  cairo_fill(FContext);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(surface);
}

void TCairoCanvas::DrawText(const std::string& text, const TRect& rect, const TFont& font,
                            const TTextFormat& format) {
  if (text.empty() || font.Color.A == 0)
    return;
  TFontSystem& fs = TFontSystem::Instance();
  // The lock covers both the shaping and the painting of the returned layout, which comes from the
  // shared font system.
  std::lock_guard lock(fs.Lock());
  // A zero or negative width still wraps, at one pixel, because 0 would mean no wrapping.
  const int wrap = format.WordWrap ? std::max(1, rect.Width) : 0;
  const auto shaped = fs.Shape(font, text, wrap, format.Horz);
  const TRect& ext = shaped.Extent;
  // Subtracting the shaped extent's top-left puts that corner at the rect's corner before
  // alignment.
  int x = rect.Left - ext.Left;
  // For wrapped text the alignment is passed to Shape, so only unwrapped text is shifted here.
  // Centring a 40-wide extent in 100 pixels adds 30.
  if (wrap == 0) {
    if (format.Horz == THorzAlign::Center)
      x += (rect.Width - ext.Width) / 2;
    else if (format.Horz == THorzAlign::Right)
      x += rect.Width - ext.Width;
  }
  int y = rect.Top - ext.Top;
  if (format.Vert == TVertAlign::Center)
    y += (rect.Height - ext.Height) / 2;
  else if (format.Vert == TVertAlign::Bottom)
    y += rect.Height - ext.Height;
  cairo_save(FContext);
  if (format.Clip) {
    cairo_rectangle(FContext, rect.Left, rect.Top, rect.Width, rect.Height);
    cairo_clip(FContext);
  }
  SetColor(font.Color);
  cairo_move_to(FContext, x, y);
  pango_cairo_show_layout(FContext, shaped.Layout);
  cairo_restore(FContext);
}

TSize TCairoCanvas::TextExtent(const std::string& text, const TFont& font) {
  TFontSystem& fs = TFontSystem::Instance();
  std::lock_guard lock(fs.Lock());
  // Measured unwrapped and left-aligned, with the same shaping that DrawText uses for a single
  // line.
  const TRect ext = fs.Shape(font, text, 0, THorzAlign::Left).Extent;
  return {ext.Width, ext.Height};
}

// The base is built before FSurface exists, so it starts with a null context that the body
// replaces.
TImageCanvas::TImageCanvas(TImage& image)
    : TCairoCanvas(nullptr),
      FSurface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                   CAIRO_FORMAT_ARGB32, image.Width(),
                                                   image.Height(), image.Stride())) {
  FContext = cairo_create(FSurface);
}

TImageCanvas::~TImageCanvas() {
  // The context is destroyed before the surface it was made from.
  cairo_destroy(FContext);
  cairo_surface_destroy(FSurface);
}

std::unique_ptr<TCanvas> CreateImageCanvas(TImage& image) {
  // Callers get only the TCanvas interface.
  return std::make_unique<TImageCanvas>(image);
}

} // namespace krelto
