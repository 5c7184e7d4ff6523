/*
 * Reads the file once at construction into FLines, one entry per line with its line end and any
 * leading byte order mark removed, and records the mark and the line-end style so UpdateFile can
 * reproduce both. FindSection locates a header, SectionEnd the next header after it, and FindKey
 * searches only between the two. The read and write methods work on FLines alone, so the disk
 * changes only when UpdateFile joins the lines and writes them atomically.
 */
#include "Units/QvlIniFile.h"

#include "Units/QvlCommon.h"
#include "Units/QvlFiles.h"

#include <filesystem>
#include <optional>

namespace krelto {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// "[Name]" with blanks allowed around the name and after the bracket.
std::optional<std::string> SectionOf(std::string_view line) {
  // Text after the closing bracket is ignored: "  [ Main ] ;c" trims to "[ Main ] ;c", the bracket
  // is at 7, and substr(1, 6) trims to "Main". "[]" gives an empty name.
  const std::string trimmed = TrimText(line);
  if (trimmed.size() < 2 || trimmed.front() != '[')
    return std::nullopt;
  const size_t close = trimmed.find(']');
  if (close == std::string::npos)
    return std::nullopt;
  return TrimText(std::string_view(trimmed).substr(1, close - 1));
}

// Only whole lines are comments; a ";" after a value stays part of the value.
bool IsComment(std::string_view line) {
  const std::string trimmed = TrimText(line);
  return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

struct TKeyLine {
  std::string Key;
  std::string Value;
};

// Splits at the first "=", so a value may itself hold "=": "a = b=c" gives key "a" and value
// "b=c".
std::optional<TKeyLine> KeyOf(std::string_view line) {
  if (IsComment(line))
    return std::nullopt;
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return std::nullopt;
  TKeyLine result{TrimText(line.substr(0, equals)), TrimText(line.substr(equals + 1))};
  if (result.Key.empty())
    return std::nullopt;
  return result;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

TQvlIniFile::TQvlIniFile(std::string fileName)
    : FFileName(std::move(fileName)), FCrLf(kIniNewFileLineBreak == "\r\n") {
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
  // A file with no "\n" at all keeps the platform default set in the initializer.
  if (firstBreak != std::string_view::npos)
    FCrLf = firstBreak > 0 && rest[firstBreak - 1] == '\r';
  // A final line without a break is still kept, and a trailing "\n" adds no empty line: "a\nb\n"
  // gives ["a", "b"].
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    FLines.emplace_back(line);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
}

size_t TQvlIniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < FLines.size(); ++i) {
    const auto name = SectionOf(FLines[i]);
    // The first matching header wins, so the later copies of a duplicated section are never read
    // or written.
    if (name && SameTextAscii(*name, TrimText(section)))
      return i;
  }
  return npos;
}

size_t TQvlIniFile::SectionEnd(size_t headerLine) const {
  // Returns the index of the next header, or FLines.size() when the section runs to the end.
  size_t i = headerLine + 1;
  while (i < FLines.size() && !SectionOf(FLines[i]))
    ++i;
  return i;
}

size_t TQvlIniFile::FindKey(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == npos)
    return npos;
  const size_t end = SectionEnd(header);
  const std::string trimmedKey = TrimText(key);
  // Starts after a header, so keys written before the file's first section are never found.
  for (size_t i = header + 1; i < end; ++i) {
    const auto line = KeyOf(FLines[i]);
    if (line && SameTextAscii(line->Key, trimmedKey))
      return i;
  }
  return npos;
}

std::string TQvlIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  const size_t line = FindKey(section, key);
  if (line == npos)
    return std::string(defaultValue);
  // Cannot be empty here, since FindKey returns only lines that KeyOf accepted.
  return KeyOf(FLines[line])->Value;
}

int32_t TQvlIniFile::ReadInteger(std::string_view section, std::string_view key,
                                 int32_t defaultValue) const {
  const std::string value = ReadString(section, key, {});
  // TextToInt also takes the "$" hex prefix of the old binary formats; settings files only ever
  // knew "0x", so a "$" value is not a number here.
  const size_t digits = value.find_first_not_of("+-");
  // Skips leading signs, so "-$1F" also falls back to defaultValue.
  if (digits != std::string::npos && value[digits] == '$')
    return defaultValue;
  return TextToInt(value).value_or(defaultValue);
}

void TQvlIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  const std::string trimmedSection = TrimText(section);
  const std::string trimmedKey = TrimText(key);
  // A "]" would end the header early and the name would not read back; "[" inside is harmless.
  if (HasLineBreak(section) || trimmedSection.find(']') != std::string::npos)
    throw std::invalid_argument("Invalid section name \"" + trimmedSection + "\" for " + FFileName);
  // A key starting with ";" or "#" would read back as a comment, and one starting with "[" could
  // read as a header.
  if (HasLineBreak(key) || trimmedKey.empty() || trimmedKey.find('=') != std::string::npos ||
      trimmedKey.front() == ';' || trimmedKey.front() == '#' || trimmedKey.front() == '[')
    throw std::invalid_argument("Invalid key name \"" + trimmedKey + "\" for " + FFileName);
  if (HasLineBreak(value))
    throw std::invalid_argument("Invalid value for key \"" + trimmedKey + "\" of " + FFileName);

  const size_t existing = FindKey(trimmedSection, trimmedKey);
  if (existing != npos) {
    // Keeps the key's existing spelling but drops the blanks around "="; blanks around value are
    // lost on the next read, because reading trims.
    FLines[existing] = KeyOf(FLines[existing])->Key + "=" + std::string(value);
    return;
  }
  const std::string line = trimmedKey + "=" + std::string(value);
  const size_t header = FindSection(trimmedSection);
  if (header != npos) {
    // After the section's last non-blank line, so the blank lines that set off the next section
    // stay where they are.
    size_t at = SectionEnd(header);
    while (at > header + 1 && TrimText(FLines[at - 1]).empty())
      --at;
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return;
  }
  // A new section is set off from non-blank text by one blank line.
  if (!FLines.empty() && !TrimText(FLines.back()).empty())
    FLines.emplace_back();
  FLines.push_back("[" + trimmedSection + "]");
  FLines.push_back(line);
}

void TQvlIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TQvlIniFile::UpdateFile() {
  // Every line, the last included, gets a line end, so a file that lacked a final break gains one.
  const std::string_view lineEnd = FCrLf ? "\r\n" : "\n";
  std::string content;
  if (FByteOrderMark)
    content += kByteOrderMark;
  for (const std::string& line : FLines) {
    content += line;
    content += lineEnd;
  }
  WriteFileAtomically(FFileName, content);
}

} // namespace krelto
