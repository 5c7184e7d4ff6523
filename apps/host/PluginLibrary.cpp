#include "host/PluginLibrary.h"

#include "tools/ToolCommandLine.h"
#include "tools/ToolFiles.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace krelto::host {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPluginFileName = "Krelto.so";

} // namespace

TPluginLibrary::TPluginLibrary(const std::string& path) {
  // Kept mapped until the process ends, as hosts do: the libraries it pulls in (glib and friends)
  // keep process-wide state that must stay reachable.
  FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!FHandle)
    throw std::runtime_error(std::string("cannot load plugin: ") + dlerror());
  Entry = reinterpret_cast<decltype(Entry)>(dlsym(FHandle, "VSTPluginMain"));
  MainEntry = reinterpret_cast<decltype(MainEntry)>(dlsym(FHandle, "main"));
  WinampEntry = reinterpret_cast<decltype(WinampEntry)>(dlsym(FHandle, "winampDSPGetHeader2"));
  if (!Entry) {
    dlclose(FHandle);
    throw std::runtime_error("no VSTPluginMain in " + path);
  }
}

TPluginLibrary::~TPluginLibrary() {
  dlclose(FHandle);
}

std::string FindPlugin(const std::string& requested, const std::string& executablePath) {
  if (!requested.empty())
    return requested;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec)
    self = executablePath;
  std::vector<fs::path> candidates;
  // An absolute plugin folder (a per-user install) is taken as it stands.
  candidates.push_back(self.parent_path() / KRELTO_APPS_PLUGIN_DIR / kPluginFileName);
  if (const char* home = std::getenv("HOME"))
    candidates.push_back(fs::path(home) / ".vst" / kPluginFileName);
  candidates.push_back(fs::path("/usr/local/lib/vst") / kPluginFileName);
  candidates.push_back(fs::path("/usr/lib/vst") / kPluginFileName);
  for (const fs::path& candidate : candidates)
    if (fs::is_regular_file(candidate, ec)) {
      // Loaded from where a link points, so the library finds its own files beside it.
      const fs::path real = fs::canonical(candidate, ec);
      return (ec ? candidate : real).string();
    }
  return candidates.front().lexically_normal().string();
}

std::unique_ptr<TPluginLibrary> LoadPluginLibrary(std::string path) {
  if (path.find('/') == std::string::npos)
    path = "./" + path;
  if (std::string problem = tools::RegularFileProblem(path, "plugin library"); !problem.empty())
    throw tools::TToolError(tools::kExitPlugin, problem);
  try {
    return std::make_unique<TPluginLibrary>(path);
  } catch (const std::runtime_error& e) {
    throw tools::TToolError(tools::kExitPlugin, path + " is not a VST plugin library: " + e.what());
  }
}

} // namespace krelto::host
