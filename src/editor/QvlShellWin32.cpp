#include "editor/QvlShell.h"

#include "Units/QvlFiles.h"
#include "Units/QvlWideText.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

namespace krelto {

namespace {

// ShellExecute answers a number above 32 when the shell accepted the request.
constexpr INT_PTR kShellSuccessAbove = 32;

// The quoting that the C runtime's argument splitting (and CommandLineToArgvW) undoes exactly:
// quotes around an argument with blanks or quotes, backslashes doubled only where a quote
// follows them.
std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  for (auto it = argument.begin();; ++it) {
    size_t backslashes = 0;
    while (it != argument.end() && *it == L'\\') {
      ++it;
      ++backslashes;
    }
    if (it == argument.end()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    quoted.append(*it == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    quoted.push_back(*it);
  }
  quoted.push_back(L'"');
  return quoted;
}

// The shell may hand the request to components that need COM on the calling thread. A host's GUI
// thread has usually set it up already; this keeps whatever mode it chose.
class TComScope {
 public:
  TComScope()
      : FInitialized(SUCCEEDED(
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~TComScope() {
    if (FInitialized)
      CoUninitialize();
  }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;

 private:
  bool FInitialized;
};

bool ShellExecuteOpen(const wchar_t* file, const wchar_t* parameters) {
  const TComScope com;
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", file, parameters, nullptr, SW_SHOWNORMAL));
  return result > kShellSuccessAbove;
}

} // namespace

bool LaunchDetached(const std::vector<std::string>& Arguments) {
  if (Arguments.empty())
    return false;
  std::wstring commandLine;
  for (const std::string& argument : Arguments) {
    if (!commandLine.empty())
      commandLine += L' ';
    commandLine += QuoteArgument(Utf8ToWide(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the copy it owns.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool ShellOpen(const std::string& FileName) {
  return ShellExecuteOpen(Utf8ToWide(FileName).c_str(), nullptr);
}

bool OpenFolderInExplorer(const std::string& Path) {
  // The folder is the program's own (the presets folder); a quote cannot stand in a Windows path
  // and would end the argument early, so such a text is no folder to open.
  if (Path.empty() || Path.find('"') != std::string::npos)
    return false;
  const std::wstring parameters = L"/e,\"" + Utf8ToWide(Path) + L"\"";
  return ShellExecuteOpen(L"explorer.exe", parameters.c_str());
}

std::string ModuleFileName() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ModuleFileName), &module))
    return {};
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0)
      return {};
    if (length < buffer.size())
      return WideToUtf8(std::wstring_view(buffer.data(), length));
    buffer.resize(buffer.size() * 2); // cut off: the path is longer than the buffer
  }
}

} // namespace krelto
