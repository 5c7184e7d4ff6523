#pragma once
// The two per-user settings, the skin (Style) and the octave number of the lowest notes
// (LowestOctave), and the settings file that keeps them. The unit keeps the name of the place an
// older build kept them in, the registry; moving them from there belongs here too.
//
// Thread rules: any thread but the audio thread (they read and write the file system and
// allocate).
#include "Units/QvlIniFile.h"
#include "Units/QvlSkins.h"
#include "model/QvlMidi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krelto {

inline constexpr std::string_view kSettingsSection = "Config";
inline constexpr std::string_view kStyleKey = "Style";
inline constexpr std::string_view kLowestOctaveKey = "LowestOctave";

struct TSettings {
  int32_t Style = kDefaultStyle;
  int32_t LowestOctave = kDefaultLowestOctave;
};

// Missing section, key or file, or a value that is not an integer, gives the default; the
// results are clamped to 0..kStyleCount-1 and kMinLowestOctave..kMaxLowestOctave.
TSettings ReadSettings(const TQvlIniFile& ini);
// Writes both values as they are (no clamping), "Style" first.
void WriteSettings(TQvlIniFile& ini, const TSettings& settings);

// Never writes, never throws.
TSettings LoadSettingsFile(const std::string& fileName);
// Creates the file's folder with all missing parents and writes the settings, keeping whatever
// else the file holds. Throws std::runtime_error naming the folder or file that failed.
void SaveSettingsFile(const std::string& fileName, const TSettings& settings);

// The settings an older Windows build kept in the registry: below the current user's
// "Software\Quorvel4\<product>", the values "Style" and "LowestOctave" of its subkey "Config".
inline constexpr std::string_view kLegacyMakerKey = "Software\\Quorvel4";
inline constexpr std::string_view kLegacyConfigSection = "Config";

struct TLegacySettings {
  bool HasConfig = false; // without "Config" nothing was read, and both settings are 0
  TSettings Settings{0, 0};
};
// When the product's key exists: its values as they stand (unclamped; a missing value reads as
// the default, Style 0 and LowestOctave -2). std::nullopt when there is no such key, and always
// on systems without a registry (QvlRegistryPosix.cpp), which have nothing to move.
std::optional<TLegacySettings> ReadLegacySettings(std::string_view productName);
// Deletes the product's key with everything below it; the maker's key stays.
void DeleteLegacySettings(std::string_view productName);

} // namespace krelto
