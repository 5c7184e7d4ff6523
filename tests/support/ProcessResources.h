#pragma once
// What a plugin could leak into its host's process beyond memory: open files (an X connection is
// a socket) and threads.
#include <filesystem>

namespace krelto::test {

inline int CountEntries(const char* folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++count;
  return count;
}

inline int OpenFileCount() {
  return CountEntries("/proc/self/fd");
}
inline int ThreadCount() {
  return CountEntries("/proc/self/task");
}

} // namespace krelto::test
