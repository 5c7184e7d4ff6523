/*
 * Builds the per-product paths from the documents folder. Each folder path ends with PathDelim, so
 * the helpers below append names directly.
 */
#include "Units/QvlDataFolders.h"

#include "Units/QvlEnvironment.h"
#include "Units/QvlFiles.h"

namespace krelto {

std::string DocumentsFolder() {
  // Trailing separators are removed from the override, so DataFolder adds exactly one.
  if (auto root = EnvironmentText(kDataRootVariable))
    return ExcludeTrailingPathDelimiter(*root);
  return SystemDocumentsFolder();
}

std::string DataFolder(std::string_view productName) {
  const std::string delim(1, PathDelim);
  return DocumentsFolder() + delim + std::string(kMakerFolderName) + delim +
         std::string(productName) + delim;
}

std::string PresetsFolder(std::string_view dataFolder) {
  return std::string(dataFolder) + std::string(kPresetsFolderName) + PathDelim;
}

std::string MidiFolder(std::string_view dataFolder) {
  return std::string(dataFolder) + std::string(kMidiFolderName) + PathDelim;
}

std::string SettingsFileName(std::string_view dataFolder) {
  return std::string(dataFolder) + std::string(kSettingsFileName);
}

std::string PresetFilePath(std::string_view presetsFolder, std::string_view name) {
  // The name is cleaned before it is joined, so separators in it cannot reach the path.
  return std::string(presetsFolder) + CleanFileName(name) + kPresetExtension;
}

} // namespace krelto
