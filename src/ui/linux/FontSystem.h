#pragma once
// Private to the cairo backend: the process-wide pango font map on the editor's own font
// configuration (built into the library: nothing is read from the tree it was built in), and a
// cache of shaped layouts so that repainting unchanged texts costs no shaping.
//
// Thread rules: every call must hold Lock() (any thread; painting threads are serialised).
#include "ui/Canvas.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace krelto {

// The editor's private font configuration, built from the text compiled into the library (any
// thread); null when fontconfig refuses it. The caller owns the reference (FcConfigDestroy).
// Whatever else sets text in the editor's fonts (the user guide) starts from it too.
FcConfig* CreateFontConfiguration();

class TFontSystem {
 public:
  static TFontSystem& Instance();
  std::mutex& Lock() { return FMutex; }

  struct TShaped {
    PangoLayout* Layout; // borrowed, valid until the next call that may evict it
    TRect Extent;        // logical extent in pixels
  };
  // wrapWidth <= 0: no wrapping (align then plays no part).
  TShaped Shape(const TFont& font, const std::string& text, int wrapWidth, THorzAlign align);

 private:
  TFontSystem();
  struct TEntry {
    std::string Key;
    TShaped Shaped;
  };
  std::mutex FMutex;
  PangoFontMap* FFontMap = nullptr;
  PangoContext* FContext = nullptr;
  std::list<TEntry> FEntries; // most recently used first
  std::unordered_map<std::string, std::list<TEntry>::iterator> FIndex;
};

} // namespace krelto
