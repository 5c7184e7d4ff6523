#pragma once
// What a plugin could leak into its host's process beyond memory: open files (an X connection is
// a socket) and threads, counted, and listed for a failing test's message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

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
      // The font library matches fonts on short threads of its own ("[pango] FcFontSetSort",
      // ...) that end by themselves when they are done; every other thread counts.
      const bool counted = name.rfind("[pango]", 0) != 0;
      r.Listing += "thread " + name + (counted ? "\n" : " (not counted)\n");
      r.Threads += counted;
    }
    return r;
  }
};

inline std::ostream& operator<<(std::ostream& out, const TProcessResources& r) {
  return out << r.Files << " files, " << r.Threads << " threads:\n" << r.Listing;
}

// For EXPECT_PRED_FORMAT2: the same files and threads are open after as before.
inline ::testing::AssertionResult SameResources(const char*, const char*,
                                                const TProcessResources& before,
                                                const TProcessResources& after) {
  if (before.Files == after.Files && before.Threads == after.Threads)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "before: " << before << "after: " << after;
}

} // namespace krelto::test
