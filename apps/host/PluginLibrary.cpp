/*
 * Picks and opens the plugin library for a tool. FindPlugin returns the requested path or the
 * first existing candidate, and LoadPluginLibrary checks the file before opening it, reporting
 * each failure with the plugin exit code.
 */
#include "host/PluginLibrary.h"

#include "Units/QvlFiles.h"
#include "tools/ToolCommandLine.h"
#include "tools/ToolFiles.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace krelto::host {

namespace fs = std::filesystem;

std::string FindPlugin(const std::string& requested, const std::string& executablePath) {
  if (!requested.empty())
    return requested;
  const fs::path self = RunningExecutable(executablePath);
  std::vector<fs::path> candidates;
  // An absolute plugin folder (a per-user install) is taken as it stands.
  candidates.push_back(self.parent_path() / KRELTO_APPS_PLUGIN_DIR / KRELTO_PLUGIN_FILE_NAME);
  for (const fs::path& folder : SystemPluginFolders())
    candidates.push_back(folder / KRELTO_PLUGIN_FILE_NAME);
  std::error_code ec;
  for (const fs::path& candidate : candidates)
    if (fs::is_regular_file(candidate, ec)) {
      // Loaded from where a link points, so the library finds its own files beside it.
      const fs::path real = fs::canonical(candidate, ec);
      return PathToUtf8(ec ? candidate : real);
    }
  // When no candidate exists, the tool-side one is returned, normalised so the error names a plain
  // path: /opt/k/bin/../lib/vst/Krelto.so becomes /opt/k/lib/vst/Krelto.so.
  return PathToUtf8(candidates.front().lexically_normal());
}

std::unique_ptr<TPluginLibrary> LoadPluginLibrary(std::string path) {
  // A bare name such as Krelto.so becomes ./Krelto.so, so the loader opens that file instead of
  // searching its own path.
  if (!Utf8ToPath(path).has_parent_path())
    path = PathToUtf8(fs::path(".") / Utf8ToPath(path));
  if (std::string problem = tools::RegularFileProblem(path, "plugin library"); !problem.empty())
    throw tools::TToolError(tools::kExitPlugin, problem);
  try {
    return std::make_unique<TPluginLibrary>(path);
  } catch (const std::runtime_error& e) {
    // Both loader failures and a missing entry point arrive as runtime_error and leave with the
    // plugin exit code and the path.
    throw tools::TToolError(tools::kExitPlugin, path + " is not a VST plugin library: " + e.what());
  }
}

} // namespace krelto::host
