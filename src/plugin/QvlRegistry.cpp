/*
 * Keeps INI-style settings files as editable lines, works out the per-user documents folder, loads
 * and saves the two settings, and maps style numbers to skins. TQvlIniFile loads the file into a
 * vector of lines in its constructor. Each lookup scans those lines again, writes change only the
 * vector, and nothing reaches disk until UpdateFile, which goes through a temporary file and a
 * rename. Comments, blank lines, the byte order mark and the line-end style survive a rewrite.
 * DocumentsFolder feeds DataFolder, PresetsFolder and SettingsFileName, and the selected style
 * name is one process-wide string guarded by a mutex.
 */
#include "plugin/QvlRegistry.h"

#include "Units/QvlCommon.h"
#include "Units/QvlFiles.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <process.h>
#include <shlobj.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace krelto {

namespace fs = std::filesystem;

namespace {

// The UTF-8 byte order mark; it is kept if the file had one.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
#ifdef _WIN32
// Line ends used for a new file or for one without any line break.
constexpr bool kNativeCrLf = true;
#else
constexpr bool kNativeCrLf = false;
#endif

bool SameName(std::string_view A, std::string_view B) {
  // Section and key names compare case-insensitively in ASCII; the size test avoids lowering
  // strings that cannot match.
  return A.size() == B.size() && LowerCaseAscii(A) == LowerCaseAscii(B);
}

// "[Name]" with blanks allowed around the name and after the bracket.
std::optional<std::string> SectionOf(std::string_view Line) {
  const std::string trimmed = TrimText(Line);
  // "[" alone and a line with no "]" are not headers; text after the first "]" is ignored, so "  [
  // Main ] ;x" gives "Main".
  if (trimmed.size() < 2 || trimmed.front() != '[')
    return std::nullopt;
  const size_t close = trimmed.find(']');
  if (close == std::string::npos)
    return std::nullopt;
  return TrimText(std::string_view(trimmed).substr(1, close - 1));
}

bool IsComment(std::string_view Line) {
  const std::string trimmed = TrimText(Line);
  // A comment starts with ";" or "#" after any blanks; a blank line is not a comment.
  return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

struct TKeyLine {
  std::string Key;
  std::string Value;
};

std::optional<TKeyLine> KeyOf(std::string_view Line) {
  if (IsComment(Line))
    return std::nullopt;
  // The first "=" splits the line, so "a = b=c" gives key "a" and value "b=c"; a line such as "=x"
  // has an empty key and is rejected.
  const size_t equals = Line.find('=');
  if (equals == std::string_view::npos)
    return std::nullopt;
  TKeyLine result{TrimText(Line.substr(0, equals)), TrimText(Line.substr(equals + 1))};
  if (result.Key.empty())
    return std::nullopt;
  return result;
}

bool HasLineBreak(std::string_view S) {
  return S.find_first_of("\r\n") != std::string_view::npos;
}

// What a file-system failure says, for messages that the user reads.
std::string ErrorText(int Error) {
  return std::error_code(Error, std::generic_category()).message();
}

[[noreturn]] void ThrowWriteError(const std::string& FileName, const std::string& Reason) {
  throw std::runtime_error("Cannot write " + FileName + " (" + Reason + ")");
}

#ifdef _WIN32
int ProcessId() {
  return _getpid();
}
#else
int ProcessId() {
  return static_cast<int>(getpid());
}

// The rename is only as good as the data under it: flush the temporary file to disk first, so a
// crash right after the rename cannot leave an empty settings file behind.
void SyncFile(const fs::path& Path, const std::string& FileName) {
  const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) {
    // errno is taken before close, which could overwrite it.
    const int error = errno;
    if (fd >= 0)
      close(fd);
    ThrowWriteError(FileName, ErrorText(error));
  }
  close(fd);
}
#endif

void WriteFileAtomically(const std::string& FileName, const std::string& Content) {
  // The temporary name is the target plus ".<process id>-<counter>.tmp"; the process id separates
  // processes and the atomic counter separates calls within one.
  static std::atomic<unsigned> counter{0};
  const fs::path target = Utf8ToPath(FileName);
  fs::path temp = target;
  temp += "." + std::to_string(ProcessId()) + "-" + std::to_string(counter++) + ".tmp";
  std::error_code ignored;
  try {
    {
      // Reset so that only a failure of this open is reported by its errno; otherwise a fixed text
      // stands in.
      errno = 0;
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out)
        ThrowWriteError(FileName, errno != 0 ? ErrorText(errno) : "cannot create file");
      out.write(Content.data(), static_cast<std::streamsize>(Content.size()));
      out.close();
      if (!out)
        ThrowWriteError(FileName, errno != 0 ? ErrorText(errno) : "write failed");
    }
#ifndef _WIN32
    // The stream is already closed by the inner scope, so the sync sees all of the data.
    SyncFile(temp, FileName);
#endif
    std::error_code ec;
    // The target is touched only by this rename; any earlier failure leaves it as it was.
    fs::rename(temp, target, ec);
    if (ec)
      ThrowWriteError(FileName, ec.message());
  } catch (...) {
    // Removal errors are ignored so that the original exception is the one rethrown.
    fs::remove(temp, ignored);
    throw;
  }
}

} // namespace

