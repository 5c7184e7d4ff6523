/*
 * Checks, deletes and reads keys below the current user's registry hive through Win32 registry
 * calls, turning every UTF-8 name into UTF-16 first. OpenUserKey is the shared way in: a key that
 * fails to open becomes a null handle, which each caller treats as missing. TQvlRegIniFile keeps
 * its key open from construction to destruction and opens sections as subkeys of it on each call.
 */
#include "Units/QvlRegIniFile.h"

#include "Units/QvlCommon.h"
#include "Units/QvlWideText.h"

#include <windows.h>

#include <string>

namespace krelto {

namespace {

// Enough for any integer text; a longer value is no integer anyway.
constexpr DWORD kMaxIntegerText = 64;

// Any open failure gives nullptr, not only a missing key.
HKEY OpenUserKey(std::string_view Key, REGSAM Access) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Utf8ToWide(Key).c_str(), 0, Access, &key) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

} // namespace

bool UserRegKeyExists(std::string_view Key) {
  const HKEY key = OpenUserKey(Key, KEY_READ);
  if (key == nullptr)
    return false;
  RegCloseKey(key);
  return true;
}

bool DeleteUserRegKeyTree(std::string_view Parent, std::string_view Name) {
  // Write and DELETE access are asked for on the parent, because RegDeleteTreeW removes a subkey
  // of the handle it is given.
  const HKEY parent = OpenUserKey(Parent, KEY_READ | KEY_WRITE | DELETE);
  if (parent == nullptr)
    return false;
  // The tree's own key goes too, with the subkey name given.
  const bool deleted = RegDeleteTreeW(parent, Utf8ToWide(Name).c_str()) == ERROR_SUCCESS;
  RegCloseKey(parent);
  return deleted;
}

TQvlRegIniFile::TQvlRegIniFile(std::string_view Key) : FKey(OpenUserKey(Key, KEY_READ)) {}

TQvlRegIniFile::~TQvlRegIniFile() {
  if (FKey != nullptr)
    RegCloseKey(static_cast<HKEY>(FKey));
}

bool TQvlRegIniFile::SectionExists(std::string_view Section) const {
  if (FKey == nullptr)
    return false;
  HKEY section = nullptr;
  if (RegOpenKeyExW(static_cast<HKEY>(FKey), Utf8ToWide(Section).c_str(), 0, KEY_READ, &section) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(section);
  return true;
}

int32_t TQvlRegIniFile::ReadInteger(std::string_view Section, std::string_view Name,
                                    int32_t Default) const {
  if (FKey == nullptr)
    return Default;
  const std::wstring section = Utf8ToWide(Section);
  const std::wstring name = Utf8ToWide(Name);
  DWORD type = 0;
  DWORD size = 0;
  // This first call reads no data. It learns the type and byte size, and it fails for any type
  // other than DWORD or text.
  if (RegGetValueW(static_cast<HKEY>(FKey), section.c_str(), name.c_str(),
                   RRF_RT_REG_DWORD | RRF_RT_REG_SZ, &type, nullptr, &size) != ERROR_SUCCESS)
    return Default;
  if (type == REG_DWORD) {
    DWORD value = 0;
    size = sizeof value;
    if (RegGetValueW(static_cast<HKEY>(FKey), section.c_str(), name.c_str(), RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS)
      return Default;
    return static_cast<int32_t>(value);
  }
  // Text longer than kMaxIntegerText characters is refused before any buffer is made.
  if (size > kMaxIntegerText * sizeof(wchar_t))
    return Default;
  // The buffer holds one spare character. For "42" the first call reports 6 bytes with the
  // terminator. The buffer then holds 4 characters, the read again returns 6 bytes, and dropping
  // the trailing null leaves "42".
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(static_cast<HKEY>(FKey), section.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr,
                   text.data(), &size) != ERROR_SUCCESS)
    return Default;
  text.resize(size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0')
    text.pop_back();
  return TextToInt(WideToUtf8(text)).value_or(Default);
}

} // namespace krelto
