#pragma once
// File and folder helpers. Paths are UTF-8 std::string (see QvlCommon.h); they are turned into
// native paths here, so Windows builds get wide-character file names.
//
// Name parsing accepts both separators and the drive colon on every platform: preset names are
// cleaned of "/", "\" and ":" before they become file names, so treating all three as folder
// ends is safe on Linux too, and paths written on Windows still parse.
//
// Thread rules: any thread but the audio thread (they touch the file system and allocate).
// Absence is reported as false, std::nullopt or an empty text; only WriteFileAtomically throws.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <locale>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// windows.h turns DeleteFile into DeleteFileW; ours lives in namespace krelto and keeps its name.
#if defined(_WIN32) && defined(DeleteFile)
#undef DeleteFile
#endif

namespace krelto {

#ifdef _WIN32
inline constexpr char PathDelim = '\\';
#else
inline constexpr char PathDelim = '/';
#endif

std::filesystem::path Utf8ToPath(std::string_view Utf8Path);
std::string PathToUtf8(const std::filesystem::path& Path);

// Appends PathDelim unless Path already ends with "/" or PathDelim.
std::string IncludeTrailingPathDelimiter(std::string_view Path);
// Path without any "/" or PathDelim at its end.
std::string ExcludeTrailingPathDelimiter(std::string_view Path);

// Each of \ / : * ? " < > | becomes "_"; nothing else changes (blanks and dots included).
std::string CleanFileName(std::string_view Name);
// The part after the last "/", "\" or ":", without its last "." and what follows.
std::string FileNameWithoutExt(std::string_view Path);

// The root of Path's drive with a trailing separator: "C:\" for a drive letter, the server and
// share for a network path ("\\server\share\"), "/" for an absolute POSIX path; empty when
// Path names no drive.
std::string DriveRoot(std::string_view Path);
// True when the drive of Path can be read; never makes the system ask the user for a disk.
bool IsDriveReady(std::string_view Path);

// Path may be wrapped in double quotes and blanks. False for folders and for missing entries, and
// for a path on a drive letter's drive that is not ready (without touching the drive further).
bool IsExistingFile(std::string_view Path);

// FileSpec is a folder followed by masks separated by ";" ("/x/Presets/*.quorvel4p;*.txt").
// Masks know "*" and "?" and compare ASCII letters without case, as the file systems the
// presets come from do. Only regular files are listed, hidden (dot) files are not; names
// without folder are appended to List, which is then sorted case-insensitively after each
// mask. True when the last mask listed at least one file.
bool ListFiles(std::string_view FileSpec, std::vector<std::string>& List);
// Exposed for the tests and for callers that filter names themselves.
bool MatchesMask(std::string_view Name, std::string_view Mask) noexcept;

using TFileTime = std::chrono::system_clock::time_point;
// Last-write time of the entry at FileName; std::nullopt when there is none.
std::optional<TFileTime> GetFileDate(std::string_view FileName);
// The short date of the user's locale; empty when the file does not exist.
std::string GetFileDateText(std::string_view FileName);
// Time as the user's short date: the locale's strftime "%x" on POSIX systems, the system's short
// date format on Windows.
std::string ShortDateText(TFileTime Time);
// Formats Time as a local-time short date in the given locale's "%x" form.
std::string FormatShortDate(TFileTime Time, const std::locale& Locale);

// The whole content of a small file that the plugin reads on its own (settings, the user's folder
// list, presets), read so that nothing in the file's place can stall the caller: the entry must be
// a regular file, checked before it is opened and again on the open descriptor (a named pipe or
// device would block the open or the reads forever, and one can be swapped in between), and it
// must hold at most MaxSize bytes. A larger file is refused whole, never cut, so a caller cannot
// mistake its first part for all of it.
enum class TFileReadStatus {
  Read,       // Content holds the file
  Missing,    // no entry (or a folder on the way is missing)
  NotRegular, // a folder, named pipe, socket or device
  TooLarge,   // more than MaxSize bytes
  Failed,     // exists but cannot be opened or read; Error says why
};
struct TFileContent {
  TFileReadStatus Status = TFileReadStatus::Failed;
  std::string Content;
  std::error_code Error; // the system's reason when Missing or Failed
  bool Ok() const noexcept { return Status == TFileReadStatus::Read; }
  static TFileContent Refusal(TFileReadStatus status, std::error_code error = {}) {
    TFileContent result;
    result.Status = status;
    result.Error = error;
    return result;
  }
};
TFileContent ReadSmallFile(const std::filesystem::path& Path, std::uintmax_t MaxSize);

// Writes Content to a new file beside FileName, flushes it to the disk and renames it over
// FileName, so FileName holds either its old content or all of the new one, never a part. Throws
// std::runtime_error ("Cannot write <FileName> (<reason>)") and leaves no temporary file behind.
void WriteFileAtomically(const std::string& FileName, const std::string& Content);

// What each system does its own way (QvlFilesPosix.cpp, QvlFilesWin32.cpp): this process's id,
// and forcing a written file's data to the disk (false with the system's reason).
int CurrentProcessId();
bool FlushFileToDisk(const std::filesystem::path& Path, std::error_code& Error);

// True when a file was deleted. Folders are not deleted.
bool DeleteFile(std::string_view FileName);
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool ForceDirectories(std::string_view Folder);

} // namespace krelto
