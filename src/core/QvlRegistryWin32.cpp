/*
 * Reads and deletes the settings that an older build kept in the current user's registry, under
 * the maker key joined with the product name. TQvlRegIniFile shows the key's subkeys as sections,
 * so the same section and key names used for the ini file serve here.
 */
#include "core/QvlRegistry.h"

#include "Units/QvlRegIniFile.h"

namespace krelto {

namespace {
std::string ProductKey(std::string_view productName) {
  // The product "X" gives "Software\Quorvel4\X".
  return std::string(kLegacyMakerKey) + "\\" + std::string(productName);
}
} // namespace

std::optional<TLegacySettings> ReadLegacySettings(std::string_view productName) {
  const std::string key = ProductKey(productName);
  // No key means there is nothing to move, which callers tell apart from a key that has no
  // "Config" section.
  if (!UserRegKeyExists(key))
    return std::nullopt;
  const TQvlRegIniFile registry(key);
  TLegacySettings legacy;
  legacy.HasConfig = registry.SectionExists(kLegacyConfigSection);
  // Without the section, Settings keeps its {0, 0} and only HasConfig says that nothing was read.
  if (legacy.HasConfig) {
    legacy.Settings.Style = registry.ReadInteger(kLegacyConfigSection, kStyleKey, kDefaultStyle);
    legacy.Settings.LowestOctave =
        registry.ReadInteger(kLegacyConfigSection, kLowestOctaveKey, kDefaultLowestOctave);
  }
  return legacy;
}

void DeleteLegacySettings(std::string_view productName) {
  DeleteUserRegKeyTree(kLegacyMakerKey, productName);
}

} // namespace krelto
