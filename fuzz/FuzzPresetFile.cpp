// Arbitrary bytes as a preset file the user picks in the preset browser, then the plugin at work.
#include "FuzzHost.h"
#include "core/QvlChunk.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  krelto::fuzz::TFuzzHost::Instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& host = krelto::fuzz::TFuzzHost::Instance();
  const auto path = host.DataRoot() / "fuzz-input.quorvel4p";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
      krelto::fuzz::Fail("cannot write the input file");
    }
  }
  krelto::TQvlChunk chunk;
  bool framed = true;
  try {
    chunk.LoadFromFile(path);
  } catch (const krelto::EChunkFrameError&) {
    framed = false; // not a preset file: the browser reports it and loads nothing
  }
  if (framed) {
    host.Module().Core().LoadPreset(chunk, false, nullptr);
  }
  host.CheckStateRoundTrip();
  host.PlayPhrase();
  return 0;
}
