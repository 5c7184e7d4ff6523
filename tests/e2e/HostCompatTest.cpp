// What hosts do to a plugin that the happy path never shows: many instances in a row and at
// once, automation storms, every block size and sample rate, calls the plugin does not know,
// and a state load while the audio thread plays. The plugin must not crash, must answer what it
// does not know with 0, and must end every note it starts.
#include "host/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace krelto;
using namespace krelto::testhost;
using namespace krelto::vst;

namespace {

constexpr int32_t kParameterCount = 30;
constexpr int32_t kBlock = 512;
constexpr int32_t kNote2Start = 6;
constexpr int32_t kNote3Start = 12;
constexpr float kMaxDelayMs = 1000;

bool IsNoteOn(const TOutputEvent& e) {
  return (e.Status & 0xF0) == 0x90 && e.Data2 > 0;
}
bool IsNoteOff(const TOutputEvent& e) {
  return (e.Status & 0xF0) == 0x80 || ((e.Status & 0xF0) == 0x90 && e.Data2 == 0);
}

// Notes on per channel and note, as a receiving synth counts them.
class TNoteBalance {
 public:
  void Add(const std::vector<TOutputEvent>& events) {
    for (const TOutputEvent& e : events) {
      int& n = FOn[{e.Status & 0x0F, e.Data1}];
      if (IsNoteOn(e)) {
        ++n;
        ++FNoteOns;
      } else if (IsNoteOff(e) && n > 0) {
        --n;
      }
    }
  }
  // "channel/note x count" for every note still on; empty when all ended.
  std::string Hanging() const {
    std::string text;
    for (const auto& [key, n] : FOn)
      if (n > 0)
        text += std::to_string(key.first) + "/" + std::to_string(key.second) + " x" +
                std::to_string(n) + " ";
    return text;
  }
  int NoteOns() const { return FNoteOns; }

