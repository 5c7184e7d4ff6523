#include "Units/QvlDataFolders.h"

#include "Units/QvlEnvironment.h"
#include "Units/QvlFiles.h"

#include <cstdint>
#include <optional>

namespace krelto {

namespace {

constexpr std::string_view kHomeVariable = "$HOME";
constexpr std::string_view kDocumentsKey = "XDG_DOCUMENTS_DIR";
// The XDG tools write a dozen short lines; anything far larger is not theirs.
constexpr std::uintmax_t kMaxUserDirsFileSize = 64 * 1024;

// "$HOME" or "$HOME/..." expanded; anything else must already be absolute. A folder that is the
// home folder itself is how the XDG tools mark a documents folder that the user switched off.
std::optional<std::string> XdgFolder(const std::string& value,
                                     const std::optional<std::string>& home) {
  std::string path = value;
  if (value == kHomeVariable || value.starts_with(std::string(kHomeVariable) + "/")) {
    if (!home)
      return std::nullopt;
    path = ExcludeTrailingPathDelimiter(*home) + value.substr(kHomeVariable.size());
  }
  if (!Utf8ToPath(path).is_absolute())
    return std::nullopt;
  path = ExcludeTrailingPathDelimiter(path);
  if (home && path == ExcludeTrailingPathDelimiter(*home))
    return std::nullopt;
  return path;
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
}

// The value of XDG_DOCUMENTS_DIR="..." in a user-dirs.dirs file (shell syntax: the last
// assignment wins, backslash escapes the next character inside the quotes). Blanks around "="
// are allowed, as the XDG tools' own reader allows them. Every plugin instance reads this file
// while the host creates it, so whatever stands there (a named pipe, a huge file) must not stall
// or bloat the creation: only a small regular file counts.
std::optional<std::string> DocumentsLine(const std::string& fileName) {
  const TFileContent file = ReadSmallFile(Utf8ToPath(fileName), kMaxUserDirsFileSize);
  if (!file.Ok())
    return std::nullopt;
  std::optional<std::string> result;
  std::string_view lines = file.Content;
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    std::string_view rest = line;
    SkipBlanks(rest);
    if (!rest.starts_with(kDocumentsKey))
      continue;
    rest.remove_prefix(kDocumentsKey.size());
    SkipBlanks(rest);
    if (!rest.starts_with('='))
      continue;
    rest.remove_prefix(1);
    SkipBlanks(rest);
    if (!rest.starts_with('"'))
      continue;
    rest.remove_prefix(1);
    std::string value;
    bool closed = false;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '\\' && i + 1 < rest.size()) {
        value += rest[++i];
      } else if (rest[i] == '"') {
        closed = true;
        break;
      } else {
        value += rest[i];
      }
    }
    if (closed)
      result = value;
  }
  return result;
}

} // namespace

std::string SystemDocumentsFolder() {
  const auto home = EnvironmentText("HOME");
  if (auto fromEnvironment = EnvironmentText("XDG_DOCUMENTS_DIR"))
    if (auto folder = XdgFolder(*fromEnvironment, home))
      return *folder;
  std::optional<std::string> configHome = EnvironmentText("XDG_CONFIG_HOME");
  if (configHome && !Utf8ToPath(*configHome).is_absolute())
    configHome.reset();
  if (!configHome && home)
    configHome = *home + "/.config";
  if (configHome)
    if (auto line = DocumentsLine(*configHome + "/user-dirs.dirs"))
      if (auto folder = XdgFolder(*line, home))
        return *folder;
  if (home)
    return ExcludeTrailingPathDelimiter(*home) + "/Documents";
  return {};
}

} // namespace krelto
