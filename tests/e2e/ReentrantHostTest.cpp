// Hosts that answer an automation notice by calling straight back into the plugin: reading the
// value, writing it back, saving the state. Some do it on the notifying thread, some hand it to
// another thread and wait for it; either way a chunk load must come to an end.
#include "host/TestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace krelto;
using namespace krelto::testhost;
using namespace krelto::vst;

namespace {

constexpr int32_t kParameterCount = 30;
// Far beyond any real load; only a deadlock gets near it.
constexpr auto kDeadlockTimeout = std::chrono::seconds(20);

enum class TCallBack { None, SameThread, OtherThread };

struct TNotice {
  int32_t Index;
  float Value;
  bool operator==(const TNotice&) const = default;
};

// A host of its own, since the callback itself is what is under test.
class TReentrantHost {
 public:
  explicit TReentrantHost(TCallBack callBack) : FCallBack(callBack) {
    FEffect = TPluginLibrary::Default().Entry(&Callback);
    if (FEffect) {
      FEffect->resvd1 = reinterpret_cast<VstIntPtr>(this);
      FEffect->dispatcher(FEffect, effOpen, 0, 0, nullptr, 0);
    }
  }
  ~TReentrantHost() {
    if (FEffect && !FLeak)
      FEffect->dispatcher(FEffect, effClose, 0, 0, nullptr, 0);
  }
  AEffect* Effect() const { return FEffect; }
  // A deadlocked plugin cannot be closed: it stays behind with its blocked threads.
  void Leak() { FLeak = true; }

  std::vector<TNotice> Notices() const {
    std::lock_guard lock(FLock);
    return FNotices;
  }
  size_t ChunksSavedInCallbacks() const {
    std::lock_guard lock(FLock);
    return FChunksSaved;
  }

 private:
  static VstIntPtr Callback(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr, void*,
                            float opt) {
    if (opcode == audioMasterVersion)
      return kVstVersion;
    auto* host = effect ? reinterpret_cast<TReentrantHost*>(effect->resvd1) : nullptr;
    if (host && opcode == audioMasterAutomate)
      host->OnAutomate(index, opt);
    return 0;
  }

  void OnAutomate(int32_t index, float value) {
    {
      std::lock_guard lock(FLock);
      FNotices.push_back({index, value});
    }
    if (FCallBack == TCallBack::SameThread)
      CallBack(index);
    else if (FCallBack == TCallBack::OtherThread)
      std::thread([this, index] { CallBack(index); }).join();
  }

  void CallBack(int32_t index) {
    // Writes back what it reads, so the answer leaves the loaded state as it was.
    FEffect->setParameter(FEffect, index, FEffect->getParameter(FEffect, index));
    void* data = nullptr;
    const VstIntPtr size = FEffect->dispatcher(FEffect, effGetChunk, 1, 0, &data, 0);
    std::lock_guard lock(FLock);
    if (size > 0 && data)
      ++FChunksSaved;
  }

  TCallBack FCallBack;
  AEffect* FEffect = nullptr;
  bool FLeak = false;
  mutable std::mutex FLock;
  std::vector<TNotice> FNotices;
  size_t FChunksSaved = 0;
};

// A preset chunk whose values differ from the defaults, so that a load that fails or that loses
// a value shows; with the host values it carries.
struct TLoadedState {
  std::vector<uint8_t> Chunk;
  std::vector<float> Values;
};

TLoadedState StateWithValues() {
  TTestPlugin source;
  TLoadedState state;
  for (int32_t index = 0; index < kParameterCount; ++index) {
    source.SetParameter(index, static_cast<float>(index + 1) / (kParameterCount + 2));
    state.Values.push_back(source.GetParameter(index));
  }
  state.Chunk = source.GetChunk();
  return state;
}

// Loads the chunk, turning a hang into a failure. Only a thread that hangs is let go: the POSIX
// threads of MinGW-w64 10 (the Windows build) can lose a new thread when one detached while
// running ends at the same moment.
bool LoadWithin(TReentrantHost& host, std::vector<uint8_t> chunk) {
  std::promise<void> finished;
  auto done = finished.get_future();
  std::thread loader([&host, chunk = std::move(chunk), finished = std::move(finished)]() mutable {
    AEffect* e = host.Effect();
    e->dispatcher(e, effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data(), 0);
    finished.set_value();
  });
  if (done.wait_for(kDeadlockTimeout) == std::future_status::ready) {
    loader.join();
    return true;
  }
  loader.detach();
  host.Leak();
  return false;
}

TEST(ReentrantHost, ChunkLoadEndsAndNoticesKeepTheirOrder) {
  const TLoadedState state = StateWithValues();
  ASSERT_FALSE(state.Chunk.empty());

  TReentrantHost quiet(TCallBack::None);
  ASSERT_TRUE(quiet.Effect());
  ASSERT_TRUE(LoadWithin(quiet, state.Chunk));
  const std::vector<TNotice> expected = quiet.Notices();
  // The load announces every parameter, and the last word on each is its loaded value.
  ASSERT_GE(expected.size(), static_cast<size_t>(kParameterCount));
  const std::vector<TNotice> last(expected.end() - kParameterCount, expected.end());
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const size_t i = static_cast<size_t>(index);
    EXPECT_EQ(last[i].Index, index);
    EXPECT_FLOAT_EQ(last[i].Value, state.Values[i]) << index;
  }

  for (TCallBack callBack : {TCallBack::SameThread, TCallBack::OtherThread}) {
    SCOPED_TRACE(callBack == TCallBack::SameThread ? "same thread" : "other thread");
    auto host = std::make_unique<TReentrantHost>(callBack);
    ASSERT_TRUE(host->Effect());
    if (!LoadWithin(*host, state.Chunk)) {
      ADD_FAILURE() << "the chunk load did not end: the plugin waits on itself";
      (void)host.release(); // its threads are blocked inside it for good
      continue;
    }
    EXPECT_EQ(host->Notices(), expected);
    EXPECT_EQ(host->ChunksSavedInCallbacks(), expected.size());
    for (int32_t index = 0; index < kParameterCount; ++index)
      EXPECT_FLOAT_EQ(host->Effect()->getParameter(host->Effect(), index),
                      state.Values[static_cast<size_t>(index)])
          << index;
  }
}

} // namespace
