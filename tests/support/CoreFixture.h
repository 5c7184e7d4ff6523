#pragma once
// A core on its own, as a new format adapter drives it: its own MIDI and transport types in, its
// output interface out, a host that records what it is told. No plugin format is linked.
#include "Units/QvlEnvironment.h"
#include "core/KreltoCore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace krelto::test {

struct TNotice {
  int32_t Index;
  float Value;
  bool operator==(const TNotice&) const = default;
};

class TRecordingHost : public ICoreHost {
 public:
  void ParameterChanged(int32_t index, float plainValue) noexcept override {
    Notices.push_back({index, plainValue});
  }
  void BeginEdit(int32_t index) noexcept override { Gestures.push_back(index); }
  void EndEdit(int32_t index) noexcept override { Gestures.push_back(-1 - index); }
  void RequestEditorUpdate() noexcept override { ++UpdateRequests; }

  std::vector<TNotice> Notices;
  std::vector<int32_t> Gestures;
  int UpdateRequests = 0;
};

// An event on the adapter's timeline: what the core sent, at which sample (its delta is that of
// the block it came in).
struct TTimed {
  int64_t Time;
  TCoreMidiEvent Event;
  bool operator==(const TTimed& o) const {
    return Time == o.Time && Event.Status == o.Event.Status && Event.Data1 == o.Event.Data1 &&
           Event.Data2 == o.Event.Data2;
  }
};

class TRecordingOutput : public IMidiOutput {
 public:
  void Send(const TCoreMidiEvent& event) override { Block.push_back(event); }
  std::vector<TCoreMidiEvent> Block;
};

// A data folder of its own, removed afterwards.
struct TDataFolder {
  TDataFolder() : Path(test::MakeTempFolder("krelto-core")) {}
  ~TDataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Utf8ToPath(Path), ec);
  }
  std::string Path;
};

// Sets an environment variable for the core's creation and clears it afterwards.
struct TEnvironment {
  TEnvironment(const char* name, const std::string& value) : Name(name) {
    SetEnvironmentText(Name, value);
  }
  ~TEnvironment() { SetEnvironmentText(Name, ""); }
  const char* Name;
};

// A core in a data folder of its own (no settings, no init preset), seeded.
struct TCoreFixture {
  TCoreFixture() : Seed("KRELTO_SEED", "7"), DataRoot("KRELTO_DATA_ROOT", Data.Path) {}

  void SetChord(int pitchClass, int root, std::initializer_list<std::pair<int, int>> notes) {
    auto edit = Core.EditSetup();
    TTriggerItem& t = edit.Setup().Triggers[pitchClass];
    t.RootNote = root;
    t.ChordNotes.Clear();
    for (auto [note, position] : notes)
      t.ChordNotes.Append(note, position);
  }

  TDataFolder Data;
  TEnvironment Seed;
  TEnvironment DataRoot;
  TRecordingHost Host;
  TKreltoCore Core{Host};
};

constexpr uint8_t kOn = 0x90;
constexpr uint8_t kOff = 0x80;

struct TInput {
  int64_t Time;
  uint8_t Status;
  uint8_t Data1;
  uint8_t Data2;
};

// The host's transport from a sample on: playing from a song position, or stopped. Changes fall
// on multiples of every block size played.
struct TTransportFrom {
  int64_t Time;
  bool Playing;
  double SongPosition;
};

// Plays a timeline through the core in blocks of `block` samples and returns what it sent, on
// the same timeline.
inline std::vector<TTimed> Play(TCoreFixture& f, const std::vector<TInput>& input,
                                const std::vector<TTransportFrom>& transport, int64_t length,
                                int32_t block) {
  std::vector<TTimed> out;
  TRecordingOutput output;
  std::vector<TCoreMidiEvent> events;
  size_t nextInput = 0;
  size_t nextChange = 0;
  TTransportFrom now{0, true, 0};
  for (int64_t start = 0; start < length; start += block) {
    while (nextChange < transport.size() && transport[nextChange].Time <= start)
      now = transport[nextChange++];
    const TTransport t{now.Playing, now.SongPosition + static_cast<double>(start - now.Time)};
    events.clear();
    for (; nextInput < input.size() && input[nextInput].Time < start + block; ++nextInput) {
      const TInput& e = input[nextInput];
      events.push_back({static_cast<int32_t>(e.Time - start), e.Status, e.Data1, e.Data2});
    }
    output.Block.clear();
    f.Core.Process(t, events, block, output);
    for (const TCoreMidiEvent& e : output.Block)
      out.push_back({start + e.Delta, e});
  }
  return out;
}

} // namespace krelto::test
