#pragma once
// Text measurement without a window, in the fonts the canvas draws with. The platform backend
// measures (ui/linux/FontSystem.cpp on Linux).
//
// Thread rules: editor thread only (shares the font system with painting; calls are serialised
// internally, so another editor thread is safe but waits).
#include "ui/Font.h"

#include <string>

namespace krelto {

// Logical size of the text; line breaks start new lines. wrapWidth > 0 wraps at word boundaries.
TSize MeasureText(const TFont& font, const std::string& text, int wrapWidth = 0);
// Pixel width of the text; 0 for an empty text. "&" is an ordinary character.
int GetTextWidth(const TFont& font, const std::string& text);
// Pixel height of the text; an empty text measures as one line.
int GetTextHeight(const TFont& font, const std::string& text);

} // namespace krelto
