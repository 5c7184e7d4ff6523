#pragma once
// A private X server for tests that need a display: the test starts its own and stops it.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace krelto::test {

inline constexpr auto kStartTimeout = std::chrono::seconds(10);

// Starts a private Xvfb and stops that process (by pid) at the end. The server picks a free
// display itself and reports it (-displayfd), so tests running in parallel never share or race
// for one. -noreset: without it the server resets whenever its last client leaves, refusing
// connections for a moment.
class TXvfb {
 public:
  bool Start() {
    int report[2];
    if (pipe(report) != 0)
      return false;
    FPid = fork();
    if (FPid == 0) {
      close(report[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(report[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen",
             "0", "1024x768x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(report[1]);
    std::string number;
    char c;
    // The server writes its display number and a newline once it accepts connections.
    while (read(report[0], &c, 1) == 1 && c != '\n')
      number.push_back(c);
    close(report[0]);
    if (FPid < 0 || number.empty()) {
      Stop();
      return false;
    }
    Name = ":" + number;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (Display* d = XOpenDisplay(Name.c_str())) {
        XCloseDisplay(d);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    return false;
  }
  void Stop() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
    FPid = -1;
  }
  ~TXvfb() { Stop(); }
  std::string Name;

 private:
  pid_t FPid = -1;
};

} // namespace krelto::test
