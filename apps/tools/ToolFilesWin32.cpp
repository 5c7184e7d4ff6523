/*
 * Reads and writes whole files for the tools on Windows, taking UTF-8 paths and widening each one
 * for the system calls. Failures become text that names the path and gives the system's reason; it
 * is either returned or thrown as TFileError. Reading checks the attributes first, then opens the
 * file, confirms the handle is a disk file, and reads it in chunks under a size cap. Writing
 * creates a hidden temporary file in the target's folder, writes and flushes it, closes it, and
 * moves it over the target. THandle closes whatever handle it still holds when it goes out of
 * scope.
 */
#include "tools/ToolFiles.h"

#include <windows.h>

#include <atomic>
#include <climits>

namespace krelto::tools {

namespace {

// Used both as the read buffer and as the largest amount passed to one WriteFile call.
constexpr DWORD kReadChunk = 64 * 1024;
// Only collisions with an existing temporary name lead to another attempt; any other error ends
// the loop.
constexpr int kTempNameAttempts = 100;

// The tools keep paths in UTF-8; the system takes UTF-16.
std::wstring Wide(const std::string& text) {
  // Empty input, or input longer than an int can count, gives an empty result without calling the
  // system.
  if (text.empty() || text.size() > INT_MAX)
    return {};
  // The first call, with no buffer, returns the length needed in UTF-16 units; the second call
  // fills a string of exactly that length.
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

std::string Utf8(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX)
    return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                      nullptr, nullptr);
  return result;
}

// FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, which LocalFree releases.
// Trailing line breaks, spaces and the full stop are removed so the reason can end a longer
// message, e.g. "Access is denied.\r\n" becomes "Access is denied".
std::string SystemReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason =
      length > 0 ? Utf8(std::wstring_view(text, length)) : "system error " + std::to_string(error);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

// Owns one handle and closes it on destruction unless it is INVALID_HANDLE_VALUE.
class THandle {
 public:
  explicit THandle(HANDLE handle) : FHandle(handle) {}
  ~THandle() {
    if (FHandle != INVALID_HANDLE_VALUE)
      CloseHandle(FHandle);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const noexcept { return FHandle; }
  // Closes early and reports whether that worked, leaving INVALID_HANDLE_VALUE behind so the
  // destructor does not close the handle a second time.
  bool Close() noexcept {
    const HANDLE handle = FHandle;
    FHandle = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE FHandle;
};

// Named pipes and devices have names outside the file tree (\\.\pipe\..., CON, NUL); opened,
// they show by their type.
std::string TypeProblem(DWORD type, std::string_view kind) {
  const std::string what = type == FILE_TYPE_PIPE   ? "a named pipe"
                           : type == FILE_TYPE_CHAR ? "a device"
                                                    : "not a regular file";
  return "is " + what + ", not a " + std::string(kind);
}

// Examples: "a.mid" gives ".", "\a.mid" gives "\", "C:\a.mid" gives "C:\", and "C:\d\a.mid" gives
// "C:\d". The separator is kept after a root because "C:" alone names the drive's current folder.
std::string FolderOf(const std::string& path) {
  const size_t end = path.find_last_of("/\\");
  if (end == std::string::npos)
    return ".";
  return end == 0 || (end == 2 && path[1] == ':') ? path.substr(0, end + 1) : path.substr(0, end);
}

// WriteFile may write less than it was asked to, so this loops over the rest. A write of zero
// bytes counts as failure, so the loop cannot spin forever.
bool WriteAll(HANDLE file, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const DWORD step = bytes.size() > kReadChunk ? kReadChunk : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), step, &written, nullptr) || written == 0)
      return false;
    bytes = bytes.subspan(written);
  }
  return true;
}

} // namespace

// Returns an empty string when the path exists and is not a folder. Pipes and devices are caught
// only after opening, by GetFileType.
std::string RegularFileProblem(const std::string& path, std::string_view kind) {
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &info))
    return path + ": cannot open the file: " + SystemReason(GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    return path + ": is a folder, not a " + std::string(kind);
  return {};
}

