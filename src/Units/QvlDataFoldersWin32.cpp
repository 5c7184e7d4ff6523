#include "Units/QvlDataFolders.h"

#include "Units/QvlFiles.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace krelto {

// The shell's Documents known folder, wherever the user or an administrator moved it.
std::string SystemDocumentsFolder() {
  PWSTR path = nullptr;
  std::string result;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &path)) &&
      path != nullptr)
    result = ExcludeTrailingPathDelimiter(PathToUtf8(std::filesystem::path(path)));
  CoTaskMemFree(path);
  return result;
}

} // namespace krelto
