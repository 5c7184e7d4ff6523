#include "Units/QvlFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace krelto {

namespace fs = std::filesystem;

namespace {

std::error_code SystemError(int Error) {
  return std::error_code(Error, std::generic_category());
}

TFileContent FailedLookup(int Error) {
  return TFileContent::Refusal(Error == ENOENT || Error == ENOTDIR ? TFileReadStatus::Missing
                                                                   : TFileReadStatus::Failed,
                               SystemError(Error));
}

// Closes on every path out of the reader.
class TDescriptor {
 public:
  explicit TDescriptor(int Fd) noexcept : FFd(Fd) {}
  ~TDescriptor() {
    if (FFd >= 0)
      close(FFd);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const noexcept { return FFd; }

 private:
  int FFd;
};

constexpr size_t kReadStep = 16 * 1024;

} // namespace

TFileContent ReadSmallFile(const fs::path& Path, std::uintmax_t MaxSize) {
  try {
    // The look before the open keeps the open itself from waiting for a pipe's writer; the look
    // at the open descriptor catches an entry swapped in between. O_NONBLOCK is what makes that
    // second look safe to reach: without it, opening a pipe could already block.
    struct stat before {};
    if (stat(Path.c_str(), &before) != 0)
      return FailedLookup(errno);
    if (!S_ISREG(before.st_mode))
      return TFileContent::Refusal(TFileReadStatus::NotRegular);
    if (static_cast<std::uintmax_t>(before.st_size) > MaxSize)
      return TFileContent::Refusal(TFileReadStatus::TooLarge);
    const TDescriptor file(open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0)
      return FailedLookup(errno);
    struct stat opened {};
    if (fstat(file.Get(), &opened) != 0)
      return TFileContent::Refusal(TFileReadStatus::Failed, SystemError(errno));
    if (!S_ISREG(opened.st_mode))
      return TFileContent::Refusal(TFileReadStatus::NotRegular);
    if (static_cast<std::uintmax_t>(opened.st_size) > MaxSize)
      return TFileContent::Refusal(TFileReadStatus::TooLarge);

    TFileContent result;
    std::string& content = result.Content;
    content.reserve(static_cast<size_t>(opened.st_size) + 1);
    // The size may change while we read (a writer appending): read to the end, but never more
    // than one byte past the limit, which is enough to know the file is too large.
    size_t filled = 0;
    while (true) {
      const std::uintmax_t left = MaxSize - filled;
      const size_t step = left >= kReadStep ? kReadStep : static_cast<size_t>(left) + 1;
      content.resize(filled + step);
      const ssize_t got = read(file.Get(), content.data() + filled, step);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0)
        return TFileContent::Refusal(TFileReadStatus::Failed, SystemError(errno));
      if (got == 0)
        break;
      filled += static_cast<size_t>(got);
      if (filled > MaxSize)
        return TFileContent::Refusal(TFileReadStatus::TooLarge);
    }
    content.resize(filled);
    result.Status = TFileReadStatus::Read;
    return result;
  } catch (const std::bad_alloc&) {
    return TFileContent::Refusal(TFileReadStatus::Failed,
                                 std::make_error_code(std::errc::not_enough_memory));
  }
}

int CurrentProcessId() {
  return static_cast<int>(getpid());
}

bool FlushFileToDisk(const fs::path& Path, std::error_code& Error) {
  const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) {
    Error = SystemError(errno);
    if (fd >= 0)
      close(fd);
    return false;
  }
  close(fd);
  return true;
}

bool IsDriveReady(std::string_view Path) {
  const std::string root = DriveRoot(Path);
  return !root.empty() && access(root.c_str(), R_OK) == 0;
}

std::string ShortDateText(TFileTime Time) {
  static const std::locale locale = [] {
    try {
      return std::locale("");
    } catch (...) {
      return std::locale::classic(); // a LANG naming no installed locale
    }
  }();
  return FormatShortDate(Time, locale);
}

} // namespace krelto
