#pragma once
// What a plugin could leak into its host's process beyond memory: open files (an X connection is
// a socket) and threads, counted, and listed for a failing test's message.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

namespace krelto::test {

struct TProcessResources {
  int Files = 0;
  int Threads = 0;
  std::string Listing;

  static TProcessResources Now() {
    namespace fs = std::filesystem;
    TProcessResources r;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
      std::error_code gone; // the iterator's own descriptor is closed by the time we look
      r.Listing += "fd " + fd.path().filename().string() + " " +
                   fs::read_symlink(fd.path(), gone).string() + "\n";
      ++r.Files;
    }
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
      std::string name;
      std::getline(std::ifstream(task.path() / "comm"), name);
      r.Listing += "thread " + name + "\n";
      ++r.Threads;
    }
    return r;
  }

  // The font library matches fonts on short threads of its own that end by themselves soon
  // after they start; a count taken while one runs is too high. Waits until the process is back
  // to at most `threads` threads, or a while has passed (a thread that stays is a leak).
  static TProcessResources WithThreadsAtMost(int threads) {
    const auto deadline = std::chrono::steady_clock::now() + kSettleTimeout;
    TProcessResources r = Now();
    while (r.Threads > threads && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      r = Now();
    }
    return r;
  }
  static constexpr auto kSettleTimeout = std::chrono::seconds(10);
};

inline std::ostream& operator<<(std::ostream& out, const TProcessResources& r) {
  return out << r.Files << " files, " << r.Threads << " threads:\n" << r.Listing;
}

// For EXPECT_PRED_FORMAT2: the same files are open after as before, and no thread more runs
// (fewer can: one of the font library's may have ended).
inline ::testing::AssertionResult SameResources(const char*, const char*,
                                                const TProcessResources& before,
                                                const TProcessResources& after) {
  if (before.Files == after.Files && after.Threads <= before.Threads)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "before: " << before << "after: " << after;
}

} // namespace krelto::test
