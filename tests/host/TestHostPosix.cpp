#include "host/TestHost.h"

#include <dlfcn.h>
#include <stdexcept>

namespace krelto::testhost {

TPluginLibrary::TPluginLibrary(const std::string& path) {
  // Kept mapped until the process ends, as hosts do: the libraries it pulls in (glib and friends)
  // keep process-wide state that must stay reachable.
  FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!FHandle)
    throw std::runtime_error(std::string("cannot load plugin: ") + dlerror());
  Entry = reinterpret_cast<decltype(Entry)>(dlsym(FHandle, "VSTPluginMain"));
  MainEntry = reinterpret_cast<decltype(MainEntry)>(dlsym(FHandle, "main"));
  WinampEntry = reinterpret_cast<decltype(WinampEntry)>(dlsym(FHandle, "winampDSPGetHeader2"));
  if (!Entry)
    throw std::runtime_error("no VSTPluginMain in " + path);
}

TPluginLibrary::~TPluginLibrary() {
  if (FHandle)
    dlclose(FHandle);
}

} // namespace krelto::testhost
