#pragma once
// Private to the Windows backend: rectangles and images written straight into a premultiplied
// ARGB image, with cairo's OVER blending. Rectangles and image copies are most of what a window
// paints (the background tile, panels, keys); GDI+ spends far longer on them than a plain loop,
// Wine's GDI+ some fifty times longer. Areas are in the image's pixels, already clipped.
//
// Thread rules: one image, one thread.
#include "ui/Image.h"

namespace krelto {

void FillPixels(TImage& image, const TRect& area, TColor color);
// The tile repeated over the area, its (0, 0) pixel at `origin`.
void TilePixels(TImage& image, const TRect& area, const TImage& tile, TPoint origin);
// The source's pixels over the area, source pixel (sx, sy) landing on (sx + offset.X, ...),
// weakened by alpha.
void CopyPixels(TImage& image, const TRect& area, const TImage& source, TPoint offset,
                uint8_t alpha);

// The colour over the area where the mask covers it (the mask's alpha), mask pixel (mx, my)
// landing on (mx + offset.X, ...): how text, laid out once in white, is painted in any colour.
void TintPixels(TImage& image, const TRect& area, const TImage& mask, TPoint offset, TColor color);

// Antialiased shapes, coverage found by sampling each edge pixel 4 x 4 times: a rounded
// rectangle (radius clamped to half the shorter side) less an optional hole (for frames), and an
// ellipse. Geometry in the image's pixels; pixel (x, y) covers [x, x + 1) x [y, y + 1).
struct TRoundRectShape {
  double Left = 0, Top = 0, Width = 0, Height = 0, Radius = 0;
};
void FillRoundRectPixels(TImage& image, const TRect& area, const TRoundRectShape& shape,
                         TColor color, const TRoundRectShape* hole = nullptr);
void FillEllipsePixels(TImage& image, const TRect& area, double left, double top, double width,
                       double height, TColor color);

} // namespace krelto
