// Runs a fuzz target over saved inputs without libFuzzer, so that ordinary builds (and their
// sanitizer variants, compiled by either compiler) replay the committed corpus and every past
// finding as a test. Inputs run in a fixed order through one plugin, as a libFuzzer replay does.
//
// Usage: <target>_replay FILE_OR_FOLDER...   (folders: every file below them, sorted by path)
// A path that does not exist is passed over (a target has no regression folder until its first
// finding); an existing folder without inputs, or no input at all, is an error, since the replay
// would then pass while testing nothing. Exits 0 when every input ran; a finding aborts, as it
// does under libFuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// README files describe the inputs beside them; they are not inputs.
bool IsInput(const fs::path& path) {
  return fs::is_regular_file(path) && path.filename() != "README.md";
}

std::vector<fs::path> InputsIn(const fs::path& place) {
  std::vector<fs::path> inputs;
  if (fs::is_directory(place)) {
    for (const auto& entry : fs::recursive_directory_iterator(place)) {
      if (IsInput(entry.path())) {
        inputs.push_back(entry.path());
      }
    }
    std::sort(inputs.begin(), inputs.end());
  } else if (IsInput(place)) {
    inputs.push_back(place);
  }
  return inputs;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  LLVMFuzzerInitialize(&argc, &argv);
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    if (!fs::exists(argv[i])) {
      std::fprintf(stderr, "no %s: passed over\n", argv[i]);
      continue;
    }
    const std::vector<fs::path> inputs = InputsIn(argv[i]);
    if (inputs.empty()) {
      // A folder that lost its files would otherwise pass while testing nothing.
      std::fprintf(stderr, "no inputs in %s\n", argv[i]);
      return 1;
    }
    for (const fs::path& input : inputs) {
      std::ifstream in(input, std::ios::binary);
      const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
      if (in.bad()) {
        std::fprintf(stderr, "cannot read %s\n", input.c_str());
        return 1;
      }
      std::fprintf(stderr, "replaying %s\n", input.c_str());
      LLVMFuzzerTestOneInput(data.data(), data.size());
      ++replayed;
    }
  }
  std::fprintf(stderr, "replayed %zu inputs\n", replayed);
  return replayed > 0 ? 0 : 1;
}
