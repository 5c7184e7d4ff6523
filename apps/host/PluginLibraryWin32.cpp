/*
 * Windows side of the plugin library. It opens DLLs with LoadLibraryExW and a narrowed search,
 * turns loader errors into readable text, finds the running executable through GetModuleFileNameW,
 * and lists the VST2 folder under Common Files, then VSTPlugins under Program Files.
 */
#include "host/PluginLibrary.h"

#include "Units/QvlFiles.h"
#include "Units/QvlWideText.h"

#include <windows.h>

#include <shlobj.h>

#include <optional>
#include <stdexcept>

namespace krelto::host {

namespace fs = std::filesystem;

namespace {

template <class T> T Symbol(void* library, const char* name) {
  // FARPROC is the loader's untyped entry; every export of a plugin is a C function.
  return reinterpret_cast<T>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)));
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  // The system allocates the text; a message it cannot find leaves length 0 and yields "error"
  // followed by the code.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message =
      length > 0 ? WideToUtf8(std::wstring_view(text, length)) : "error " + std::to_string(error);
  LocalFree(text);
  // Trailing line breaks, spaces and dots are stripped so the text reads well inside "cannot load
  // plugin: ...".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}

std::optional<fs::path> KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::optional<fs::path> result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr)
    result = fs::path(path);
  // Freed whether or not the call succeeded, as the shell API requires for this out parameter.
  CoTaskMemFree(path);
  return result;
}

} // namespace

TPluginLibrary::TPluginLibrary(const std::string& path) {
  // Only the plugin's own folder and the system's are searched for the DLLs it names, never the
  // working folder; the plugin needs none but the system's anyway.
  FHandle = LoadLibraryExW(Utf8ToPath(path).make_preferred().c_str(), nullptr,
                           LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!FHandle)
    throw std::runtime_error("cannot load plugin: " + SystemMessage(GetLastError()));
  Entry = Symbol<decltype(Entry)>(FHandle, "VSTPluginMain");
  MainEntry = Symbol<decltype(MainEntry)>(FHandle, "main");
  WinampEntry = Symbol<decltype(WinampEntry)>(FHandle, "winampDSPGetHeader2");
  if (!Entry) {
    // Freed here because a constructor that throws runs no destructor.
    FreeLibrary(static_cast<HMODULE>(FHandle));
    throw std::runtime_error("no VSTPluginMain in " + path);
  }
}

TPluginLibrary::~TPluginLibrary() {
  FreeLibrary(static_cast<HMODULE>(FHandle));
}

fs::path RunningExecutable(const std::string& executablePath) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0)
      return Utf8ToPath(executablePath);
    // A length equal to the buffer size means the path was cut off: with a MAX_PATH of 260, a
    // 260-character result retries with a 520-character buffer.
    if (length < buffer.size())
      return fs::path(buffer.substr(0, length));
    buffer.resize(buffer.size() * 2); // cut off: the path is longer than the buffer
  }
}

std::vector<fs::path> SystemPluginFolders() {
  std::vector<fs::path> folders;
  // A known folder that cannot be resolved is left out, and the remaining folders keep their
  // order.
  if (const auto common = KnownFolder(FOLDERID_ProgramFilesCommon))
    folders.push_back(*common / "VST2");
  if (const auto programs = KnownFolder(FOLDERID_ProgramFiles))
    folders.push_back(*programs / "VSTPlugins");
  return folders;
}

} // namespace krelto::host
