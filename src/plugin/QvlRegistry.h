#pragma once
// Per-user settings: the INI file they live in, the data folders derived from the user's
// documents folder, the two settings themselves and the skin table.
//
// Thread rules:
// - any thread but the audio thread: TQvlIniFile (one object per thread), the folder functions,
//   LoadSettingsFile, SaveSettingsFile (they read the environment and touch the file system).
// - any thread: StyleName, StyleCaption, SelectedStyleName, SetSelectedStyleName (the selected
//   name is guarded by a lock held only to copy a string; still not for the audio thread, since
//   the copy allocates).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

// ---- INI file -------------------------------------------------------------------------------

// Settings files hold a few short lines; a larger file is not one we wrote, and reads as empty.
inline constexpr std::uintmax_t kMaxIniFileSize = 1024 * 1024;

// The whole file is read when the object is made and kept as lines, so a rewrite keeps every
// section, key, comment and blank line it does not change, in their order. Nothing is written
// until UpdateFile; reading never creates a file. Section and key names compare without ASCII
// case, as the Windows profile functions do; the first occurrence of a duplicated section or key
// is the one read and written. Values are trimmed of surrounding blanks.
class TQvlIniFile {
 public:
  // A missing or unreadable file reads as empty, as does anything that is not a regular file of
  // at most kMaxIniFileSize bytes (a named pipe in its place never blocks the read).
  explicit TQvlIniFile(std::string FileName);

  const std::string& FileName() const noexcept { return FFileName; }

  bool SectionExists(std::string_view Section) const;
  bool ValueExists(std::string_view Section, std::string_view Key) const;
  std::string ReadString(std::string_view Section, std::string_view Key,
                         std::string_view Default) const;
  // Decimal, or hexadecimal after "0x" (all 32 bits, so "0xFFFFFFFF" is -1). Anything else,
  // including an empty or missing value, gives Default.
  int32_t ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) const;

  // Replaces the value in place, or adds the key at the end of its section (the section at the
  // end of the file). Throws std::invalid_argument for a name or value that would not read back
  // (line breaks, "=" in a key, "]" in a section name, an empty key).
  void WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
  void WriteInteger(std::string_view Section, std::string_view Key, int32_t Value);

  // Writes all lines to a temporary file beside FileName and renames it over FileName, so
  // readers see the old file or the new one, never half of it. The folder must exist. Throws
  // std::runtime_error naming the file when it cannot be written.
  void UpdateFile();

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  size_t FindSection(std::string_view Section) const;
  size_t SectionEnd(size_t HeaderLine) const;
  size_t FindKey(std::string_view Section, std::string_view Key) const;

  std::string FFileName;
  std::vector<std::string> FLines;
  bool FByteOrderMark = false;
  bool FCrLf;
};

// ---- Data folders -----------------------------------------------------------------------------

// Where the user's documents live, without a trailing separator. The first of these that gives
// an answer:
// 1. KRELTO_DATA_ROOT, so tests and power users can move everything;
// 2. XDG_DOCUMENTS_DIR from the environment;
// 3. the XDG_DOCUMENTS_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs),
//    read only when it is a regular file of at most 64 KiB (anything else there, a named pipe
//    included, is passed over without waiting);
// 4. $HOME/Documents (on Windows: the Documents known folder).
// An XDG value must be absolute after "$HOME" is expanded; one that names the home folder itself
// means "no documents folder" to the XDG tools, and is skipped. Empty when nothing answers, which
// makes the data folder relative to the root.
std::string DocumentsFolder();
// DocumentsFolder() + "/Quorvel4/" + ProductName + "/" (with the platform's separator).
std::string DataFolder(std::string_view ProductName);
// Both take the result of DataFolder.
std::string PresetsFolder(std::string_view DataFolderPath);
std::string SettingsFileName(std::string_view DataFolderPath);

inline constexpr const char* kDataRootVariable = "KRELTO_DATA_ROOT";
inline constexpr std::string_view kMakerFolderName = "Quorvel4";
inline constexpr std::string_view kPresetsFolderName = "Presets";
inline constexpr std::string_view kSettingsFileName = "Settings.ini";

// ---- Settings ---------------------------------------------------------------------------------

inline constexpr std::string_view kSettingsSection = "Config";
inline constexpr std::string_view kStyleKey = "Style";
inline constexpr std::string_view kLowestOctaveKey = "LowestOctave";

inline constexpr int32_t kDefaultStyle = 0;
inline constexpr int32_t kStyleCount = 5;
inline constexpr int32_t kDefaultLowestOctave = -2;
inline constexpr int32_t kMinLowestOctave = -2;
inline constexpr int32_t kMaxLowestOctave = 0;

struct TSettings {
  int32_t Style = kDefaultStyle;
  int32_t LowestOctave = kDefaultLowestOctave;
};

// Missing section, key or file, or a value that is not an integer, gives the default; the
// results are clamped to 0..kStyleCount-1 and kMinLowestOctave..kMaxLowestOctave.
TSettings ReadSettings(const TQvlIniFile& Ini);
// Writes both values as they are (no clamping), "Style" first.
void WriteSettings(TQvlIniFile& Ini, const TSettings& Settings);

// Never writes, never throws.
TSettings LoadSettingsFile(const std::string& FileName);
// Creates the file's folder with all missing parents and writes the settings, keeping whatever
// else the file holds. Throws std::runtime_error naming the folder or file that failed.
void SaveSettingsFile(const std::string& FileName, const TSettings& Settings);

// Windows only, not built yet: before reading the settings file, LoadSettings must look for
// HKEY_CURRENT_USER\Software\Quorvel4\<product>. When it exists, its "Config" subkey (if any)
// supplies Style (default 0) and LowestOctave (default -2), which SaveSettingsFile writes
// unclamped; without "Config" both settings stay 0 for that start. The product's key is then
// deleted (the Quorvel4 key stays) and the settings file is not read in that start. Other
// platforms never had a registry, so they have nothing to move.

// ---- Skins ------------------------------------------------------------------------------------

// The style a skin index selects: "Carbon" for 0 and for every value outside 1..4.
std::string_view StyleName(int32_t Style) noexcept;
// The skin's caption in the main menu ("Carbon", "Dark", "Light", "Luna", "Smokey"); indexes
// outside 1..4 give the Carbon caption, like StyleName.
std::string_view StyleCaption(int32_t Style) noexcept;

// The process-wide skin: ApplySkin sets it before an editor window is made, and the widget layer
// reads it when it builds the window. It starts as the Carbon style.
std::string SelectedStyleName();
void SetSelectedStyleName(std::string Name);

} // namespace krelto
