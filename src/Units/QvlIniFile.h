#pragma once
// A small INI file, read whole and rewritten whole.
//
// Thread rules: one object per thread, any thread but the audio thread (it reads and writes
// files and allocates).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

// Settings files hold a few short lines; a larger file is not one we wrote, and reads as empty.
inline constexpr std::uintmax_t kMaxIniFileSize = 1024 * 1024;
// The line break of a file that TQvlIniFile creates: the system's own. A rewrite keeps the line
// breaks the file has.
#ifdef _WIN32
inline constexpr std::string_view kIniNewFileLineBreak = "\r\n";
#else
inline constexpr std::string_view kIniNewFileLineBreak = "\n";
#endif

// The whole file is read when the object is made and kept as lines, so a rewrite keeps every
// section, key, comment and blank line it does not change, in their order. Nothing is written
// until UpdateFile; reading never creates a file. Section and key names compare without ASCII
// case, as the Windows profile functions do; the first occurrence of a duplicated section or key
// is the one read and written. Values are trimmed of surrounding blanks.
class TQvlIniFile {
 public:
  // A missing or unreadable file reads as empty, as does anything that is not a regular file of
  // at most kMaxIniFileSize bytes (a named pipe in its place never blocks the read).
  explicit TQvlIniFile(std::string fileName);

  const std::string& FileName() const noexcept { return FFileName; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // Decimal, or hexadecimal after "0x" (all 32 bits, so "0xFFFFFFFF" is -1). Anything else,
  // including an empty or missing value, gives defaultValue.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;

  // Replaces the value in place, or adds the key at the end of its section (the section at the
  // end of the file). Throws std::invalid_argument for a name or value that would not read back
  // (line breaks, "=" in a key, "]" in a section name, an empty key).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // Writes all lines to a temporary file beside FileName and renames it over FileName, so
  // readers see the old file or the new one, never half of it. The folder must exist. Throws
  // std::runtime_error naming the file when it cannot be written.
  void UpdateFile();

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  size_t FindSection(std::string_view section) const;
  size_t SectionEnd(size_t headerLine) const;
  size_t FindKey(std::string_view section, std::string_view key) const;

  std::string FFileName;
  std::vector<std::string> FLines;
  bool FByteOrderMark = false;
  bool FCrLf;
};

} // namespace krelto