// ---- TQvlIniFile ------------------------------------------------------------------------------

TQvlIniFile::TQvlIniFile(std::string FileName)
    : FFileName(std::move(FileName)), FCrLf(kNativeCrLf) {
  // A missing, unreadable or oversized file leaves no lines, native line ends and no byte order
  // mark; UpdateFile then creates the file.
  const TFileContent file = ReadSmallFile(Utf8ToPath(FFileName), kMaxIniFileSize);
  if (!file.Ok())
    return;
  const std::string& content = file.Content;
  std::string_view rest(content);
  if (rest.starts_with(kByteOrderMark)) {
    FByteOrderMark = true;
    rest.remove_prefix(kByteOrderMark.size());
  }
  // A rewrite keeps the file's own line ends.
  const size_t firstBreak = rest.find('\n');
  // The line-end style comes from the first line break only; a file with none keeps the native
  // style.
  if (firstBreak != std::string_view::npos)
    FCrLf = firstBreak > 0 && rest[firstBreak - 1] == '\r';
  // A final line break adds no empty line: "a\r\nb\n" gives "a" and "b", and each line loses one
  // trailing "\r".
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    FLines.emplace_back(line);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
}

size_t TQvlIniFile::FindSection(std::string_view Section) const {
  for (size_t i = 0; i < FLines.size(); ++i) {
    // The first header with the name wins; a later section with the same name is never found.
    const auto name = SectionOf(FLines[i]);
    if (name && SameName(*name, TrimText(Section)))
      return i;
  }
  return npos;
}

size_t TQvlIniFile::SectionEnd(size_t HeaderLine) const {
  size_t i = HeaderLine + 1;
  // The end is the index of the next header, or the line count when the section runs to the end of
  // the file.
  while (i < FLines.size() && !SectionOf(FLines[i]))
    ++i;
  return i;
}

size_t TQvlIniFile::FindKey(std::string_view Section, std::string_view Key) const {
  const size_t header = FindSection(Section);
  if (header == npos)
    return npos;
  const size_t end = SectionEnd(header);
  const std::string key = TrimText(Key);
  // Keys are searched only within the section, and the first match wins.
  for (size_t i = header + 1; i < end; ++i) {
    const auto line = KeyOf(FLines[i]);
    if (line && SameName(line->Key, key))
      return i;
  }
  return npos;
}

bool TQvlIniFile::SectionExists(std::string_view Section) const {
  return FindSection(Section) != npos;
}

bool TQvlIniFile::ValueExists(std::string_view Section, std::string_view Key) const {
  return FindKey(Section, Key) != npos;
}

std::string TQvlIniFile::ReadString(std::string_view Section, std::string_view Key,
                                    std::string_view Default) const {
  const size_t line = FindKey(Section, Key);
  if (line == npos)
    return std::string(Default);
  // FindKey matched this line through KeyOf, so the optional holds a value.
  return KeyOf(FLines[line])->Value;
}

