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

} // namespace krelto
