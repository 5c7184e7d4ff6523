// The state of an instance: the component's state is the bytes of the VST 2.x program chunk
// (TKreltoCore::SaveState), so a project moves between formats whole; the controller keeps none
// of its own.
#include "formats/vst3/Vst3Plugin.h"

#include "formats/vst3/abi/Vst3EditController.h"

#include <limits>
#include <span>

namespace krelto::vst3 {

namespace {
constexpr int32 kReadPiece = 64 * 1024;
// No state of ours comes near this; a stream that goes on past it is not one.
constexpr size_t kMaxStateSize = 64 * 1024 * 1024;

// Marks the calling thread as restoring for as long as it lives.
class TRestoring {
 public:
  explicit TRestoring(std::atomic<std::thread::id>& thread) : FThread(thread) {
    FThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  ~TRestoring() { FThread.store(std::thread::id(), std::memory_order_relaxed); }
  TRestoring(const TRestoring&) = delete;
  TRestoring& operator=(const TRestoring&) = delete;

 private:
  std::atomic<std::thread::id>& FThread;
};

// Everything from the stream's position to its end; false when it runs past any state's size.
bool ReadAll(IBStream& stream, std::vector<uint8_t>& bytes) {
  bytes.clear();
  for (;;) {
    const size_t start = bytes.size();
    if (start > kMaxStateSize)
      return false;
    bytes.resize(start + kReadPiece);
    int32 got = 0;
    const tresult result = stream.read(bytes.data() + start, kReadPiece, &got);
    if (got < 0 || got > kReadPiece)
      return false;
    bytes.resize(start + static_cast<size_t>(got));
    // Hosts end a stream with a short read, some with kResultFalse as well.
    if (result != kResultOk || got < kReadPiece)
      return true;
  }
}
} // namespace

tresult TVst3Plugin::SaveComponentState(IBStream* state) {
  if (!state)
    return kInvalidArgument;
  try {
    std::vector<uint8_t> bytes;
    FCore->SaveState(bytes);
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32>::max()))
      return kInternalError;
    int32 written = 0;
    const auto size = static_cast<int32>(bytes.size());
    if (state->write(bytes.data(), size, &written) != kResultOk || written != size)
      return kResultFalse;
    return kResultOk;
  } catch (...) {
    return kInternalError;
  }
}

tresult TVst3Plugin::LoadComponentState(IBStream* state) {
  if (!state)
    return kInvalidArgument;
  try {
    std::vector<uint8_t> bytes;
    if (!ReadAll(*state, bytes))
      return kResultFalse;
    {
      const TRestoring restoring(FRestoringThread);
      // A load that fails changes nothing: the setup stays as it was.
      if (!FCore->LoadState(std::span<const uint8_t>(bytes)))
        return kResultFalse;
    }
    if (FHandler)
      FHandler->restartComponent(kParamValuesChanged);
    return kResultOk;
  } catch (...) {
    return kInternalError;
  }
}

tresult TVst3Plugin::setComponentState(IBStream*) {
  return kResultOk; // the component, this same object, has loaded it already
}

tresult TVst3Plugin::LoadControllerState(IBStream*) {
  return kResultOk;
}

tresult TVst3Plugin::SaveControllerState(IBStream*) {
  return kResultOk;
}

} // namespace krelto::vst3
