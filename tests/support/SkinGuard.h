#pragma once
// Selects a skin for one test and goes back to the plain look at its end, so that the next test
// of the program starts unskinned whatever this one selected.
#include "Units/QvlSkins.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace krelto::test {

// The skin index of a style name, for tests that name skins as users see them.
inline int32_t SkinNamed(std::string_view styleName) {
  for (int32_t i = 0; i < kStyleCount; ++i)
    if (SkinName(i).StyleName == styleName)
      return i;
  throw std::invalid_argument("no skin named \"" + std::string(styleName) + "\"");
}

// Snapshot files are named after the skin's style, with its blanks made underscores.
inline std::string SkinFileName(int32_t style) {
  std::string name(SkinName(style).StyleName);
  for (char& c : name)
    if (c == ' ')
      c = '_';
  return name;
}

class TSkinGuard {
 public:
  TSkinGuard() = default;
  explicit TSkinGuard(std::string_view styleName) { SelectStyle(SkinNamed(styleName)); }
  ~TSkinGuard() { SelectStyle(kPlainStyle); }
  TSkinGuard(const TSkinGuard&) = delete;
  TSkinGuard& operator=(const TSkinGuard&) = delete;
};

} // namespace krelto::test
