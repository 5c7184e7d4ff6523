/*
 * Moves the two settings between TSettings and an ini file. ReadSettings clamps what it reads and
 * WriteSettings stores the values as given; LoadSettingsFile and SaveSettingsFile wrap them around
 * a TQvlIniFile opened on a path, and saving first creates the folder and then calls UpdateFile.
 */
#include "core/QvlRegistry.h"

#include "Units/QvlCommon.h"
#include "Units/QvlFiles.h"
#include "model/QvlMidi.h"

#include <stdexcept>

namespace krelto {

TSettings ReadSettings(const TQvlIniFile& ini) {
  TSettings result;
  // A stored Style of 99 becomes kStyleCount-1, and a negative one becomes 0.
  result.Style =
      ClampInt(ini.ReadInteger(kSettingsSection, kStyleKey, kDefaultStyle), 0, kStyleCount - 1);
  result.LowestOctave =
      ClampInt(ini.ReadInteger(kSettingsSection, kLowestOctaveKey, kDefaultLowestOctave),
               kMinLowestOctave, kMaxLowestOctave);
  return result;
}

void WriteSettings(TQvlIniFile& ini, const TSettings& settings) {
  ini.WriteInteger(kSettingsSection, kStyleKey, settings.Style);
  ini.WriteInteger(kSettingsSection, kLowestOctaveKey, settings.LowestOctave);
}

TSettings LoadSettingsFile(const std::string& fileName) {
  try {
    return ReadSettings(TQvlIniFile(fileName));
  } catch (const std::exception&) {
    // Only allocation can fail here; the defaults are what an unreadable file gives anyway.
    return TSettings{};
  }
}

void SaveSettingsFile(const std::string& fileName, const TSettings& settings) {
  // The path round trip takes the folder part of a UTF-8 name; a bare file name gives an empty
  // folder, and the folder step is then skipped.
  const std::string folder = PathToUtf8(Utf8ToPath(fileName).parent_path());
  if (!folder.empty() && !ForceDirectories(folder))
    throw std::runtime_error("Cannot create folder " + folder);
  TQvlIniFile ini(fileName);
  WriteSettings(ini, settings);
  ini.UpdateFile();
}

} // namespace krelto
