#pragma once
// Sets the guide on A4 pages of a PDF file: a title page, the contents (with links), then the
// chapters, each on a new page, with running heads, page numbers, numbered figures and a PDF
// outline of the chapters and sections.
//
// Thread rules: one thread.
#include "GuideDocument.h"
#include "GuideEditor.h"
#include "GuideFonts.h"

#include <map>
#include <string>

namespace krelto::guide {

using TPictures = std::map<std::string, TPicture>;

// Writes the PDF file; throws std::runtime_error when a picture is missing or cairo fails. The
// file is written under a temporary name and renamed when complete, so a failed run never leaves
// a broken guide behind. Returns the number of pages.
int WriteGuide(const TGuideDocument& document, const TPictures& pictures, const TGuideFonts& fonts,
               const std::string& pdfPath);

} // namespace krelto::guide
