/*
 * Opens plugin libraries with dlopen and resolves their entry symbols, reads the running
 * executable from /proc/self/exe with argv[0] as the fallback, and lists ~/.vst,
 * /usr/local/lib/vst and /usr/lib/vst in search order.
 */
#include "host/PluginLibrary.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace krelto::host {

namespace fs = std::filesystem;

TPluginLibrary::TPluginLibrary(const std::string& path) {
  // Kept mapped until the process ends, as hosts do: the libraries it pulls in (glib and friends)
  // keep process-wide state that must stay reachable.
  FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!FHandle)
    throw std::runtime_error(std::string("cannot load plugin: ") + dlerror());
  // Only VSTPluginMain is required; main and winampDSPGetHeader2 stay null when the library lacks
  // them.
  Entry = reinterpret_cast<decltype(Entry)>(dlsym(FHandle, "VSTPluginMain"));
  MainEntry = reinterpret_cast<decltype(MainEntry)>(dlsym(FHandle, "main"));
  WinampEntry = reinterpret_cast<decltype(WinampEntry)>(dlsym(FHandle, "winampDSPGetHeader2"));
  if (!Entry) {
    // A constructor that throws runs no destructor, so the handle is closed here.
    dlclose(FHandle);
    throw std::runtime_error("no VSTPluginMain in " + path);
  }
}

TPluginLibrary::~TPluginLibrary() {
  dlclose(FHandle);
}

fs::path RunningExecutable(const std::string& executablePath) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(executablePath) : self;
}

std::vector<fs::path> SystemPluginFolders() {
  std::vector<fs::path> folders;
  // With HOME unset, the per-user folder is left out.
  if (const char* home = std::getenv("HOME"))
    folders.push_back(fs::path(home) / ".vst");
  folders.push_back("/usr/local/lib/vst");
  folders.push_back("/usr/lib/vst");
  return folders;
}

} // namespace krelto::host
