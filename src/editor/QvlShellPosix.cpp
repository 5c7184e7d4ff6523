#include "editor/QvlShell.h"

#include "Units/QvlFiles.h"

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace krelto {

namespace {

void WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0)
      return;
    p += n;
    size -= size_t(n);
  }
}

} // namespace

bool LaunchDetached(const std::vector<std::string>& Arguments) {
  if (Arguments.empty())
    return false;
  // Everything the children need is prepared here: between fork and exec only plain system
  // calls are safe in a host process full of threads.
  std::vector<char*> argv;
  argv.reserve(Arguments.size() + 1);
  for (const std::string& a : Arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return false;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    // The middle process exits at once, so the opener is adopted by init and never becomes a
    // zombie of the host, however long it runs.
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(argv[0], argv.data());
      const int error = errno;
      WriteAll(report[1], &error, sizeof error);
      _exit(127);
    }
    if (grandchild < 0) {
      const int error = errno;
      WriteAll(report[1], &error, sizeof error);
    }
    _exit(0);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  return n == 0; // closed by the exec, nothing written
}

bool ShellOpen(const std::string& FileName) {
  return LaunchDetached({kDesktopOpener, FileName});
}

bool OpenFolderInExplorer(const std::string& Path) {
  return LaunchDetached({kDesktopOpener, Path});
}

std::string ModuleFileName() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleFileName), &info) == 0 || !info.dli_fname)
    return {};
  std::error_code error;
  const auto path = std::filesystem::canonical(Utf8ToPath(info.dli_fname), error);
  return error ? std::string(info.dli_fname) : PathToUtf8(path);
}

} // namespace krelto
