#include "ui/linux/FontSystem.h"

#include "ui/TextMetrics.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <cstdio>

namespace krelto {

namespace {
constexpr size_t kMaxCachedLayouts = 4096;
// GetTextHeight of an empty text measures these letters, one line with ascender and descender.
constexpr const char* kLineProbe = "jt";

// The editor's private font configuration, built into the library so that an installed plugin
// draws the same wherever it lives and whatever the system's own configuration says: the Windows
// family names the layouts are designed for map to metric-compatible fonts installed from Debian
// (fonts-liberation, fonts-dejavu-core). DejaVu stays available as the fallback for characters
// Liberation lacks. The system cache already covers these folders; the user cache takes what it
// lacks.
constexpr const char kFontConfiguration[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>

  <alias binding="same">
    <family>Arial</family>
    <prefer><family>Liberation Sans</family></prefer>
  </alias>
  <alias binding="same">
    <family>Tahoma</family>
    <prefer><family>Liberation Sans</family></prefer>
  </alias>
  <alias binding="same">
    <family>Segoe UI</family>
    <prefer><family>Liberation Sans</family></prefer>
  </alias>
  <alias binding="same">
    <family>sans-serif</family>
    <prefer><family>Liberation Sans</family><family>DejaVu Sans</family></prefer>
  </alias>

  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";
} // namespace

FcConfig* CreateFontConfiguration() {
  FcConfig* config = FcConfigCreate();
  if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontConfiguration),
                                     FcTrue) &&
      FcConfigBuildFonts(config))
    return config;
  FcConfigDestroy(config);
  return nullptr;
}

TFontSystem& TFontSystem::Instance() {
  // The pango objects are never released: fonts stay loaded for the life of the process, and
  // nothing at exit or library unload touches them.
  static TFontSystem instance;
  return instance;
}

TFontSystem::TFontSystem() {
  FFontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (FcConfig* config = CreateFontConfiguration()) {
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(FFontMap), config);
    FcConfigDestroy(config); // the font map holds its own reference
  } else {
    std::fprintf(stderr,
                 "Krelto: the built-in font configuration is not usable, using the system's\n");
  }
  FContext = pango_font_map_create_context(FFontMap);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(FContext, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(FContext, TRUE);
}

TFontSystem::TShaped TFontSystem::Shape(const TFont& font, const std::string& text, int wrapWidth,
                                        THorzAlign align) {
  std::string key;
  key.reserve(font.Family.size() + text.size() + 24);
  key.append(font.Family).push_back('\x1f');
  key.append(std::to_string(font.PixelSize)).push_back(font.Bold ? 'b' : 'n');
  if (wrapWidth > 0) {
    key.append(std::to_string(wrapWidth)).push_back(char('0' + int(align)));
  }
  key.push_back('\x1f');
  key.append(text);
  if (auto it = FIndex.find(key); it != FIndex.end()) {
    FEntries.splice(FEntries.begin(), FEntries, it->second);
    return it->second->Shaped;
  }
  PangoLayout* layout = pango_layout_new(FContext);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, font.Family.c_str());
  pango_font_description_set_absolute_size(desc, font.PixelSize * PANGO_SCALE);
  pango_font_description_set_weight(desc, font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (wrapWidth > 0) {
    pango_layout_set_width(layout, wrapWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR); // words longer than a line still break
    pango_layout_set_alignment(layout, align == THorzAlign::Center  ? PANGO_ALIGN_CENTER
                                       : align == THorzAlign::Right ? PANGO_ALIGN_RIGHT
                                                                    : PANGO_ALIGN_LEFT);
  }
  pango_layout_set_text(layout, text.data(), int(text.size()));
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  const TShaped shaped{layout, {logical.x, logical.y, logical.width, logical.height}};
  FEntries.push_front({key, shaped});
  FIndex.emplace(std::move(key), FEntries.begin());
  if (FEntries.size() > kMaxCachedLayouts) {
    g_object_unref(FEntries.back().Shaped.Layout);
    FIndex.erase(FEntries.back().Key);
    FEntries.pop_back();
  }
  return shaped;
}

TSize MeasureText(const TFont& font, const std::string& text, int wrapWidth) {
  TFontSystem& fs = TFontSystem::Instance();
  std::lock_guard lock(fs.Lock());
  const TRect r = fs.Shape(font, text, wrapWidth, THorzAlign::Left).Extent;
  return {r.Width, r.Height};
}

int GetTextWidth(const TFont& font, const std::string& text) {
  return text.empty() ? 0 : MeasureText(font, text).Width;
}

int GetTextHeight(const TFont& font, const std::string& text) {
  return MeasureText(font, text.empty() ? std::string(kLineProbe) : text).Height;
}

} // namespace krelto
