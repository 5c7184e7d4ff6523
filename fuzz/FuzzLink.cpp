// Arbitrary bytes as the messages between an editor and its core: each message is a length byte
// and that many bytes. The core's side takes them as commands, the editor's side as notices;
// whatever decodes must be a canonical message, and everything the core answers must decode.
// Then the plugin plays, as after every input.
#include "FuzzHost.h"
#include "core/CoreLinkServer.h"
#include "core/KreltoCore.h"
#include "link/EditorLinkClient.h"
#include "link/LinkMessages.h"
#include "link/LinkQueue.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace krelto;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "krelto fuzz: %s\n", what);
  std::abort();
}

struct TLinkPair {
  TLinkQueue<1 << 18> ToEditor;
  TLinkQueue<1 << 18> ToCore;
  TCoreLinkServer Server{fuzz::TFuzzHost::Instance().Module().Core(), ToEditor};
  TEditorLinkClient Editor{ToCore};
};

TLinkPair& Pair() {
  static TLinkPair pair;
  return pair;
}

// Files are the preset targets' ground; here a path could name a device that never ends.
bool TouchesFiles(TLinkKind kind) {
  return kind == TLinkKind::LoadPresetFile || kind == TLinkKind::SavePresetFile;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Pair();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLinkPair& pair = Pair();
  std::vector<uint8_t> again;
  std::span<const uint8_t> rest(data, size);
  while (!rest.empty()) {
    const size_t length = std::min<size_t>(rest[0], rest.size() - 1);
    const std::span<const uint8_t> message = rest.subspan(1, length);
    rest = rest.subspan(1 + length);
    const std::optional<TLinkMessage> decoded = DecodeLinkMessage(message);
    if (decoded) {
      again.clear();
      if (!AppendLinkMessage(*decoded, again) || !std::ranges::equal(again, message))
        Fail("a decoded link message encodes to other bytes");
      if (TouchesFiles(decoded->Kind))
        continue;
    }
    pair.Server.Receive(message);
    pair.Editor.Receive(message);
  }
  pair.Server.Idle();
  std::vector<uint8_t> bytes;
  while (pair.ToEditor.Pop(bytes))
    if (!pair.Editor.Receive(bytes))
      Fail("the core sent a notice its editor cannot read");
  while (pair.ToCore.Pop(bytes))
    if (!pair.Server.Receive(bytes) && !DecodeLinkMessage(bytes))
      Fail("the editor sent a command the core cannot read");
  auto& host = fuzz::TFuzzHost::Instance();
  host.PlayPhrase();
  host.CheckStateRoundTrip();
  return 0;
}