 private:
  std::map<std::pair<int, int>, int> FOn;
  int FNoteOns = 0;
};

// The host's side of a state: a stream the plugin would write for trigger C playing C E G on
// the first three note positions, timing left to the parameters. Built by hand, as it would sit in
// a project file, so the test does not lean on the plugin's own writer.
std::vector<uint8_t> ChordState() {
  std::vector<uint8_t> s = {'T', 'P', 'F', '0'};
  auto add = [&](std::initializer_list<int> bytes) {
    s.insert(s.end(), bytes.begin(), bytes.end());
  };
  const std::initializer_list<int> emptyText = {0x12, 0, 0, 0, 0};
  add({0x01, 0x06, 4, '1', '.', '0', '0'}); // header: version, name, two spare texts
  add(emptyText);
  add(emptyText);
  add(emptyText);
  add({0x00});
  add({0x01});                                                           // setup body
  add({0x01, 0x02, 0, 0x00});                                            // timing panel hidden
  add({0x01, 0x02, 0, 0x02, 10, 0x02, 0, 0x02, 0, 0x02, 0, 0x09, 0x00}); // octaves, follow
  add({0x01}); // scale: no template, tonic C
  add(emptyText);
  add({0x02, 0xFF, 0x02, 0, 0x09, 0x00});
  add({0x01, 0x02, 0, 0x00});                     // trigger C selected
  add({0x01});                                    // triggers: only C given
  add({0x01, 0x01, 0x02, 0, 0x06, 1, 'C', 0x00}); // root C, chord "C"
  add({0x01});                                    // its notes as (note, position)
  add({0x01, 0x02, 0, 0x02, 0, 0x00});
  add({0x01, 0x02, 4, 0x02, 1, 0x00});
  add({0x01, 0x02, 7, 0x02, 2, 0x00});
  add({0x00, 0x00, 0x00});             // ends of notes, entry, triggers
  add({0x01, 0x00});                   // timing from the parameters
  add({0x01, 0x08, 0x08, 0x08, 0x00}); // absolute timing, no randomness
  add({0x00});
  add({0x01, 0x00}); // no controller mappings
  std::vector<uint8_t> chunk = {'m', 'm', 's', 't'};
  for (int shift = 0; shift < 32; shift += 8)
    chunk.push_back(static_cast<uint8_t>(s.size() >> shift));
  chunk.insert(chunk.end(), s.begin(), s.end());
  return chunk;
}

// Releases every key, plays on a little, then stops the transport, which ends whatever still
// waits for its end delay.
void EndPhrase(TTestPlugin& plugin, const std::vector<TMidiMessage>& releases) {
  plugin.Playing = true;
  plugin.Block(kBlock, releases);
  plugin.Process(4096);
  plugin.Playing = false;
  plugin.Process(kBlock);
}

TEST(HostCompat, InstancesOpenAndCloseInARowAndOnThreadsAtOnce) {
  constexpr int kSequential = 200;
  constexpr int kConcurrent = 16;
  // Each instance plays a white key and releases it: the default setup sends that very note back.
  constexpr int kWhiteKeys[kConcurrent] = {48, 50, 52, 53, 55, 57, 59, 60,
                                           62, 64, 65, 67, 69, 71, 72, 74};
  auto playOnce = [](TTestPlugin& plugin, int note) {
    plugin.SetSampleRate(48000);
    plugin.Block(kBlock, {NoteOn(0, note, 100)});
    plugin.Block(kBlock, {NoteOff(0, note)});
    const auto out = plugin.TakeOutput();
    return out.size() == 2 && IsNoteOn(out[0]) && IsNoteOff(out[1]) && out[0].Data1 == note &&
           out[1].Data1 == note;
  };
  for (int i = 0; i < kSequential; ++i) {
    TTestPlugin plugin;
    ASSERT_TRUE(plugin) << "instance " << i;
    ASSERT_TRUE(playOnce(plugin, 60)) << "instance " << i;
  }

  std::atomic<int> ready{0};
  std::atomic<int> played{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kConcurrent; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kConcurrent) {
        std::this_thread::yield();
      }
      for (int round = 0; round < 4; ++round) {
        TTestPlugin plugin;
        if (plugin && playOnce(plugin, kWhiteKeys[t]))
          played.fetch_add(1);
      }
    });
  }
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(played.load(), kConcurrent * 4);
}

TEST(HostCompat, RandomAutomationOfEveryParameterWhilePlaying) {
  TTestPlugin plugin;
  ASSERT_EQ(plugin.SetChunk(ChordState()), 1);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> value(0.0f, 1.0f);
  std::uniform_int_distribution<int> parameter(0, kParameterCount - 1);
  std::uniform_int_distribution<int> key(36, 84);
  TNoteBalance balance;
  std::map<int, int> held;
  for (int block = 0; block < 3000; ++block) {
    for (int n = block % 4; n > 0; --n) {
      const int index = parameter(rng);
      const float v = value(rng);
      plugin.SetParameter(index, v);
      ASSERT_NEAR(plugin.GetParameter(index), v, 1e-5f) << "parameter " << index;
    }
    std::vector<TMidiMessage> midi;
    if (block % 3 == 0) {
      const int note = key(rng);
      if (held[note] > 0) {
        midi.push_back(NoteOff(0, note));
        --held[note];
      } else {
        midi.push_back(NoteOn(0, note, 1 + note));
        ++held[note];
      }
    }
    plugin.Block(block % 7 == 0 ? 1 : kBlock, midi);
    balance.Add(plugin.TakeOutput());
  }
  for (int index = 0; index < kParameterCount; ++index)
    EXPECT_FALSE(plugin.ParameterDisplay(index).empty()) << "parameter " << index;

  std::vector<TMidiMessage> releases;
  for (auto& [note, n] : held)
    for (; n > 0; --n)
      releases.push_back(NoteOff(0, note));
  EndPhrase(plugin, releases);
  balance.Add(plugin.TakeOutput());
  EXPECT_GT(balance.NoteOns(), 100);
  EXPECT_EQ(balance.Hanging(), "");
}

