// The audio thread must not allocate while playing: the heap can take a lock and stall a block.
#include "plugin/Plugin.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>

namespace {
thread_local bool GCounting = false;
thread_local long GAllocations = 0;
} // namespace

void* operator new(std::size_t size) {
  if (GCounting)
    ++GAllocations;
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
// The sanitizers' runtime serves the nothrow form itself; it must pair with our delete too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (GCounting)
    ++GAllocations;
  return std::malloc(size ? size : 1);
}

namespace {

using namespace krelto;
using namespace krelto::vst;

// A host that itself never allocates, so every allocation counted is the plugin's.
struct TQuietHost {
  static inline VstTimeInfo Time{};
  static inline long EventsReceived = 0;
  static VstIntPtr Callback(AEffect*, int32_t opcode, int32_t, VstIntPtr, void* ptr, float) {
    if (opcode == audioMasterVersion)
      return kVstVersion;
    if (opcode == audioMasterGetTime)
      return reinterpret_cast<VstIntPtr>(&Time);
    if (opcode == audioMasterProcessEvents)
      EventsReceived += static_cast<const VstEvents*>(ptr)->numEvents;
    return 0;
  }
};

TEST(AudioThread, NoAllocationWhilePlayingChords) {
  static int* volatile sink = nullptr; // volatile: the compiler may not elide the allocation
  GCounting = true;                    // the counter itself must see an allocation
  sink = new int(1);
  GCounting = false;
  delete sink;
  ASSERT_EQ(GAllocations, 1);
  AEffect* effect = CreatePluginEffect(&TQuietHost::Callback);
  ASSERT_NE(effect, nullptr);
  auto* module = &dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(effect))->Core();
  {
    auto edit = module->EditSetup();
    for (int t = 0; t < 12; ++t) {
      TTriggerItem& trigger = edit.Setup().Triggers[t];
      trigger.RootNote = t;
      for (int n = 0; n < 7; ++n)
        trigger.ChordNotes.AddNote(t + 3 * n, false).SetNotePosition(n % 5);
    }
    edit.Setup().NoteSetup.RandomNoteAssignment = true;
  }
  for (int p = 0; p < 5; ++p) {
    module->SetParameterByName(ParameterName(p, pkStartRandom), 300);
    module->SetParameterByName(ParameterName(p, pkEnd), 50.0f * p);
    module->SetParameterByName(ParameterName(p, pkVelocityRandom), 40);
  }

  constexpr int kFrames = 512;
  std::array<float, kFrames> left{}, right{};
  float* outputs[2] = {left.data(), right.data()};
  std::array<VstMidiEvent, 12> notes{};
  struct {
    int32_t numEvents;
    VstIntPtr reserved;
    VstEvent* events[12];
  } list{};
  TQuietHost::Time.flags = kVstTransportPlaying;

  long allocationsAfterFirstBlock = 0;
  for (int block = 0; block < 2000; ++block) {
    // Press all twelve triggers, hold them a while, release them, again and again.
    const int phase = block % 40;
    list.numEvents = 0;
    if (phase == 0 || phase == 25) {
      for (int t = 0; t < 12; ++t) {
        VstMidiEvent& e = notes[static_cast<size_t>(t)];
        e.type = kVstMidiType;
        e.byteSize = kMidiEventByteSize;
        e.deltaFrames = t * 7;
        e.midiData[0] = static_cast<char>(phase == 0 ? 0x90 : 0x80);
        e.midiData[1] = static_cast<char>(48 + t);
        e.midiData[2] = 100;
        list.events[list.numEvents++] = reinterpret_cast<VstEvent*>(&e);
      }
    }
    GCounting = true;
    if (list.numEvents)
      effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0);
    effect->processReplacing(effect, nullptr, outputs, kFrames);
    GCounting = false;
    if (block == 0)
      GAllocations = 0;
    allocationsAfterFirstBlock = GAllocations;
    TQuietHost::Time.samplePos += kFrames;
  }
  EXPECT_EQ(allocationsAfterFirstBlock, 0);
  EXPECT_GT(TQuietHost::EventsReceived, 5000) << "the chords were really played";
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

} // namespace
