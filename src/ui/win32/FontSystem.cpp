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
  auto& slot = FFamilies[family];
  if (!slot) {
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

TSize TFontSystem::Measure(const TFont& font, const std::wstring& text, int wrapWidth,
                           THorzAlign align) {
  Gdiplus::Font& gdiFont = FontOf(font);
  const bool wrap = wrapWidth > 0;
  const Gdiplus::RectF layout(0, 0, wrap ? static_cast<Gdiplus::REAL>(wrapWidth) : kUnbounded,
                              kUnbounded);
  Gdiplus::RectF bounds;
  FMeasuring->MeasureString(text.c_str(), static_cast<INT>(text.size()), &gdiFont, layout,
                            &Format(wrap, align), &bounds);
  // An empty text, or one ending in a line break, still takes the height of its last line.
  const Gdiplus::REAL lineHeight = gdiFont.GetHeight(FMeasuring.get());
  Gdiplus::REAL height = std::max(bounds.Height, lineHeight);
  if (!text.empty() && text.back() == L'\n')
    height += lineHeight;
  return {static_cast<int>(std::ceil(bounds.Width)), static_cast<int>(std::ceil(height))};
}

TFontSystem::TShaped& TFontSystem::Shape(const TFont& font, const std::wstring& text, int wrapWidth,
                                         THorzAlign align) {
  std::wstring key = Utf8ToWide(font.Family);
  key += L'\x1f';
  key += std::to_wstring(font.PixelSize) + (font.Bold ? L"b" : L"n");
  if (wrapWidth > 0)
    key += std::to_wstring(wrapWidth) + static_cast<wchar_t>(L'0' + static_cast<int>(align));
  key += L'\x1f';
  key += text;
  if (auto it = FIndex.find(key); it != FIndex.end()) {
    FEntries.splice(FEntries.begin(), FEntries, it->second);
    return it->second->Shaped;
  }
  FEntries.push_front({key, {Measure(font, text, wrapWidth, align), nullptr}});
  FIndex.emplace(std::move(key), FEntries.begin());
  if (FEntries.size() > kMaxCachedTexts) {
    FIndex.erase(FEntries.back().Key);
    FEntries.pop_back();
  }
  return FEntries.front().Shaped;
}

const TImage& TFontSystem::MaskOf(TShaped& shaped, const TFont& font, const std::wstring& text,
                                  int wrapWidth, THorzAlign align) {
  if (!shaped.Mask) {
    const int width = (wrapWidth > 0 ? wrapWidth : shaped.Extent.Width) + 2 * kMaskMargin;
    const int height = shaped.Extent.Height + 2 * kMaskMargin;
    auto mask = std::make_unique<TImage>(width, height, kTransparent);
    {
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
      graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &FontOf(font), layout,
                          &Format(wrapWidth > 0, align), &white);
    }
    shaped.Mask = std::move(mask);
  }
  return *shaped.Mask;
}

TSize MeasureText(const TFont& font, const std::string& text, int wrapWidth) {
  TFontSystem& fs = TFontSystem::Instance();
  std::lock_guard lock(fs.Lock());
  return fs.Shape(font, Utf8ToWide(text), wrapWidth, THorzAlign::Left).Extent;
}

int GetTextWidth(const TFont& font, const std::string& text) {
  return text.empty() ? 0 : MeasureText(font, text).Width;
}

int GetTextHeight(const TFont& font, const std::string& text) {
  TFontSystem& fs = TFontSystem::Instance();
  std::lock_guard lock(fs.Lock());
  return fs.Shape(font, text.empty() ? kLineProbe : Utf8ToWide(text), 0, THorzAlign::Left)
      .Extent.Height;
}

} // namespace krelto