int32_t TQvlIniFile::ReadInteger(std::string_view Section, std::string_view Key,
                                 int32_t Default) const {
  const std::string value = ReadString(Section, Key, {});
  // TextToInt also takes the "$" hex prefix of the old binary formats; settings files only ever
  // knew "0x", so a "$" value is not a number here.
  const size_t digits = value.find_first_not_of("+-");
  // Signs are skipped first, so "-$10" also gives Default.
  if (digits != std::string::npos && value[digits] == '$')
    return Default;
  return TextToInt(value).value_or(Default);
}

void TQvlIniFile::WriteString(std::string_view Section, std::string_view Key,
                              std::string_view Value) {
  const std::string section = TrimText(Section);
  const std::string key = TrimText(Key);
  // An empty section name is allowed; a "]" is refused because SectionOf would cut the name at it
  // on reading.
  if (HasLineBreak(Section) || section.find(']') != std::string::npos)
    throw std::invalid_argument("Invalid section name \"" + section + "\" for " + FFileName);
  // Such keys would read back as a comment or a header, or would split at the wrong "=".
  if (HasLineBreak(Key) || key.empty() || key.find('=') != std::string::npos ||
      key.front() == ';' || key.front() == '#' || key.front() == '[')
    throw std::invalid_argument("Invalid key name \"" + key + "\" for " + FFileName);
  if (HasLineBreak(Value))
    throw std::invalid_argument("Invalid value for key \"" + key + "\" of " + FFileName);

  const size_t existing = FindKey(section, key);
  if (existing != npos) {
    // The key keeps its existing spelling and case, and any blanks around "=" are dropped.
    FLines[existing] = KeyOf(FLines[existing])->Key + "=" + std::string(Value);
    return;
  }
  const std::string line = key + "=" + std::string(Value);
  const size_t header = FindSection(section);
  if (header != npos) {
    // After the section's last non-blank line, so the blank lines that set off the next section
    // stay where they are.
    size_t at = SectionEnd(header);
    // With "[A]", "x=1", "", "[B]", SectionEnd is 3 and this loop steps back to 2, so the new key
    // goes after "x=1" and the blank line still comes before "[B]".
    while (at > header + 1 && TrimText(FLines[at - 1]).empty())
      --at;
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return;
  }
  // A new section gets a blank line before it, unless the file is empty or already ends with a
  // blank line.
  if (!FLines.empty() && !TrimText(FLines.back()).empty())
    FLines.emplace_back();
  FLines.push_back("[" + section + "]");
  FLines.push_back(line);
}

void TQvlIniFile::WriteInteger(std::string_view Section, std::string_view Key, int32_t Value) {
  WriteString(Section, Key, std::to_string(Value));
}

void TQvlIniFile::UpdateFile() {
  // Every line gets a line end, including the last one.
  const std::string_view lineEnd = FCrLf ? "\r\n" : "\n";
  std::string content;
  if (FByteOrderMark)
    content += kByteOrderMark;
  for (const std::string& line : FLines) {
    content += line;
    content += lineEnd;
  }
  // On failure this throws std::runtime_error and the lines stay as edited.
  WriteFileAtomically(FFileName, content);
}

// ---- Data folders -----------------------------------------------------------------------------

