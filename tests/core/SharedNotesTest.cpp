// Chords that share output notes: a note sounds while any chord (or pass-through note) holding
// it is held, is struck again when another holder takes it, and ends once, when the last lets
// go, whatever the order of releases, the strums, the end delays and the block size.
#include "support/CoreFixture.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

using namespace krelto;
using namespace krelto::test;

namespace {

// Trigger notes and the output notes their chords play (C-E-G, E-G-B, G-B-D above middle C):
// C and E share two notes, C and G one, E and G two.
struct TChordOf {
  int Trigger;
  std::vector<int> Out;
};
const TChordOf kChords[] = {{60, {60, 64, 67}}, {64, {64, 67, 71}}, {67, {67, 71, 74}}};

void SetUpChords(TCoreFixture& f, bool strum, bool endDelays) {
  f.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
  f.SetChord(4, 4, {{4, 0}, {7, 1}, {11, 2}});
  f.SetChord(7, 7, {{7, 0}, {11, 1}, {14, 2}});
  if (strum) {
    f.Core.SetParameterAutomated(ParameterIndex(1, pkStart), 20);
    f.Core.SetParameterAutomated(ParameterIndex(2, pkStart), 40);
  }
  if (endDelays) {
    f.Core.SetParameterAutomated(ParameterIndex(0, pkEnd), 150);
    f.Core.SetParameterAutomated(ParameterIndex(2, pkEnd), 300);
  }
}

// What a receiver sounding one voice per note makes of the output: the notes sounding at each
// checkpoint, and every fault (a note struck while it sounds, an end without a start, a note
// left sounding).
struct TReceiver {
  std::map<int, bool> Sounding;
  std::string Faults;

