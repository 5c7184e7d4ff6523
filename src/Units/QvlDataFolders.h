#pragma once
// Where the maker's plugins keep their files: one data folder per product below the user's
// documents folder, holding the settings file and the preset library.
//
// Thread rules: any thread but the audio thread (they read the environment and the file system
// and allocate).
#include <string>
#include <string_view>

namespace krelto {

inline constexpr const char* kDataRootVariable = "KRELTO_DATA_ROOT";
inline constexpr std::string_view kMakerFolderName = "Quorvel4";
inline constexpr std::string_view kPresetsFolderName = "Presets";
inline constexpr std::string_view kSettingsFileName = "Settings.ini";
// Preset files: PresetsFolder + name + kPresetExtension. The init preset is the one the user
// saved under kInitPresetName.
inline constexpr char kPresetExtension[] = ".quorvel4p";
inline constexpr char kInitPresetName[] = "init";
// Chords exported and imported as Standard MIDI Files: MidiFolder + name + kMidiFileExtension.
inline constexpr std::string_view kMidiFolderName = "MIDI";
inline constexpr char kMidiFileExtension[] = ".mid";

// Where the user's documents live, without a trailing separator. The first of these that gives
// an answer:
// 1. KRELTO_DATA_ROOT, so tests and power users can move everything;
// 2. XDG_DOCUMENTS_DIR from the environment;
// 3. the XDG_DOCUMENTS_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs),
//    read only when it is a regular file of at most 64 KiB (anything else there, a named pipe
//    included, is passed over without waiting);
// 4. $HOME/Documents.
// An XDG value must be absolute after "$HOME" is expanded; one that names the home folder itself
// means "no documents folder" to the XDG tools, and is skipped. On Windows, 2 to 4 are the shell's
// Documents known folder. Empty when nothing answers, which makes the data folder relative to the
// root.
std::string DocumentsFolder();
// DocumentsFolder without KRELTO_DATA_ROOT: what the system says (QvlDataFoldersPosix.cpp,
// QvlDataFoldersWin32.cpp).
std::string SystemDocumentsFolder();
// DocumentsFolder() + "/Quorvel4/" + productName + "/" (with the platform's separator).
std::string DataFolder(std::string_view productName);
// All three take the result of DataFolder.
std::string PresetsFolder(std::string_view dataFolder);
std::string MidiFolder(std::string_view dataFolder);
std::string SettingsFileName(std::string_view dataFolder);
// The file of the preset with that name in the presets folder. Names come from streams and
// users: cleaned, they can only ever name a file in the folder.
std::string PresetFilePath(std::string_view presetsFolder, std::string_view name);

} // namespace krelto