namespace {

constexpr std::string_view kHomeVariable = "$HOME";
constexpr std::string_view kDocumentsKey = "XDG_DOCUMENTS_DIR";
// The XDG tools write a dozen short lines; anything far larger is not theirs.
constexpr std::uintmax_t kMaxUserDirsFileSize = 64 * 1024;

std::optional<std::string> Environment(const char* Name) {
  const char* value = std::getenv(Name);
  // An empty variable counts as unset.
  if (value == nullptr || *value == '\0')
    return std::nullopt;
  return std::string(value);
}

std::string WithoutTrailingSeparators(std::string Path) {
  // Both "/" and PathDelim are stripped, so a path made only of separators becomes empty.
  while (!Path.empty() && (Path.back() == '/' || Path.back() == PathDelim))
    Path.pop_back();
  return Path;
}

// "$HOME" or "$HOME/..." expanded; anything else must already be absolute. A folder that is the
// home folder itself is how the XDG tools mark a documents folder that the user switched off.
std::optional<std::string> XdgFolder(const std::string& Value,
                                     const std::optional<std::string>& Home) {
  std::string path = Value;
  // Only "$HOME" alone or followed by "/" is expanded, so "$HOMEX" stays as it is and fails the
  // absolute test; with home "/home/u/", "$HOME/Docs" becomes "/home/u/Docs".
  if (Value == kHomeVariable || Value.starts_with(std::string(kHomeVariable) + "/")) {
    if (!Home)
      return std::nullopt;
    path = WithoutTrailingSeparators(*Home) + Value.substr(kHomeVariable.size());
  }
  if (!Utf8ToPath(path).is_absolute())
    return std::nullopt;
  path = WithoutTrailingSeparators(path);
  // Both sides are compared without trailing separators, so "$HOME/" also counts as the home
  // folder.
  if (Home && path == WithoutTrailingSeparators(*Home))
    return std::nullopt;
  return path;
}

void SkipBlanks(std::string_view& Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
    Text.remove_prefix(1);
}

// The value of XDG_DOCUMENTS_DIR="..." in a user-dirs.dirs file (shell syntax: the last
// assignment wins, backslash escapes the next character inside the quotes). Blanks around "="
// are allowed, as the XDG tools' own reader allows them. Every plugin instance reads this file
// while the host creates it, so whatever stands there (a named pipe, a huge file) must not stall
// or bloat the creation: only a small regular file counts.
std::optional<std::string> DocumentsLine(const std::string& FileName) {
  const TFileContent file = ReadSmallFile(Utf8ToPath(FileName), kMaxUserDirsFileSize);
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
    // Lines that start with "#" fail here, because only spaces and tabs are skipped.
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
      // A backslash that ends the line is kept as a literal character.
      if (rest[i] == '\\' && i + 1 < rest.size()) {
        value += rest[++i];
      } else if (rest[i] == '"') {
        closed = true;
        break;
      } else {
        value += rest[i];
      }
    }
    // A line whose quote is never closed is ignored and leaves any earlier value in place.
    if (closed)
      result = value;
  }
  return result;
}

#ifdef _WIN32
std::optional<std::string> KnownDocumentsFolder() {
  PWSTR path = nullptr;
  std::optional<std::string> result;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path)) && path != nullptr)
    result = PathToUtf8(fs::path(path));
  // SHGetKnownFolderPath leaves the buffer to the caller even on failure, so the buffer is freed
  // in every case.
  CoTaskMemFree(path);
  return result;
}
#endif

} // namespace

