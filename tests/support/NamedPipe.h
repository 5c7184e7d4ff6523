#pragma once
// A named pipe where a program expects a file, for tests of code that must never wait on one.
//
// A reader that opens the pipe would wait forever for a writer, so a plain call would hang the
// test instead of failing it. RunBeside runs the call on its own thread and, whenever a reader
// has the pipe open, writes Bait into it and closes it: the call always comes back, and a reader
// that was caught shows in its result (it read the bait). Whether the call finishes before or
// after any bait is offered does not change the result, so the verdict does not depend on timing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>

namespace krelto::test {

class TNamedPipe {
 public:
  explicit TNamedPipe(std::filesystem::path path) : FPath(std::move(path)) {
    std::filesystem::create_directories(FPath.parent_path());
    EXPECT_EQ(mkfifo(FPath.c_str(), 0600), 0) << FPath;
  }
  ~TNamedPipe() {
    std::error_code ignored;
    std::filesystem::remove(FPath, ignored);
  }
  TNamedPipe(const TNamedPipe&) = delete;
  TNamedPipe& operator=(const TNamedPipe&) = delete;

  const std::filesystem::path& Path() const { return FPath; }

  template <class F> auto RunBeside(std::string_view bait, F&& call) {
    // A reader that looks at the pipe and lets go without reading must not kill the test.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    auto result = std::async(std::launch::async, std::forward<F>(call));
    constexpr auto kPoll = std::chrono::milliseconds(1);
    while (result.wait_for(kPoll) != std::future_status::ready) {
      // Succeeds only while someone has the pipe open for reading.
      const int fd = open(FPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, bait.data(), bait.size());
        close(fd);
      }
    }
    std::signal(SIGPIPE, previous);
    return result.get();
  }

 private:
  std::filesystem::path FPath;
};

} // namespace krelto::test