// The chord C E G with its second note 100 ms and its third 200 ms after the key, at every
// combination of block size and sample rate: a note's time must not depend on how the host
// cuts the stream into blocks.
struct TTimedNote {
  int Note;
  double Time;
  int32_t Delta;
  int32_t BlockFrames;
};

std::vector<TTimedNote> PlayTimedChord(int32_t frames, float rate) {
  TTestPlugin plugin;
  plugin.SetSampleRate(rate);
  plugin.SetChunk(ChordState());
  plugin.SetParameter(kNote2Start, 100 / kMaxDelayMs);
  plugin.SetParameter(kNote3Start, 200 / kMaxDelayMs);
  std::vector<TTimedNote> notes;
  const double end = 0.25 * rate;
  for (bool first = true; plugin.SamplePos < end; first = false) {
    plugin.Block(frames, first ? std::vector<TMidiMessage>{NoteOn(0, 60, 100)}
                               : std::vector<TMidiMessage>{});
    for (const TOutputEvent& e : plugin.TakeOutput())
      if (IsNoteOn(e))
        notes.push_back({e.Data1, e.Time(), e.Delta, frames});
  }
  return notes;
}

constexpr int32_t kBlockSizes[] = {1, 2, 3, 7, 64, 100, 127, 441, 490, 512, 1000, 1024, 4095, 4096};
constexpr float kSampleRates[] = {22050, 44100, 48000, 88200, 96000, 176400, 192000};

TEST(HostCompat, ChordTimingLandsForEveryBlockSizeAndSampleRate) {
  for (float rate : kSampleRates) {
    for (int32_t frames : kBlockSizes) {
      const auto notes = PlayTimedChord(frames, rate);
      ASSERT_EQ(notes.size(), 3u) << frames << " frames at " << rate;
      const double expected[] = {0, rate / 10, rate / 5};
      const int chord[] = {60, 64, 67};
      for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].Note, chord[i]) << frames << " frames at " << rate;
        EXPECT_EQ(notes[i].Time, expected[i]) << frames << " frames at " << rate;
      }
    }
  }
}

// A host places an event at deltaFrames within the block it came with; one at the block's size
// belongs to no sample of it.
TEST(HostCompat, EveryEventLiesInsideItsBlock) {
  for (float rate : kSampleRates) {
    for (int32_t frames : kBlockSizes) {
      for (const TTimedNote& n : PlayTimedChord(frames, rate)) {
        EXPECT_GE(n.Delta, 0);
        EXPECT_LT(n.Delta, n.BlockFrames) << "note " << n.Note << " at " << rate;
      }
    }
  }
}

