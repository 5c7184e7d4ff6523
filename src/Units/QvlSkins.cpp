/*
 * Keeps the process's selected skin in a relaxed atomic that starts at kPlainStyle. SelectStyle
 * stores kPlainStyle as given and sends every other value through SkinIndex, so 7 becomes 0.
 */
#include "Units/QvlSkins.h"

#include <atomic>

namespace krelto {

namespace {
std::atomic<int32_t> gSelectedStyle{kPlainStyle};
} // namespace

int32_t SelectedStyle() noexcept {
  return gSelectedStyle.load(std::memory_order_relaxed);
}

void SelectStyle(int32_t style) noexcept {
  gSelectedStyle.store(style == kPlainStyle ? kPlainStyle : SkinIndex(style),
                       std::memory_order_relaxed);
}

} // namespace krelto
