#pragma once
// The desktop's services that the editor's commands use: opening a document or a folder with the
// desktop's opener, and the plugin library's own file (its folder holds a user guide installed
// beside it, its date is the build date shown in the About box).
//
// The opener is started with an argument vector, never through a shell, so a file name can never
// become a command. It runs detached: the editor never waits for it. On Windows the shell's
// "open" verb opens documents, and "explorer.exe" folders (QvlShellWin32.cpp).
//
// Thread rules: editor thread only (they start processes and read the file system).
#include <string>
#include <vector>

namespace krelto {

// Starts Arguments[0] (looked up in PATH) with the arguments as given and returns without
// waiting for it. True when the program was started; false when it could not be found or run.
// On Windows each argument is quoted so that the program's runtime splits the command line back
// into exactly these arguments.
bool LaunchDetached(const std::vector<std::string>& Arguments);

// Opens FileName with the program the desktop opens such files with ("xdg-open"; on Windows the
// shell's "open" verb). True when the desktop accepted it.
bool ShellOpen(const std::string& FileName);
// Opens Path in the desktop's file manager ("xdg-open"; on Windows "explorer.exe" with "/e," and
// the quoted path). True when the desktop accepted it.
bool OpenFolderInExplorer(const std::string& Path);

// Full path of the library file this code was loaded from (the plugin, or a test program that
// links the editor statically); empty when the system cannot tell.
std::string ModuleFileName();
// The folder of ModuleFileName with a trailing separator; empty when unknown.
std::string ModuleFolder();
// The library file's date as the user's short date (the build date of the plugin).
std::string GetModuleDateText();

// Where "Open User Guide" finds the guide named fileName: in the user's data folder first (a
// guide put there wins), then beside the plugin library, where the install puts it; empty when
// neither holds it. Both folders end with a separator; an empty plugin folder (unknown) is not
// searched, so a guide in the current folder is never taken for the installed one.
std::string FindUserGuide(const std::string& dataFolder, const std::string& pluginFolder,
                          const std::string& fileName);

inline constexpr const char* kDesktopOpener = "xdg-open"; // POSIX desktops

} // namespace krelto
