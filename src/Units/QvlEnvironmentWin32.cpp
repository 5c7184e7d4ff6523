#include "Units/QvlEnvironment.h"

#include "Units/QvlWideText.h"

#include <cstdlib>

namespace krelto {

// The C runtime's wide copy of the environment: the plugin and its host share the runtime DLL,
// so a value the host (or a test) sets with _wputenv_s is the one read here.
std::optional<std::string> EnvironmentText(const char* Name) {
  const wchar_t* value = _wgetenv(Utf8ToWide(Name).c_str());
  if (value == nullptr || *value == L'\0')
    return std::nullopt;
  return WideToUtf8(value);
}

void SetEnvironmentText(const char* Name, const std::string& Value) {
  _wputenv_s(Utf8ToWide(Name).c_str(), Utf8ToWide(Value).c_str());
}

} // namespace krelto
