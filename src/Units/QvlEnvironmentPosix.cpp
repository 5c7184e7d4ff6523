/*
 * Reads and sets variables with getenv, setenv and unsetenv. An empty value counts as unset, both
 * when reading and when writing.
 */
#include "Units/QvlEnvironment.h"

#include <cstdlib>

namespace krelto {

std::optional<std::string> EnvironmentText(const char* Name) {
  const char* value = std::getenv(Name);
  if (value == nullptr || *value == '\0')
    return std::nullopt;
  return std::string(value);
}

void SetEnvironmentText(const char* Name, const std::string& Value) {
  if (Value.empty())
    unsetenv(Name);
  else
    setenv(Name, Value.c_str(), 1);
}

} // namespace krelto
