#pragma once
// The guide's own text fonts: a pango font map on the editor's private font configuration, so the
// guide is set in the same fonts as the pictures of the editor, whatever fonts the machine that
// builds it has. Sizes are in points at 72 per inch: one cairo unit of the PDF page.
//
// Thread rules: one thread.
#include <pango/pangocairo.h>

#include <string>

namespace krelto::guide {

class TGuideFonts {
 public:
  TGuideFonts();
  ~TGuideFonts();
  TGuideFonts(const TGuideFonts&) = delete;
  TGuideFonts& operator=(const TGuideFonts&) = delete;

  // A new layout (the caller unrefs it) holding `markup` (pango markup) in `font` (a pango font
  // description, "Liberation Sans 10"), wrapped at `width` points when width > 0.
  PangoLayout* Layout(const std::string& markup, const std::string& font, double width,
                      PangoAlignment align = PANGO_ALIGN_LEFT) const;

 private:
  PangoFontMap* FFontMap = nullptr;
  PangoContext* FContext = nullptr;
};

// Families the guide uses; the font configuration maps them to the installed fonts.
inline constexpr const char* kSansFamily = "Liberation Sans";
inline constexpr const char* kMonoFamily = "Liberation Mono";

} // namespace krelto::guide
