/*
 * Resolves the editor's font requests to GDI+ families, fonts and string formats, each built once
 * and kept in maps for the life of the process, and measures text on a 1 by 1 bitmap. Shape is the
 * entry point: it keys a text by font, wrap and alignment, measures it on a miss and keeps the
 * result in a least-recently-used list capped at kMaxCachedTexts. MaskOf later renders the same
 * text once into a white coverage image stored on that entry. Unwrapped single lines are cut into
 * runs so that characters the font lacks come from the missing-glyph family, with Covers asking
 * GDI which characters a face has. The free functions at the end take Lock() before touching the
 * singleton.
 */
#include "ui/win32/FontSystem.h"

#include "Units/QvlWideText.h"
#include "ui/TextMetrics.h"

#include <cmath>

namespace krelto {

namespace {
// GetTextHeight of an empty text measures these letters, one line with ascender and descender.
constexpr const wchar_t* kLineProbe = L"jt";
// Large enough for any text of the editor when no wrapping limits the width.
constexpr Gdiplus::REAL kUnbounded = 100000.0f;
// Caps the shaped-text cache; past it Shape drops the least recently used entry together with its
// mask.
constexpr size_t kMaxCachedTexts = 4096;
} // namespace

TFontSystem& TFontSystem::Instance() {
  // Never destroyed: the GDI+ objects must not be released while a host unloads us (GDI+ calls
  // are not allowed there), and fonts stay loaded for the life of the process anyway.
  static TFontSystem* instance = new TFontSystem;
  return *instance;
}

TFontSystem::TFontSystem() {
  EnsureGdiPlus();
  FMeasuringBitmap = std::make_unique<Gdiplus::Bitmap>(1, 1, PixelFormat32bppPARGB);
  FMeasuring = std::make_unique<Gdiplus::Graphics>(FMeasuringBitmap.get());
  PrepareText(*FMeasuring);
}

void TFontSystem::PrepareText(Gdiplus::Graphics& graphics) {
  // Grey antialiasing with hinting, as the Linux build draws; ClearType's colour fringes would
  // not survive drawing on translucent panels.
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  graphics.SetPageUnit(Gdiplus::UnitPixel);
}

const Gdiplus::FontFamily& TFontSystem::FamilyOf(const std::string& family) {
  // operator[] inserts an empty slot on the first request, so the search below runs once per name;
  // later requests for that name get the cached family, even when it is a fallback.
  auto& slot = FFamilies[family];
  if (!slot) {
    // The requested name first, then Liberation Sans; a candidate counts only when GDI+ built it
    // without error and reports the family available.
    for (const std::wstring& name : {Utf8ToWide(family), std::wstring(kFallbackFontFamily)}) {
      auto candidate = std::make_unique<Gdiplus::FontFamily>(name.c_str());
      if (candidate->GetLastStatus() == Gdiplus::Ok && candidate->IsAvailable()) {
        slot = std::move(candidate);
        break;
      }
    }
    if (!slot)
      slot.reset(Gdiplus::FontFamily::GenericSansSerif()->Clone());
  }
  return *slot;
}

std::wstring TFontSystem::FamilyNameOf(const std::string& family) {
  wchar_t name[LF_FACESIZE] = {};
  FamilyOf(family).GetFamilyName(name);
  return name;
}

Gdiplus::Font& TFontSystem::FontOf(const TFont& font) {
  // Keyed by family, size and weight only: the colour is applied later by tinting the mask, so one
  // GDI+ font serves every colour.
  auto& slot = FFonts[{font.Family, font.PixelSize, font.Bold}];
  if (!slot) {
    const Gdiplus::FontFamily& family = FamilyOf(font.Family);
    // A family without a bold face draws bold as GDI+ makes it, like the toolkit's own fonts.
    const int style = font.Bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
    slot = std::make_unique<Gdiplus::Font>(&family, static_cast<Gdiplus::REAL>(font.PixelSize),
                                           style, Gdiplus::UnitPixel);
  }
  return *slot;
}

const Gdiplus::StringFormat& TFontSystem::Format(bool wrap, THorzAlign align) {
  // Unwrapped texts share one format whatever alignment is asked for, since they are always laid
  // out near-aligned and DrawText places the whole line itself; only wrapped texts need the
  // alignment inside GDI+.
  auto& slot = FFormats[{wrap, wrap ? align : THorzAlign::Left}];
  if (!slot) {
    slot.reset(Gdiplus::StringFormat::GenericTypographic()->Clone());
    INT flags = Gdiplus::StringFormatFlagsMeasureTrailingSpaces | Gdiplus::StringFormatFlagsNoClip;
    if (!wrap)
      flags |= Gdiplus::StringFormatFlagsNoWrap;
    slot->SetFormatFlags(flags);
    slot->SetTrimming(Gdiplus::StringTrimmingNone);
    slot->SetHotkeyPrefix(Gdiplus::HotkeyPrefixNone); // "&" is an ordinary character
    slot->SetAlignment(!wrap || align == THorzAlign::Left ? Gdiplus::StringAlignmentNear
                       : align == THorzAlign::Center      ? Gdiplus::StringAlignmentCenter
                                                          : Gdiplus::StringAlignmentFar);
  }
  return *slot;
}

bool TFontSystem::Covers(const TFont& font, wchar_t unit) {
  auto& ranges = FCoverage[{font.Family, font.Bold}];
  // An empty list means not yet queried: the fill below always leaves at least one range, so GDI
  // is asked once per family and weight.
  if (ranges.empty()) {
    // GDI+ cannot say which characters a font has; GDI can, for the same face.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT handle =
        CreateFontW(-font.PixelSize, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH, FamilyNameOf(font.Family).c_str());
    HGDIOBJ previous = SelectObject(dc, handle);
    // The first call with a null buffer returns the size the GLYPHSET needs and the second fills
    // it; each range starts at wcLow and spans cGlyphs characters, e.g. wcLow 0x20 with 95 glyphs
    // gives 0x20 to 0x7E.
    if (const DWORD size = GetFontUnicodeRanges(dc, nullptr); size > 0) {
      std::vector<BYTE> buffer(size);
      auto* set = reinterpret_cast<GLYPHSET*>(buffer.data());
      if (GetFontUnicodeRanges(dc, set) != 0)
        for (DWORD i = 0; i < set->cRanges; ++i)
          ranges.emplace_back(
              set->ranges[i].wcLow,
              static_cast<wchar_t>(set->ranges[i].wcLow + set->ranges[i].cGlyphs - 1));
    }
    // Our font is put back out of the DC before it is deleted, since a GDI object must not be
    // deleted while selected into a DC.
    SelectObject(dc, previous);
    DeleteObject(handle);
    DeleteDC(dc);
    if (ranges.empty())
      ranges.emplace_back(0, 0xFFFF); // nothing known: take it as having all
  }
  return std::any_of(ranges.begin(), ranges.end(),
                     [unit](const auto& r) { return unit >= r.first && unit <= r.second; });
}

std::vector<TFontSystem::TRun> TFontSystem::Runs(const TFont& font, const TFont& fallback,
                                                 const std::wstring& text) {
  // A unit counts as missing only if the font lacks it and the fallback has it; surrogate halves
  // and line breaks always stay with the main font.
  const auto missing = [&](wchar_t unit) {
    return !IS_HIGH_SURROGATE(unit) && !IS_LOW_SURROGATE(unit) && unit != L'\n' &&
           !Covers(font, unit) && Covers(fallback, unit);
  };
  // One run for multi-line text, for text the font covers entirely, and when the missing-glyph
  // family resolves to another name (it is not installed), where splitting would gain nothing.
  if (text.find(L'\n') != std::wstring::npos || std::none_of(text.begin(), text.end(), missing) ||
      FamilyNameOf(fallback.Family) != Utf8ToWide(fallback.Family))
    return {{text, &font}};
  std::vector<TRun> runs;
  // Consecutive units with the same font join one run: with a font lacking U+2007, the text 12,
  // figure space, kg gives three runs, "12", the figure space and "kg".
  for (const wchar_t unit : text) {
    const TFont* which = missing(unit) ? &fallback : &font;
    if (runs.empty() || runs.back().Font != which)
      runs.push_back({{}, which});
    runs.back().Text += unit;
  }
  return runs;
}

TSize TFontSystem::Measure(const TFont& font, const std::wstring& text, int wrapWidth,
                           THorzAlign align) {
  const bool wrap = wrapWidth > 0;
  const TFont fallback{kMissingGlyphFontFamily, font.PixelSize, font.Bold, font.Color};
  // Wrapped text is measured whole in its own font; only unwrapped lines use fallback runs.
  const std::vector<TRun> runs =
      wrap ? std::vector<TRun>{{text, &font}} : Runs(font, fallback, text);
  const Gdiplus::RectF layout(0, 0, wrap ? static_cast<Gdiplus::REAL>(wrapWidth) : kUnbounded,
                              kUnbounded);
  Gdiplus::REAL width = 0, height = 0;
  for (const TRun& run : runs) {
    Gdiplus::Font& gdiFont = FontOf(*run.Font);
    Gdiplus::RectF bounds;
    FMeasuring->MeasureString(run.Text.c_str(), static_cast<INT>(run.Text.size()), &gdiFont, layout,
                              &Format(wrap, align), &bounds);
    // An empty text, or one ending in a line break, still takes the height of its last line.
    const Gdiplus::REAL lineHeight = gdiFont.GetHeight(FMeasuring.get());
    // Runs lie side by side, so widths add and the height is the tallest run's: runs 20.3 and 8.1
    // wide, 15 and 16 high, give 29 by 16 after rounding up.
    Gdiplus::REAL runHeight = std::max(bounds.Height, lineHeight);
    if (!run.Text.empty() && run.Text.back() == L'\n')
      runHeight += lineHeight;
    width += bounds.Width;
    height = std::max(height, runHeight);
  }
  return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

TFontSystem::TShaped& TFontSystem::Shape(const TFont& font, const std::wstring& text, int wrapWidth,
                                         THorzAlign align) {
  // The key joins family, size and weight, then the wrap width and an alignment digit only when
  // wrapping, then the text, with unit separators between; colour is left out because the mask is
  // white and tinted when drawn.
  std::wstring key = Utf8ToWide(font.Family);
  key += L'\x1f';
  key += std::to_wstring(font.PixelSize) + (font.Bold ? L"b" : L"n");
  if (wrapWidth > 0)
    key += std::to_wstring(wrapWidth) + static_cast<wchar_t>(L'0' + static_cast<int>(align));
  key += L'\x1f';
  key += text;
  if (auto it = FIndex.find(key); it != FIndex.end()) {
    // A hit moves the entry to the front of the list without copying it, so the returned reference
    // is the cached entry itself.
    FEntries.splice(FEntries.begin(), FEntries, it->second);
    return it->second->Shaped;
  }
  FEntries.push_front({key, {Measure(font, text, wrapWidth, align), nullptr}});
  FIndex.emplace(std::move(key), FEntries.begin());
  // Evicting after the insert keeps the entry just added at the front; only the oldest, at the
  // back, goes, and its mask with it.
  if (FEntries.size() > kMaxCachedTexts) {
    FIndex.erase(FEntries.back().Key);
    FEntries.pop_back();
  }
  return FEntries.front().Shaped;
}

const TImage& TFontSystem::MaskOf(TShaped& shaped, const TFont& font, const std::wstring& text,
                                  int wrapWidth, THorzAlign align) {
  if (!shaped.Mask) {
    // The layout width plus a margin on each side: an unwrapped extent of 40 by 15 gives a 44 by
    // 19 image with the text's origin at (2, 2).
    const int width = (wrapWidth > 0 ? wrapWidth : shaped.Extent.Width) + 2 * kMaskMargin;
    const int height = shaped.Extent.Height + 2 * kMaskMargin;
    auto mask = std::make_unique<TImage>(width, height, kTransparent);
    {
      // The bitmap wraps the mask's pixels in place; the inner block ends the graphics and the
      // bitmap before the mask is moved into the entry.
      const std::unique_ptr<Gdiplus::Bitmap> bitmap = WrapImage(*mask);
      Gdiplus::Graphics graphics(bitmap.get());
      PrepareText(graphics);
      Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
      // Wrapped texts break and align within exactly the width they were measured in.
      const int layoutWidth = wrapWidth > 0 ? wrapWidth : shaped.Extent.Width + kMaskMargin;
      const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(kMaskMargin),
                                  static_cast<Gdiplus::REAL>(kMaskMargin),
                                  static_cast<Gdiplus::REAL>(layoutWidth),
                                  static_cast<Gdiplus::REAL>(shaped.Extent.Height + kMaskMargin));
      if (wrapWidth > 0) {
        graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &FontOf(font), layout,
                            &Format(true, align), &white);
      } else {
        // Run after run along the line, each in its own font.
        const TFont fallback{kMissingGlyphFontFamily, font.PixelSize, font.Bold, font.Color};
        // Each run starts where the previous one's measured width ended, the same advance Measure
        // adds, so the mask lines up with the stored extent.
        Gdiplus::REAL x = layout.X;
        for (const TRun& run : Runs(font, fallback, text)) {
          Gdiplus::Font& gdiFont = FontOf(*run.Font);
          const Gdiplus::RectF at(x, layout.Y, layout.Width, layout.Height);
          graphics.DrawString(run.Text.c_str(), static_cast<INT>(run.Text.size()), &gdiFont, at,
                              &Format(false, align), &white);
          Gdiplus::RectF bounds;
          FMeasuring->MeasureString(run.Text.c_str(), static_cast<INT>(run.Text.size()), &gdiFont,
                                    at, &Format(false, align), &bounds);
          x += bounds.Width;
        }
      }
    }
    shaped.Mask = std::move(mask);
  }
  return *shaped.Mask;
}

TSize MeasureText(const TFont& font, const std::string& text, int wrapWidth) {
  // Goes through Shape, so a later paint of the same unwrapped text finds its extent cached and
  // only has to add the mask.
  TFontSystem& fs = TFontSystem::Instance();
  std::lock_guard lock(fs.Lock());
  return fs.Shape(font, Utf8ToWide(text), wrapWidth, THorzAlign::Left).Extent;
}

int GetTextWidth(const TFont& font, const std::string& text) {
  // An empty text is 0 wide without touching the font system or its lock.
  return text.empty() ? 0 : MeasureText(font, text).Width;
}

int GetTextHeight(const TFont& font, const std::string& text) {
  TFontSystem& fs = TFontSystem::Instance();
  std::lock_guard lock(fs.Lock());
  return fs.Shape(font, text.empty() ? kLineProbe : Utf8ToWide(text), 0, THorzAlign::Left)
      .Extent.Height;
}

} // namespace krelto
