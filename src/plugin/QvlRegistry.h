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

// Windows only, not built yet: before reading the settings file, LoadSettings must look for
// HKEY_CURRENT_USER\Software\Quorvel4\<product>. When it exists, its "Config" subkey (if any)
// supplies Style (default 0) and LowestOctave (default -2), which SaveSettingsFile writes
// unclamped; without "Config" both settings stay 0 for that start. The product's key is then
// deleted (the Quorvel4 key stays) and the settings file is not read in that start. Other
// platforms never had a registry, so they have nothing to move.

} // namespace krelto
