#include "tools/ToolFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace krelto::tools {

namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr int kTempNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask, as any new file is
constexpr mode_t kPermissionBits = 07777;

std::string SystemReason(int error) {
  return std::strerror(error);
}

std::string TypeProblem(mode_t mode, std::string_view kind) {
  const std::string what = S_ISDIR(mode)                    ? "a folder"
                           : S_ISFIFO(mode)                 ? "a named pipe"
                           : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                           : S_ISSOCK(mode)                 ? "a socket"
                                                            : "not a regular file";
  return "is " + what + ", not a " + std::string(kind);
}

class TDescriptor {
 public:
  explicit TDescriptor(int fd) : FFd(fd) {}
  ~TDescriptor() {
    if (FFd >= 0)
      ::close(FFd);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const noexcept { return FFd; }
  // close() reports delayed write errors (network file systems), so writers must look at it.
  bool Close() noexcept {
    const int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0;
  }

 private:
  int FFd;
};

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A link is followed to the file it names, so renaming over it replaces that file, not the link.
std::string ResolvedTarget(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
    return path;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : path; // a dangling link is simply replaced
}

} // namespace

std::string RegularFileProblem(const std::string& path, std::string_view kind) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    return path + ": cannot open the file: " + SystemReason(errno);
  if (!S_ISREG(info.st_mode))
    return path + ": " + TypeProblem(info.st_mode, kind);
  return {};
}

std::vector<uint8_t> ReadRegularFile(const std::string& path, uintmax_t maxSize,
                                     std::string_view kind) {
  // stat first, so a device is never even opened; then O_NONBLOCK and fstat, so a file swapped
  // for a pipe in between still cannot block the open or the read.
  if (std::string problem = RegularFileProblem(path, kind); !problem.empty())
    throw TFileError(problem);
  TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0)
    throw TFileError(path + ": cannot open the file: " + SystemReason(errno));
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0)
    throw TFileError(path + ": cannot read the file: " + SystemReason(errno));
  if (!S_ISREG(info.st_mode))
    throw TFileError(path + ": " + TypeProblem(info.st_mode, kind));
  const std::string tooLarge = path + ": too large for a " + std::string(kind);
  if (static_cast<uintmax_t>(info.st_size) > maxSize)
    throw TFileError(tooLarge);

  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t chunk[kReadChunk];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw TFileError(path + ": cannot read the file: " + SystemReason(errno));
    }
    if (got == 0)
      return bytes;
    if (bytes.size() + static_cast<size_t>(got) > maxSize) // it grew while we read
      throw TFileError(tooLarge);
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

std::string WritableTargetProblem(const std::string& path) {
  const std::string target = ResolvedTarget(path);
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
    return path + ": " + TypeProblem(existing.st_mode, "file");
  if (::access(FolderOf(target).c_str(), W_OK | X_OK) != 0)
    return path + ": cannot write the file: " + SystemReason(errno);
  return {};
}

void WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
  const std::string target = ResolvedTarget(path);
  const auto fail = [&](const std::string& reason) -> TFileError {
    return TFileError(path + ": cannot write the file: " + reason);
  };
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode))
    throw TFileError(path + ": " + TypeProblem(existing.st_mode, "file"));

  // A hidden name of our own in the same folder: rename() only replaces within one file system,
  // and the name's length does not depend on the target's.
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(target);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
    temp = folder + "/.krelto-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
           ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0 && errno != EEXIST)
      break;
  }
  if (fd < 0)
    throw fail(SystemReason(errno));
  TDescriptor file(fd);
  const auto discard = [&](int error) -> TFileError {
    ::unlink(temp.c_str());
    return fail(SystemReason(error));
  };
  if (exists)
    ::fchmod(file.Get(), existing.st_mode & kPermissionBits); // best effort, as editors do
  // The rename is only as good as the data under it: force the bytes to disk first, so a crash
  // right after the rename cannot leave an empty file in the old one's place.
  if (!WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0)
    throw discard(errno);
  if (!file.Close())
    throw discard(errno);
  if (::rename(temp.c_str(), target.c_str()) != 0)
    throw discard(errno);
}

} // namespace krelto::tools
