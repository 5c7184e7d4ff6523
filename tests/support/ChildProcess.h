#pragma once
// A program the test starts and steers: its environment given whole, its output kept in files,
// signals sent by its process id, and waits that end at a limit so a program that hangs fails
// the test instead of hanging it. A child still running when the object goes is killed; it also
// dies with the test process (a crashed test leaves no server behind).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace krelto::test {

class TChildProcess {
 public:
  // `environment` adds NAME=VALUE entries to (or replaces them in) the test's own environment.
  TChildProcess(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, const std::string& outputFile) {
    std::vector<std::string> env = environment;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      bool replaced = false;
      for (const std::string& given : environment)
        replaced = replaced || given.compare(0, name.size() + 1, name + "=") == 0;
      if (!replaced)
        env.push_back(entry);
    }
    std::vector<char*> argv;
    for (const std::string& a : arguments)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
      envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    FPid = fork();
    if (FPid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent)
        _exit(127);
      const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        close(out);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ~TChildProcess() {
    if (Running()) {
      kill(FPid, SIGKILL);
      Wait(std::chrono::seconds(10));
    }
  }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  pid_t Pid() const noexcept { return FPid; }
  bool Started() const noexcept { return FPid > 0; }
  bool Running() { return Started() && !FExit && !Reap(false); }
  void Signal(int signal) {
    if (Running())
      kill(FPid, signal);
  }
  // The exit code (128 + the signal when a signal ended it), or nothing when it still runs at
  // the limit.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Started() && !FExit && !Reap(false)) {
      if (std::chrono::steady_clock::now() >= deadline)
        return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return FExit;
  }

 private:
  bool Reap(bool block) {
    int status = 0;
    const pid_t done = waitpid(FPid, &status, block ? 0 : WNOHANG);
    if (done != FPid)
      return false;
    FExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }

  pid_t FPid = -1;
  std::optional<int> FExit;
};

} // namespace krelto::test
