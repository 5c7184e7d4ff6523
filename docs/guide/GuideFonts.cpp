/*
 * Gives the guide its own pango text setup on the editor's font configuration and hands out
 * laid-out text. The constructor ties a FreeType cairo font map to that configuration and makes
 * one context at 72 per inch, with metric hinting and hint style off. Layout builds every layout
 * from that one context, so each shares these settings, and the caller owns each layout it gets.
 */
#include "GuideFonts.h"

#include "ui/linux/FontSystem.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <stdexcept>

namespace krelto::guide {

namespace {
constexpr double kPointsPerInch = 72;
} // namespace

TGuideFonts::TGuideFonts() {
  FcConfig* config = CreateFontConfiguration();
  if (!config)
    throw std::runtime_error("the editor's font configuration is not usable");
  FFontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(FFontMap), config);
  FcConfigDestroy(config); // the font map holds its own reference
  FContext = pango_font_map_create_context(FFontMap);
  // At 72 per inch one point is one page unit, so a 10-point font is set 10 units high.
  pango_cairo_context_set_resolution(FContext, kPointsPerInch);
  // A page is not a screen: glyphs keep their true widths, so lines set as they print.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(FContext, options);
  cairo_font_options_destroy(options);
}

TGuideFonts::~TGuideFonts() {
  g_object_unref(FContext);
  g_object_unref(FFontMap);
}

PangoLayout* TGuideFonts::Layout(const std::string& markup, const std::string& font, double width,
                                 PangoAlignment align) const {
  PangoLayout* layout = pango_layout_new(FContext);
  PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (width > 0) {
    // Pango widths are in PANGO_SCALE units (1024 per point), so 100 points become 102400.
    // Word-char wrapping breaks inside a word that cannot fit a line on its own. Without a width,
    // each paragraph stays on one line at its natural width.
    pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(layout, align);
  GError* error = nullptr;
  char* text = nullptr;
  PangoAttrList* attributes = nullptr;
  // On failure the layout is released before the throw, and the GError's message, when there is
  // one, goes into the exception.
  if (!pango_parse_markup(markup.c_str(), -1, 0, &attributes, &text, nullptr, &error)) {
    const std::string message = error ? error->message : "unknown error";
    if (error)
      g_error_free(error);
    g_object_unref(layout);
    throw std::runtime_error("bad text markup (" + message + "): " + markup);
  }
  pango_layout_set_text(layout, text, -1);
  pango_layout_set_attributes(layout, attributes);
  // The layout keeps its own reference to the attribute list, so this one is dropped.
  pango_attr_list_unref(attributes);
  g_free(text);
  return layout;
}

} // namespace krelto::guide
