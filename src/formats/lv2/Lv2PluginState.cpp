// The state interface of an instance: the setup as one atom:Chunk holding the bytes of the
// VST 2.x program chunk (TKreltoCore::SaveState), so a project moves between formats whole.
#include "formats/lv2/Lv2Plugin.h"

#include <span>
#include <string>

namespace krelto::lv2 {

namespace {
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
} // namespace

LV2_State_Status TLv2Plugin::Save(LV2_State_Store_Function store, LV2_State_Handle handle) {
  std::vector<uint8_t> bytes;
  FCore->SaveState(bytes);
  return store(handle, FUrids.Chunk, bytes.data(), bytes.size(), FUrids.AtomChunk,
               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status TLv2Plugin::Restore(LV2_State_Retrieve_Function retrieve,
                                     LV2_State_Handle handle) {
  size_t size = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  const void* value = retrieve(handle, FUrids.Chunk, &size, &type, &flags);
  const TRestoring restoring(FRestoringThread);
  if (!value) {
    // A state with nothing of ours in it: a preset that lacks the key still must not leave the
    // previous setup behind, so the instance starts over as a new one does.
    FCore->LoadInitPreset();
    FTakePortsAsSeen.store(true, std::memory_order_release);
    return LV2_STATE_SUCCESS;
  }
  if (type != FUrids.AtomChunk) {
    LogError("the state was not loaded: its setup is not an atom:Chunk; the setup stays as it was");
    return LV2_STATE_ERR_BAD_TYPE;
  }
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(value), size);
  // A load that fails changes nothing: the setup stays as it was.
  if (!FCore->LoadState(bytes)) {
    const std::string text = "the state was not loaded: its " + std::to_string(size) +
                             " bytes are not a setup Krelto saved; the setup stays as it was";
    LogError(text.c_str());
    return LV2_STATE_ERR_UNKNOWN;
  }
  FTakePortsAsSeen.store(true, std::memory_order_release);
  return LV2_STATE_SUCCESS;
}

} // namespace krelto::lv2