std::vector<uint8_t> ReadRegularFile(const std::string& path, uintmax_t maxSize,
                                     std::string_view kind) {
  if (std::string problem = RegularFileProblem(path, kind); !problem.empty())
    throw TFileError(problem);
  // Write sharing lets other programs keep the file open while it is read, so its size can change
  // during the read.
  THandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE)
    throw TFileError(path + ": cannot open the file: " + SystemReason(GetLastError()));
  if (const DWORD type = GetFileType(file.Get()); type != FILE_TYPE_DISK)
    throw TFileError(path + ": " + TypeProblem(type, kind));
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size))
    throw TFileError(path + ": cannot read the file: " + SystemReason(GetLastError()));
  const std::string tooLarge = path + ": too large for a " + std::string(kind);
  // Checking before reserve keeps the allocation within maxSize.
  if (static_cast<uintmax_t>(size.QuadPart) > maxSize)
    throw TFileError(tooLarge);

  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(size.QuadPart));
  std::vector<uint8_t> chunk(kReadChunk);
  // Reads until ReadFile returns zero bytes rather than up to the size read earlier. A file that
  // shrank ends early, and one that grew is stopped by the cap below.
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), chunk.data(), kReadChunk, &got, nullptr))
      throw TFileError(path + ": cannot read the file: " + SystemReason(GetLastError()));
    if (got == 0)
      return bytes;
    if (bytes.size() + got > maxSize) // it grew while we read
      throw TFileError(tooLarge);
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
}

// A missing target is acceptable; only its folder must exist and be a folder.
std::string WritableTargetProblem(const std::string& path) {
  const DWORD existing = GetFileAttributesW(Wide(path).c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY))
    return path + ": is a folder, not a file";
  const DWORD folder = GetFileAttributesW(Wide(FolderOf(path)).c_str());
  if (folder == INVALID_FILE_ATTRIBUTES)
    return path + ": cannot write the file: " + SystemReason(GetLastError());
  if (!(folder & FILE_ATTRIBUTE_DIRECTORY))
    return path + ": cannot write the file: " + SystemReason(ERROR_DIRECTORY);
  return {};
}

void WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
  const auto fail = [&](DWORD error) -> TFileError {
    return TFileError(path + ": cannot write the file: " + SystemReason(error));
  };
  const DWORD existing = GetFileAttributesW(Wide(path).c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY))
    throw TFileError(path + ": is a folder, not a file");

  // A hidden name of our own in the same folder: a move replaces a file only within one volume.
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(path);
  std::wstring temp;
  HANDLE handle = INVALID_HANDLE_VALUE;
  // Names look like "<folder>\.krelto-<pid>-<n>.tmp". CREATE_NEW fails with ERROR_FILE_EXISTS on a
  // collision, and the next counter value is tried.
  for (int attempt = 0; attempt < kTempNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temp = Wide(folder + "\\.krelto-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(counter++) + ".tmp");
    handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN,
                         nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      break;
  }
  // GetLastError still holds the error from the last CreateFileW call.
  if (handle == INVALID_HANDLE_VALUE)
    throw fail(GetLastError());
  THandle file(handle);
  // The error code is read before discard runs, so closing and deleting the temporary file cannot
  // overwrite it.
  const auto discard = [&](DWORD error) -> TFileError {
    file.Close();
    DeleteFileW(temp.c_str());
    return fail(error);
  };
  // The move is only as good as the data under it: force the bytes to disk first, so a crash
  // right after the move cannot leave an empty file in the old one's place.
  if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get()))
    throw discard(GetLastError());
  if (!file.Close())
    throw discard(GetLastError());
  // The move keeps the temporary file's attributes, so the hidden flag is cleared first.
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL); // the result is an ordinary file
  // MOVEFILE_WRITE_THROUGH makes the call return only once the move has been written to disk.
  if (!MoveFileExW(temp.c_str(), Wide(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw discard(GetLastError());
}

} // namespace krelto::tools
