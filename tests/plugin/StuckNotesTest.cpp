// Whatever happens while keys are held, every note the plugin starts is ended.
#include "support/PluginFixture.h"

#include <map>
#include <random>

using namespace krelto;
using namespace krelto::test;
using testhost::NoteOff;
using testhost::TMidiMessage;

namespace {

// Drives one fixture with seeded random blocks, MIDI, parameter changes, setup edits and transport
// jumps, while remembering which input keys and editor notes are still down. ReleaseEverything can
// then end every held note, and Count tallies output note-ons against note-offs per channel and
// note.
class TRandomSession {
 public:
  explicit TRandomSession(uint32_t seed) : FRng(seed) {}

  // Each block may first change state, then processes random MIDI and counts the output. After the
  // last block, ReleaseEverything lets every pending end come due before the final count.
  void Run(int blocks) {
    for (int b = 0; b < blocks; ++b) {
      MaybeChangeState();
      F.Host.Block(BlockSize(), RandomMidi());
      Count(F.Host.TakeOutput());
    }
    ReleaseEverything();
  }

  // Output notes still on per (channel, note), as a receiving synth would see them.
  std::map<std::pair<int, int>, int> Hanging() const {
    // FOn is only decremented while above zero, so it never goes negative; an empty result means
    // every counted note-on met a note-off.
    std::map<std::pair<int, int>, int> r;
    for (auto& [key, n] : FOn)
      if (n != 0)
        r[key] = n;
    return r;
  }
  int NotesSent() const { return FNotesSent; }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRng); }
  bool Chance(int percent) { return Pick(0, 99) < percent; }
  // Most blocks are 256 frames. One in five is 1 to 64 frames, so block boundaries land at varied
  // points of the delays.
  int BlockSize() { return Chance(20) ? Pick(1, 64) : 256; }

  std::vector<TMidiMessage> RandomMidi() {
    std::vector<TMidiMessage> midi;
    // Half the blocks carry no input; the others carry 0 to 6 messages.
    const int n = Chance(50) ? Pick(0, 6) : 0;
    for (int i = 0; i < n; ++i) {
      // The status byte ranges over 0x80..0xFF, so system messages appear too. Data bytes may
      // exceed 0x7F, which is why the key and velocity below are masked.
      TMidiMessage m{static_cast<uint8_t>(Pick(0x80, 0xFF)), static_cast<uint8_t>(Pick(0, 255)),
                     static_cast<uint8_t>(Pick(0, 255)), Pick(0, 255)};
      // Keep the keyboard tidy enough to know which keys are down at the end.
      const int kind = m.Status & 0xF0;
      // Packs channel and 7-bit note into one key: channel 2, note 60 gives 2*128+60 = 316.
      // ReleaseEverything unpacks it with /128 and %128.
      const int key = (m.Status & 15) * 128 + (m.Data1 & 0x7F);
      // A masked velocity of zero counts as a release: Data2 = 0x80 masks to 0. A release lowers
      // the count only if the key is held, so stray note-offs are ignored.
      if (kind == 0x90 && (m.Data2 & 0x7F) > 0)
        ++FHeld[key];
      else if ((kind == 0x80 || kind == 0x90) && FHeld[key] > 0)
        --FHeld[key];
      midi.push_back(m);
    }
    // Preview presses are not recorded, because ReleaseEverything releases -1 and every note
    // 0..127 anyway. Chord-keyboard notes are counted so each gets its own PlayNoteOff.
    if (Chance(5)) {
      F.Core->PreviewTriggerOn(Pick(0, 127));
      const int note = Pick(0, 127);
      F.Core->PlayNoteOn(note, Pick(1, 127));
      ++FPlayed[note]; // the editor's chord keyboard releases every key it pressed
    }
    return midi;
  }

  // Per block: 8% sets one of parameters 0..29, 6% rewrites the setup, 2% toggles play, 2% loops
  // back (std::max keeps SamplePos at or above zero) and 1% jumps forward.
  void MaybeChangeState() {
    if (Chance(8))
      F.Host.SetParameter(Pick(0, 29), std::uniform_real_distribution<float>(0, 1)(FRng));
    if (Chance(6)) {
      // Changes octave range, transposes and note-setup flags while notes may be held. Each
      // trigger gets a new root or none, and 0 to 7 chord notes at positions 0..4.
      F.Edit([&](TKreltoSetup& s) {
        s.OctaveRangeFrom = Pick(0, 10);
        s.OctaveRangeTo = Pick(0, 10);
        s.TransposeOctave = Pick(-5, 5);
        s.TransposeOctaveAbove = Pick(-5, 5);
        s.TransposeOctaveBelow = Pick(-5, 5);
        s.FollowTriggerNotes = Chance(50);
        s.NoteSetup.RelativeTiming = Chance(30);
        s.NoteSetup.RandomNoteAssignment = Chance(30);
        s.NoteSetup.SameRandomVelocity = Chance(30);
        for (TTriggerItem& t : s.Triggers) {
          t.RootNote = Chance(20) ? kUnassignedRoot : Pick(0, 11);
          t.ChordNotes.Clear();
          const int notes = Pick(0, 7);
          for (int i = 0; i < notes; ++i)
            t.ChordNotes.AddNote(Pick(-24, 35), false).SetNotePosition(Pick(0, 4));
        }
      });
    }
    if (Chance(2))
      F.Host.Playing = !F.Host.Playing;
    if (Chance(2))
      F.Host.SamplePos = std::max(0.0, F.Host.SamplePos - Pick(0, 200000)); // loop back
    if (Chance(1))
      F.Host.SamplePos += Pick(0, 200000); // jump forward
  }

  // Playing is forced on so the queued releases are processed in one 256-frame block. Then
  // 44100*30/256 = 5167 empty blocks let every delayed end come due before output is counted.
  void ReleaseEverything() {
    std::vector<TMidiMessage> offs;
    for (auto& [key, n] : FHeld)
      for (; n > 0; --n)
        offs.push_back(NoteOff(key / 128, key % 128));
    F.Core->PreviewTriggerOff(-1);
    for (int note = 0; note < 128; ++note)
      F.Core->PreviewTriggerOff(note);
    for (auto& [note, n] : FPlayed)
      for (; n > 0; --n)
        F.Core->PlayNoteOff(note);
    F.Host.Playing = true;
    F.Host.Block(256, offs);
    // Longest end delay: 1000 ms plus 1000 ms random, with relative timing more; 30 s is ample.
    for (int i = 0; i < 44100 * 30 / 256; ++i)
      F.Host.Block(256);
    Count(F.Host.TakeOutput());
  }

  // Keys use the status's channel bits and Data1. A note-off with no counted note-on is skipped,
  // as a receiving synth would ignore it.
  void Count(const std::vector<TOutputEvent>& out) {
    for (const auto& e : out) {
      const std::pair<int, int> key{e.Status & 15, e.Data1};
      if (IsNoteOn(e)) {
        ++FOn[key];
        ++FNotesSent;
      } else if (IsNoteOff(e) && FOn[key] > 0) {
        --FOn[key];
      }
    }
  }

  std::mt19937 FRng;
  TPluginFixture F;
  // FHeld counts input presses per channel*128+note, FPlayed editor chord-keyboard presses per
  // note, and FOn output notes still on per (channel, note).
  std::map<int, int> FHeld;
  std::map<int, int> FPlayed;
  std::map<std::pair<int, int>, int> FOn;
  int FNotesSent = 0;
};

// Twelve seeds of 3000 blocks each. A seed sending 100 notes or fewer fails as too weak a test,
// and the failure names the first hanging key.
TEST(StuckNotes, RandomSessionsEndEveryNote) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    TRandomSession session(seed);
    session.Run(3000);
    EXPECT_GT(session.NotesSent(), 100) << "seed " << seed << " played too little to mean much";
    const auto hanging = session.Hanging();
    EXPECT_TRUE(hanging.empty()) << "seed " << seed << ": " << hanging.size()
                                 << " notes hang, first channel " << hanging.begin()->first.first
                                 << " note " << hanging.begin()->first.second;
  }
}

} // namespace
