/*
 * Maps style numbers to skin style names and editor captions, and keeps one process-wide selected
 * style name guarded by a mutex.
 */
#include "plugin/QvlSkins.h"

#include "Units/QvlCommon.h"

#include <array>
#include <mutex>

namespace krelto {

namespace {

struct TSkin {
  std::string_view StyleName;
  std::string_view Caption;
};

constexpr std::array<TSkin, kStyleCount> kSkins = {{
    {"Carbon", "Carbon"},
    {"Amakrits", "Dark"},
    {"Light", "Light"},
    {"Luna", "Luna"},
    {"Smokey Quartz Kamri", "Smokey"},
}};

// Any number outside 0 to kStyleCount - 1 gives the default skin instead of indexing out of the
// table.
const TSkin& SkinOf(int32_t style) noexcept {
  return IsInRange(style, 0, kStyleCount - 1) ? kSkins[static_cast<size_t>(style)]
                                              : kSkins[kDefaultStyle];
}

std::mutex& SelectedStyleLock() {
  static std::mutex lock;
  return lock;
}

std::string& SelectedStyle() {
  // The selected name starts as the default skin's style name until SetSelectedStyleName replaces
  // it.
  static std::string name(kSkins[kDefaultStyle].StyleName);
  return name;
}

} // namespace

std::string_view StyleName(int32_t style) noexcept {
  return SkinOf(style).StyleName;
}

std::string_view StyleCaption(int32_t style) noexcept {
  return SkinOf(style).Caption;
}

// Returns a copy made under the lock, so callers never hold a reference to the shared string.
std::string SelectedStyleName() {
  std::lock_guard lock(SelectedStyleLock());
  return SelectedStyle();
}

void SetSelectedStyleName(std::string name) {
  std::lock_guard lock(SelectedStyleLock());
  SelectedStyle().swap(name);
}

} // namespace krelto