std::string DocumentsFolder() {
  // The data-root variable overrides every platform lookup.
  if (auto root = Environment(kDataRootVariable))
    return WithoutTrailingSeparators(*root);
#ifdef _WIN32
  if (auto known = KnownDocumentsFolder())
    return WithoutTrailingSeparators(*known);
  return {};
#else
  const auto home = Environment("HOME");
  // On other platforms the order is XDG_DOCUMENTS_DIR, then user-dirs.dirs, then
  // "$HOME/Documents", and finally an empty string.
  if (auto fromEnvironment = Environment("XDG_DOCUMENTS_DIR"))
    if (auto folder = XdgFolder(*fromEnvironment, home))
      return *folder;
  std::optional<std::string> configHome = Environment("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, and "$HOME/.config" is used instead.
  if (configHome && !Utf8ToPath(*configHome).is_absolute())
    configHome.reset();
  if (!configHome && home)
    configHome = *home + "/.config";
  if (configHome)
    if (auto line = DocumentsLine(*configHome + "/user-dirs.dirs"))
      if (auto folder = XdgFolder(*line, home))
        return *folder;
  if (home)
    return WithoutTrailingSeparators(*home) + "/Documents";
  return {};
#endif
}

std::string DataFolder(std::string_view ProductName) {
  const std::string delim(1, PathDelim);
  // The result ends with a separator; with no documents folder it begins with one.
  return DocumentsFolder() + delim + std::string(kMakerFolderName) + delim +
         std::string(ProductName) + delim;
}

std::string PresetsFolder(std::string_view DataFolderPath) {
  // DataFolderPath must end with a separator, as DataFolder's result does.
  return std::string(DataFolderPath) + std::string(kPresetsFolderName) + PathDelim;
}

std::string SettingsFileName(std::string_view DataFolderPath) {
  return std::string(DataFolderPath) + std::string(kSettingsFileName);
}

// ---- Settings ---------------------------------------------------------------------------------

TSettings ReadSettings(const TQvlIniFile& Ini) {
  TSettings result;
  // Out-of-range values are clamped rather than reset: a Style of 9 becomes kStyleCount - 1.
  result.Style =
      ClampInt(Ini.ReadInteger(kSettingsSection, kStyleKey, kDefaultStyle), 0, kStyleCount - 1);
  result.LowestOctave =
      ClampInt(Ini.ReadInteger(kSettingsSection, kLowestOctaveKey, kDefaultLowestOctave),
               kMinLowestOctave, kMaxLowestOctave);
  return result;
}

void WriteSettings(TQvlIniFile& Ini, const TSettings& Settings) {
  Ini.WriteInteger(kSettingsSection, kStyleKey, Settings.Style);
  Ini.WriteInteger(kSettingsSection, kLowestOctaveKey, Settings.LowestOctave);
}

TSettings LoadSettingsFile(const std::string& FileName) {
  try {
    // A missing or unreadable file does not throw here; it gives an empty file and so the
    // defaults.
    return ReadSettings(TQvlIniFile(FileName));
  } catch (const std::exception&) {
    // Only allocation can fail here; the defaults are what an unreadable file gives anyway.
    return TSettings{};
  }
}

void SaveSettingsFile(const std::string& FileName, const TSettings& Settings) {
  const std::string folder = PathToUtf8(Utf8ToPath(FileName).parent_path());
  // A bare file name has no folder, so no folder is created.
  if (!folder.empty() && !ForceDirectories(folder))
    throw std::runtime_error("Cannot create folder " + folder);
  // The existing file is read first so that its other sections and keys are written back
  // unchanged.
  TQvlIniFile ini(FileName);
  WriteSettings(ini, Settings);
  ini.UpdateFile();
}

// ---- Skins ------------------------------------------------------------------------------------

namespace {

struct TSkin {
  std::string_view StyleName;
  std::string_view Caption;
};

constexpr std::array<TSkin, kStyleCount> kSkins = {{
    {"Carbon", "Carbon"},
    {"Amakrits", "Dark"},
    {"Light", "Light"},
    {"Luna", "Luna"},
    {"Smokey Quartz Kamri", "Smokey"},
}};

const TSkin& SkinOf(int32_t Style) noexcept {
  // Any number outside the table falls back to the default skin.
  return IsInRange(Style, 0, kStyleCount - 1) ? kSkins[static_cast<size_t>(Style)]
                                              : kSkins[kDefaultStyle];
}

std::mutex& SelectedStyleLock() {
  // Function-local statics are created on first use, so early callers find them ready.
  static std::mutex lock;
  return lock;
}

std::string& SelectedStyle() {
  static std::string name(kSkins[kDefaultStyle].StyleName);
  return name;
}

} // namespace

std::string_view StyleName(int32_t Style) noexcept {
  return SkinOf(Style).StyleName;
}

std::string_view StyleCaption(int32_t Style) noexcept {
  return SkinOf(Style).Caption;
}

std::string SelectedStyleName() {
  std::lock_guard lock(SelectedStyleLock());
  return SelectedStyle();
}

void SetSelectedStyleName(std::string Name) {
  std::lock_guard lock(SelectedStyleLock());
  SelectedStyle().swap(Name);
}

} // namespace krelto
