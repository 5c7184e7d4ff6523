/*
 * Every drawing call goes on to an image canvas painting into its own image, so pixels come out as
 * on the real canvas, while a stack of offsets follows Save, Restore and Translate in step with
 * that inner canvas. DrawText also appends each text, with its rectangle moved by the current
 * offset, to Texts, which a test reads after painting.
 */
#pragma once
// A canvas that paints into an image like the real one and also writes down every text it draws
// and where, so a test can ask what a control shows (which label sits on which key).
#include "ui/Canvas.h"

#include <memory>
#include <string>
#include <vector>

namespace krelto::test {

struct TDrawnText {
  std::string Text;
  TRect Rect; // in the coordinates of the canvas's owner (translations applied)
  TFont Font;
};

class TRecordingCanvas : public TCanvas {
 public:
  explicit TRecordingCanvas(int width, int height)
      : FImage(width, height, kBlack), FInner(CreateImageCanvas(FImage)) {}

  std::vector<TDrawnText> Texts;

  void Save() override {
    FInner->Save();
    // The copy makes translations until the matching Restore apply only to this level, and the pop
    // then returns to the offset in force before.
    FOffsets.push_back(FOffsets.back());
  }
  void Restore() override {
    FInner->Restore();
    FOffsets.pop_back();
  }
  void Translate(int dx, int dy) override {
    FInner->Translate(dx, dy);
    // Translations add up: Translate(10, 5) and then Translate(3, 0) give an offset of (13, 5).
    FOffsets.back() = FOffsets.back() + TPoint{dx, dy};
  }
  void ClipRect(const TRect& r) override { FInner->ClipRect(r); }
  void FillRect(const TRect& r, TColor c) override { FInner->FillRect(r, c); }
  void StrokeRect(const TRect& r, TColor c, int w) override { FInner->StrokeRect(r, c, w); }
  void FillRoundRect(const TRect& r, double rad, TColor c) override {
    FInner->FillRoundRect(r, rad, c);
  }
  void StrokeRoundRect(const TRect& r, double rad, TColor c, int w) override {
    FInner->StrokeRoundRect(r, rad, c, w);
  }
  void FillEllipse(const TRect& r, TColor c) override { FInner->FillEllipse(r, c); }
  void Line(int x1, int y1, int x2, int y2, TColor c, double w) override {
    FInner->Line(x1, y1, x2, y2, c, w);
  }
  void Polyline(const std::vector<TPoint>& p, TColor c, double w) override {
    FInner->Polyline(p, c, w);
  }
  void FillPolygon(const std::vector<TPoint>& p, TColor c) override { FInner->FillPolygon(p, c); }
  void DrawImage(const TImage& i, int x, int y, uint8_t a) override { FInner->DrawImage(i, x, y, a); }
  void DrawImagePart(const TImage& i, const TRect& s, int x, int y, uint8_t a) override {
    FInner->DrawImagePart(i, s, x, y, a);
  }
  void TileImage(const TImage& i, const TRect& r) override { FInner->TileImage(i, r); }
  void DrawText(const std::string& text, const TRect& r, const TFont& font,
                const TTextFormat& format) override {
    // A text at x = 2 after those translations is recorded at x = 15; clip rectangles are not
    // applied, so a clipped-away text is still recorded.
    Texts.push_back({text, r.Offset(FOffsets.back().X, FOffsets.back().Y), font});
    FInner->DrawText(text, r, font, format);
  }
  TSize TextExtent(const std::string& text, const TFont& font) override {
    return FInner->TextExtent(text, font);
  }

 private:
  TImage FImage;
  std::unique_ptr<TCanvas> FInner;
  // The base zero offset lets back() work before any Save; every Restore needs an earlier Save to
  // keep it.
  std::vector<TPoint> FOffsets{TPoint{0, 0}};
};

} // namespace krelto::test
