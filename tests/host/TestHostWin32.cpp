#include "host/TestHost.h"

#include "Units/QvlWideText.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace krelto::testhost {

namespace {
template <class T> T Symbol(void* library, const char* name) {
  // FARPROC is the system's untyped entry; every export of the plugin is a C function.
  return reinterpret_cast<T>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)));
}
} // namespace

TPluginLibrary::TPluginLibrary(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '/', '\\'); // the loader wants backslashes
  FHandle = LoadLibraryW(Utf8ToWide(native).c_str());
  if (!FHandle)
    throw std::runtime_error("cannot load plugin " + path + ": error " +
                             std::to_string(GetLastError()));
  Entry = Symbol<decltype(Entry)>(FHandle, "VSTPluginMain");
  MainEntry = Symbol<decltype(MainEntry)>(FHandle, "main");
  WinampEntry = Symbol<decltype(WinampEntry)>(FHandle, "winampDSPGetHeader2");
  if (!Entry)
    throw std::runtime_error("no VSTPluginMain in " + path);
}

TPluginLibrary::~TPluginLibrary() {
  if (FHandle)
    FreeLibrary(static_cast<HMODULE>(FHandle));
}

} // namespace krelto::testhost