  void Hear(const TTimed& t) {
    const int kind = t.Event.Status & 0xF0;
    const int note = t.Event.Data1;
    if (kind == 0xB0 && (t.Event.Data1 == 120 || t.Event.Data1 == 123)) {
      Sounding.clear(); // one channel in these tests
    } else if (kind == 0x90 && t.Event.Data2 > 0) {
      if (Sounding[note])
        Faults += "note " + std::to_string(note) + " struck while sounding at " +
                  std::to_string(t.Time) + "; ";
      Sounding[note] = true;
    } else if (kind == 0x80 || kind == 0x90) {
      if (!Sounding[note])
        Faults +=
            "end without start " + std::to_string(note) + " at " + std::to_string(t.Time) + "; ";
      Sounding[note] = false;
    }
  }
  std::string Hanging() const {
    std::string hanging;
    for (auto [note, on] : Sounding)
      if (on)
        hanging += std::to_string(note) + " ";
    return hanging;
  }
};

constexpr int64_t kPressGap = 8000;    // samples between presses: every strum has finished
constexpr int64_t kReleaseGap = 20000; // samples between releases: every end delay has run out

TEST(SharedNotes, HeldUntilTheLastChordLetsGoInEveryOrder) {
  const std::vector<std::vector<int>> sets = {{0, 1}, {0, 2}, {1, 2}, {0, 1, 2}};
  int cases = 0;
  for (const std::vector<int>& set : sets) {
    std::vector<int> releaseOrder = set;
    do {
      for (const bool strum : {false, true}) {
        for (const bool endDelays : {false, true}) {
          // Presses in the set's order, releases in this order; a checkpoint just before each
          // release and at the end.
          std::vector<TInput> input;
          int64_t time = 100;
          for (int chord : set)
            input.push_back({(time += kPressGap), kOn, uint8_t(kChords[chord].Trigger), 100});
          std::vector<int64_t> checkpoints;
          for (int chord : releaseOrder) {
            time += kReleaseGap;
            checkpoints.push_back(time);
            input.push_back({time, kOff, uint8_t(kChords[chord].Trigger), 0});
          }
          const int64_t length = time + 3 * kReleaseGap;
          for (const int32_t block : {1, 64, 333, 4096}) {
            TCoreFixture f;
            SetUpChords(f, strum, endDelays);
            const std::vector<TTimed> out = Play(f, input, {}, length, block);
            const std::string what = "set of " + std::to_string(set.size()) + ", release order " +
                                     std::to_string(releaseOrder[0]) + "..., strum " +
                                     std::to_string(strum) + ", end delays " +
                                     std::to_string(endDelays) + ", block " + std::to_string(block);
            TReceiver receiver;
            size_t next = 0;
            for (size_t k = 0; k < checkpoints.size(); ++k) {
              for (; next < out.size() && out[next].Time < checkpoints[k]; ++next)
                receiver.Hear(out[next]);
              // Every chord not yet released sounds all of its notes.
              for (size_t later = k; later < releaseOrder.size(); ++later)
                for (int note : kChords[releaseOrder[later]].Out)
                  EXPECT_TRUE(receiver.Sounding[note])
                      << what << ": note " << note << " of a held chord is silent before release "
                      << k;
            }
            for (; next < out.size(); ++next)
              receiver.Hear(out[next]);
            EXPECT_EQ(receiver.Faults, "") << what;
            EXPECT_EQ(receiver.Hanging(), "") << what;
          }
          ++cases;
        }
      }
    } while (std::next_permutation(releaseOrder.begin(), releaseOrder.end()));
  }
  EXPECT_EQ(cases, 4 * (2 + 2 + 2 + 6));
}

// A panic (All Notes Off) or a transport stop while chords sharing notes are held ends them
// all; the releases that follow find nothing left and send no stray ends, and nothing hangs.
TEST(SharedNotes, PanicAndTransportStopInTheMiddle) {
  struct TCase {
    const char* What;
    bool Panic;
  } cases[] = {{"panic", true}, {"transport stop", false}};
  for (const TCase& c : cases) {
    for (const int32_t block : {1, 64, 4096}) {
      TCoreFixture f;
      SetUpChords(f, true, true);
      std::vector<TInput> input = {{100, kOn, 60, 100}, {5000, kOn, 64, 90}, {9000, kOn, 67, 80}};
      std::vector<TTransportFrom> transport = {{0, true, 0}};
      if (c.Panic)
        input.push_back({20000, 0xB0, 123, 0});
      else
        transport.push_back({20480, false, 0}); // a boundary at every block size played
      input.push_back({30000, kOff, 64, 0});
      input.push_back({31000, kOff, 60, 0});
      input.push_back({32000, kOff, 67, 0});
      const std::vector<TTimed> out = Play(f, input, transport, 80000, block);
      TReceiver receiver;
      for (const TTimed& t : out) {
        receiver.Hear(t);
        if (t.Time >= 24576) {
          EXPECT_TRUE((t.Event.Status & 0xF0) != 0x90 || t.Event.Data2 == 0)
              << c.What << ": nothing starts after the " << c.What;
        }
      }
      EXPECT_EQ(receiver.Faults, "") << c.What << ", block " << block;
      EXPECT_EQ(receiver.Hanging(), "") << c.What << ", block " << block;
    }
  }
}

// A pass-through note and a chord note on the same output note hold it together.
TEST(SharedNotes, APassThroughNoteHoldsAChordNote) {
  TCoreFixture f;
  f.SetChord(0, 0, {{0, 0}, {4, 0}, {7, 0}}); // trigger 60: 60, 64, 67
  {
    auto edit = f.Core.EditSetup();
    edit.Setup().OctaveRangeFrom = 5;        // 48..59 pass through
    edit.Setup().TransposeOctaveBelow = 1;   // an octave up
    edit.Setup().FollowTriggerNotes = false; // as they are
  }
  // 52 passes through as 64 while the C chord holds 64 too.
  const std::vector<TTimed> out =
      Play(f, {{100, kOn, 60, 100}, {1000, kOn, 52, 90}, {2000, kOff, 60, 0}, {3000, kOff, 52, 0}},
           {}, 8192, 256);
  std::vector<std::pair<int64_t, int>> ends64;
  for (const TTimed& t : out)
    if (t.Event.Data1 == 64 && (t.Event.Status & 0xF0) == 0x80)
      ends64.push_back({t.Time, t.Event.Data2});
  // Struck again by the pass-through note at 1000, ended only by its release at 3000.
  EXPECT_EQ(ends64, (std::vector<std::pair<int64_t, int>>{{1000, 100}, {3000, 0}}));
}

// More presses of one pass-through key than the held-note memory keeps: a suspend still ends
// the note they hold, and the receiver is left with nothing sounding.
TEST(SharedNotes, ASuspendEndsNotesHeldBeyondWhatIsRemembered) {
  TCoreFixture f;
  {
    auto edit = f.Core.EditSetup();
    edit.Setup().OctaveRangeFrom = 4; // note 24 passes through
    edit.Setup().FollowTriggerNotes = false;
  }
  std::vector<TInput> input;
  for (int press = 0; press < THeldNotes::kMaxPresses + 2; ++press)
    input.push_back({100 + press, kOn, 24, 100});
  TReceiver receiver;
  for (const TTimed& t : Play(f, input, {}, 1024, 256))
    receiver.Hear(t);
  ASSERT_EQ(receiver.Hanging(), "24 ");
  f.Core.Suspend();
  for (const TTimed& t : Play(f, {}, {}, 256, 256))
    receiver.Hear(t);
  EXPECT_EQ(receiver.Faults, "");
  EXPECT_EQ(receiver.Hanging(), "");
}

} // namespace
