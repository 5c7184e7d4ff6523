// Arbitrary bytes as the state a host restores from a project, then the plugin at work.
#include "FuzzHost.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  krelto::fuzz::TFuzzHost::Instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& host = krelto::fuzz::TFuzzHost::Instance();
  host.SetChunk({data, size});
  host.CheckStateRoundTrip();
  host.PlayPhrase();
  return 0;
}