TEST(HostCompat, UnknownOpcodesAndIndexesAnswerZeroAndTouchNothing) {
  TTestPlugin plugin;
  plugin.SetParameter(0, 0.25f);
  plugin.TakeAutomation();
  constexpr size_t kBuffer = 1024;
  std::vector<char> buffer(kBuffer, 0);
  auto untouched = [&] {
    return std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == 0; });
  };

  std::vector<int32_t> opcodes = {-1, 0x7fffffff, std::numeric_limits<int32_t>::min()};
  for (int32_t op = 80; op <= 200; ++op)
    opcodes.push_back(op);
  for (int32_t op : opcodes) {
    for (void* ptr : {static_cast<void*>(nullptr), static_cast<void*>(buffer.data())}) {
      EXPECT_EQ(plugin.Dispatch(op, 0, 0, ptr, 0), 0) << "opcode " << op;
      EXPECT_EQ(plugin.Dispatch(op, -1, -1, ptr, -1), 0) << "opcode " << op;
      EXPECT_EQ(plugin.Dispatch(op, 1 << 30, 1 << 30, ptr, 1e30f), 0) << "opcode " << op;
    }
  }
  EXPECT_TRUE(untouched());

  for (int32_t index : {-1, kParameterCount, 1 << 30}) {
    EXPECT_EQ(plugin.GetParameter(index), 0.0f) << index;
    plugin.SetParameter(index, 0.75f);
    for (int32_t op : {effGetParamName, effGetParamDisplay, effGetParamLabel, effCanBeAutomated,
                       effGetProgramNameIndexed}) {
      EXPECT_EQ(plugin.Dispatch(op, index, 0, buffer.data()), 0) << op << " " << index;
      EXPECT_TRUE(untouched()) << op << " " << index;
    }
  }
  // Calls that hand the plugin a buffer, made without one.
  for (int32_t op : {effGetParamName, effGetParamDisplay, effGetParamLabel, effGetProgramName,
                     effGetChunk, effSetChunk, effProcessEvents, effCanDo, effEditGetRect})
    EXPECT_EQ(plugin.Dispatch(op, 0, 0, nullptr), 0) << op;
  EXPECT_EQ(plugin.Dispatch(effSetChunk, 1, 100, nullptr), 0);
  EXPECT_EQ(plugin.Dispatch(effSetProgram, 0, 5), 0);
  EXPECT_EQ(plugin.Dispatch(effSetProgram, 0, -1), 0);
  EXPECT_EQ(plugin.Dispatch(effGetProgram), 0);

  // Nothing above changed a value or told the host of one, and the plugin still plays.
  EXPECT_TRUE(plugin.TakeAutomation().empty());
  for (int32_t index = 0; index < kParameterCount; ++index)
    EXPECT_FLOAT_EQ(plugin.GetParameter(index), index == 0       ? 0.25f
                                                : index % 6 == 4 ? 0.5f
                                                                 : 0.0f)
        << index;
  plugin.Block(kBlock, {NoteOn(0, 60, 100)});
  const auto out = plugin.TakeOutput();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Data1, 60);
}

// Hosts restore state from their own thread (a project load, an undo) while the audio thread
// keeps playing. Under the thread sanitizer this is also the data-race check for chunks.
TEST(HostCompat, StateLoadsOnOneThreadWhileAnotherPlays) {
  TTestPlugin plugin;
  plugin.SetParameter(kNote2Start, 30 / kMaxDelayMs);
  const std::vector<uint8_t> states[] = {plugin.GetChunk(), ChordState()};
  std::atomic<bool> done{false};
  std::atomic<int> blocks{0};
  TNoteBalance balance;
  std::map<int, int> held;
  std::thread audio([&] {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> key(48, 72);
    while (!done.load()) {
      const int note = key(rng);
      std::vector<TMidiMessage> midi;
      if (held[note] > 0) {
        midi.push_back(NoteOff(0, note));
        --held[note];
      } else {
        midi.push_back(NoteOn(0, note, 90));
        ++held[note];
      }
      plugin.Block(128, midi);
      blocks.fetch_add(1);
    }
  });
  // Loads keep coming until both sides have done plenty, so the two really overlap.
  for (int loads = 0; loads < 400 || blocks.load() < 2000; ++loads) {
    // No ASSERT here: leaving with the audio thread still running would end the whole run.
    const bool saved = !plugin.GetChunk().empty();
    const bool loaded = plugin.SetChunk(states[loads % 2]) == 1;
    if (!saved || !loaded) {
      ADD_FAILURE() << "load " << loads << (saved ? " failed" : ": nothing saved");
      break;
    }
    // A load resets the timing; the host's automation puts delays back at once.
    plugin.SetParameter(kNote2Start, 30 / kMaxDelayMs);
    plugin.SetParameter(kNote3Start, 60 / kMaxDelayMs);
  }
  done = true;
  audio.join();

  std::vector<TMidiMessage> releases;
  for (auto& [note, n] : held)
    for (; n > 0; --n)
      releases.push_back(NoteOff(0, note));
  EndPhrase(plugin, releases);
  balance.Add(plugin.TakeOutput());
  EXPECT_GT(balance.NoteOns(), 100);
  EXPECT_EQ(balance.Hanging(), "");
}

} // namespace
