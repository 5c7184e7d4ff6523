#pragma once
// The text library starts short-lived threads of its own. The leak check at exit stops every
// thread to read its stack, and the sanitizer's thread stopper can crash on one that is just
// ending ("Tracer caught signal 11"), failing a run that leaks nothing. A test program that draws
// text includes this once: after the last test it waits, a bounded while, until it runs alone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace krelto::test {

class TAloneAtExit : public ::testing::Environment {
 public:
  void TearDown() override {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (Threads() > 1 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

 private:
  static long Threads() {
    std::error_code ec;
    const std::filesystem::directory_iterator tasks("/proc/self/task", ec);
    return ec ? 1 : static_cast<long>(std::distance(tasks, std::filesystem::directory_iterator()));
  }
  static constexpr auto kWait = std::chrono::seconds(10);
};

inline ::testing::Environment* const GAloneAtExit =
    ::testing::AddGlobalTestEnvironment(new TAloneAtExit);

} // namespace krelto::test
