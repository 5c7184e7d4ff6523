// krelto-guide TEXT PDF: writes the user guide. Part of the build: the PDF it writes is installed
// beside the plugin.
#include "GuideDocument.h"
#include "GuideFonts.h"
#include "GuideLayout.h"
#include "GuidePictures.h"
#include "support/LeakSuppressions.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  using namespace krelto::guide;
  if (argc != 3) {
    std::fprintf(stderr, "Usage: krelto-guide TEXT PDF\n");
    return 1;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
      throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const TGuideDocument document = ParseGuide(text.str());
    const TGuideFonts fonts;
    const TPictures pictures = MakePictures();
    const int pages = WriteGuide(document, pictures, fonts, argv[2]);
    std::printf("krelto-guide: %s, %d pages\n", argv[2], pages);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krelto-guide: %s\n", e.what());
    return 1;
  }
}
