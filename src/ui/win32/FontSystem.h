#pragma once
// Private to the Windows backend: the fonts the editor asks for by their Windows names, and text
// measured and placed the way the canvas draws it.
//
// A family that is not installed falls back to "Liberation Sans", the font the Linux build draws
// all three of the editor's families with (it has the metrics of Arial), then to GDI+'s generic
// sans serif. Wine, for one, brings none of "Segoe UI", "Tahoma" and "Arial" but sees the
// Liberation fonts of the system.
//
// Thread rules: every call must hold Lock() (any thread; painting threads are serialised).
#include "ui/Canvas.h"
#include "ui/win32/GdiPlus.h"

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace krelto {

inline constexpr const wchar_t* kFallbackFontFamily = L"Liberation Sans";
// Where a single line's characters that its font lacks come from (the figure space U+2007 that
// pads numbers, for one, which Liberation Sans lacks), as in the Linux build.
inline constexpr const char* kMissingGlyphFontFamily = "DejaVu Sans";

class TFontSystem {
 public:
  static TFontSystem& Instance();
  std::mutex& Lock() { return FMutex; }

  // The GDI+ font for a request; never null.
  Gdiplus::Font& FontOf(const TFont& font);
  // The family name a request draws with, after fallbacks (tests and screenshots report it).
  std::wstring FamilyNameOf(const std::string& family);
  // The layout GDI+ uses for our texts: no padding, trailing blanks measured, line breaks kept.
  const Gdiplus::StringFormat& Format(bool wrap, THorzAlign align);

  // A text laid out in a font: its logical extent and, once painted, its glyphs' coverage as
  // the alpha of a white image, which the canvas tints with the font's colour. Painting the same
  // text again costs one copy of pixels, not another run of GDI+'s text layout.
  struct TShaped {
    TSize Extent;
    std::unique_ptr<TImage> Mask; // made on first paint; the layout's origin at (kMaskMargin, ...)
  };
  static constexpr int kMaskMargin = 2; // room for glyphs that reach out of the logical extent
  // wrapWidth > 0 wraps at word boundaries (aligned as given). Valid until the next call.
  TShaped& Shape(const TFont& font, const std::wstring& text, int wrapWidth, THorzAlign align);
  const TImage& MaskOf(TShaped& shaped, const TFont& font, const std::wstring& text, int wrapWidth,
                       THorzAlign align);
  static void PrepareText(Gdiplus::Graphics& graphics);

 private:
  TFontSystem();
  const Gdiplus::FontFamily& FamilyOf(const std::string& family);
  TSize Measure(const TFont& font, const std::wstring& text, int wrapWidth, THorzAlign align);
  // A single line cut where its characters change between the font and the one for missing
  // glyphs; one run when the font has them all (or the text is no single line).
  struct TRun {
    std::wstring Text;
    const TFont* Font;
  };
  std::vector<TRun> Runs(const TFont& font, const TFont& fallback, const std::wstring& text);
  bool Covers(const TFont& font, wchar_t unit);
  std::map<std::pair<std::string, bool>, std::vector<std::pair<wchar_t, wchar_t>>> FCoverage;
  struct TEntry {
    std::wstring Key;
    TShaped Shaped;
  };
  std::list<TEntry> FEntries; // most recently used first
  std::unordered_map<std::wstring, std::list<TEntry>::iterator> FIndex;

  std::mutex FMutex;
  std::map<std::string, std::unique_ptr<Gdiplus::FontFamily>> FFamilies;
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Gdiplus::Font>> FFonts;
  std::map<std::pair<bool, THorzAlign>, std::unique_ptr<Gdiplus::StringFormat>> FFormats;
  std::unique_ptr<Gdiplus::Bitmap> FMeasuringBitmap;
  std::unique_ptr<Gdiplus::Graphics> FMeasuring;
};

} // namespace krelto
