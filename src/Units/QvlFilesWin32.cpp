#include "Units/QvlFiles.h"

#include "Units/QvlWideText.h"

#include <windows.h>

#include <fstream>
#include <new>

namespace krelto {

namespace fs = std::filesystem;

TFileContent ReadSmallFile(const fs::path& Path, std::uintmax_t MaxSize) {
  try {
    // Named pipes and devices have names outside the file tree (\\.\pipe\..., CON), which the
    // check for a regular file refuses, so the standard streams cannot block here.
    std::error_code ec;
    const fs::file_status status = fs::status(Path, ec);
    if (!fs::exists(status))
      return TFileContent::Refusal(TFileReadStatus::Missing, ec);
    if (!fs::is_regular_file(status))
      return TFileContent::Refusal(TFileReadStatus::NotRegular);
    const std::uintmax_t size = fs::file_size(Path, ec);
    if (ec)
      return TFileContent::Refusal(TFileReadStatus::Failed, ec);
    if (size > MaxSize)
      return TFileContent::Refusal(TFileReadStatus::TooLarge);
    std::ifstream in(Path, std::ios::binary);
    if (!in)
      return TFileContent::Refusal(TFileReadStatus::Failed,
                                   std::make_error_code(std::errc::io_error));
    TFileContent result;
    result.Content.resize(static_cast<size_t>(size));
    in.read(result.Content.data(), static_cast<std::streamsize>(size));
    result.Content.resize(static_cast<size_t>(in.gcount()));
    if (in.bad())
      return TFileContent::Refusal(TFileReadStatus::Failed,
                                   std::make_error_code(std::errc::io_error));
    if (in.peek() != std::ifstream::traits_type::eof())
      return TFileContent::Refusal(TFileReadStatus::TooLarge);
    result.Status = TFileReadStatus::Read;
    return result;
  } catch (const std::bad_alloc&) {
    return TFileContent::Refusal(TFileReadStatus::Failed,
                                 std::make_error_code(std::errc::not_enough_memory));
  }
}

int CurrentProcessId() {
  return static_cast<int>(GetCurrentProcessId());
}

bool FlushFileToDisk(const fs::path& Path, std::error_code& Error) {
  // Flushing needs a handle that may write, though nothing is written through it.
  const HANDLE file = CreateFileW(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || !FlushFileBuffers(file)) {
    Error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    if (file != INVALID_HANDLE_VALUE)
      CloseHandle(file);
    return false;
  }
  CloseHandle(file);
  return true;
}

bool IsDriveReady(std::string_view Path) {
  const std::string root = DriveRoot(Path);
  if (root.empty())
    return false;
  // Without the critical-error mode, a removable drive without a disk makes the system ask the
  // user to insert one; the mode is this thread's own, so other threads keep theirs.
  DWORD previous = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
  const bool ready = GetVolumeInformationW(Utf8ToWide(root).c_str(), nullptr, 0, nullptr, nullptr,
                                           nullptr, nullptr, 0) != 0;
  SetThreadErrorMode(previous, nullptr);
  return ready;
}

std::string ShortDateText(TFileTime Time) {
  // The user's short date format as the system formats it ("ddddd").
  const std::time_t time = std::chrono::system_clock::to_time_t(Time);
  std::tm local{};
  if (localtime_s(&local, &time) != 0)
    return {};
  SYSTEMTIME date{};
  date.wYear = static_cast<WORD>(local.tm_year + 1900);
  date.wMonth = static_cast<WORD>(local.tm_mon + 1);
  date.wDay = static_cast<WORD>(local.tm_mday);
  wchar_t text[80] = {};
  if (GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text,
                      static_cast<int>(std::size(text)), nullptr) == 0)
    return {};
  return WideToUtf8(text);
}

} // namespace krelto
