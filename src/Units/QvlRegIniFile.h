#pragma once
// The current user's registry (HKEY_CURRENT_USER) read the way an INI file is: the file is a key,
// its sections are the key's subkeys, and their keys are values. Only the settings of an older
// build live there, so reading and deleting is all there is. Windows only (QvlRegIniFileWin32.cpp).
//
// Thread rules: any thread but the audio thread (registry calls may wait on the disk).
#include <cstdint>
#include <string_view>

namespace krelto {

// True when Key (a path below HKEY_CURRENT_USER, such as "Software\Maker\Product") exists;
// nothing is created.
bool UserRegKeyExists(std::string_view Key);

// Deletes the subkey Name of Parent with everything below it; Parent stays. Parent is opened, not
// created: false when it does not exist or the deletion failed.
bool DeleteUserRegKeyTree(std::string_view Parent, std::string_view Name);

class TQvlRegIniFile {
 public:
  // Opens Key below HKEY_CURRENT_USER for reading; a missing key reads as empty.
  explicit TQvlRegIniFile(std::string_view Key);
  ~TQvlRegIniFile();
  TQvlRegIniFile(const TQvlRegIniFile&) = delete;
  TQvlRegIniFile& operator=(const TQvlRegIniFile&) = delete;

  bool SectionExists(std::string_view Section) const;
  // A number value (DWORD) as it is; a text value read as a decimal or "0x" hexadecimal integer;
  // Default for a missing value, another type, or a text that is no integer.
  int32_t ReadInteger(std::string_view Section, std::string_view Name, int32_t Default) const;

 private:
  void* FKey = nullptr; // the system's key handle
};

} // namespace krelto
