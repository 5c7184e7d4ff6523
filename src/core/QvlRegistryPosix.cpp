#include "core/QvlRegistry.h"

namespace krelto {

// No registry, so no older build ever kept settings in one.
std::optional<TLegacySettings> ReadLegacySettings(std::string_view) {
  return std::nullopt;
}

void DeleteLegacySettings(std::string_view) {}

} // namespace krelto
