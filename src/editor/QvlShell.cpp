/*
 * Derives the module folder, the module's date text and the user guide's location from
 * ModuleFileName.
 */
#include "editor/QvlShell.h"

#include "Units/QvlFiles.h"

namespace krelto {

std::string ModuleFolder() {
  const std::string file = ModuleFileName();
  if (file.empty())
    return {};
  return IncludeTrailingPathDelimiter(PathToUtf8(Utf8ToPath(file).parent_path()));
}

std::string GetModuleDateText() {
  return GetFileDateText(ModuleFileName());
}

std::string FindUserGuide(const std::string& dataFolder, const std::string& pluginFolder,
                          const std::string& fileName) {
  // The data folder is tried first, so if both folders hold the guide the data folder's copy wins.
  for (const std::string& folder : {dataFolder, pluginFolder})
    if (!folder.empty() && IsExistingFile(folder + fileName))
      return folder + fileName;
  return {};
}

} // namespace krelto
