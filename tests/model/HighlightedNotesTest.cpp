/*
 * Checks THighlightedNotes, which tracks trigger keys by pitch class. PressKey and ReleaseKey only
 * change entry states. Each UpdateKeys pass, captured here by Idle, reports which keys to light or
 * unlight and then drops released entries. The tests therefore press and release first and call
 * Idle afterwards, in the order the editor would.
 */
#include "model/HighlightedNotes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace krelto {
namespace {

using Lighting = std::vector<std::pair<int32_t, bool>>;

class TriggerKeys : public ::testing::Test {
 protected:
  // One editor idle: what the keyboard was told to light (true) or unlight (false).
  Lighting Idle() {
    Lighting calls;
    // Each callback call is recorded in call order, so a comparison checks both the keys and their
    // light or unlight flags.
    Keys.UpdateKeys([&calls](int32_t key, bool lit) { calls.emplace_back(key, lit); });
    return calls;
  }
  THighlightedNotes Keys;
};

TEST_F(TriggerKeys, AddNoteAndLookups) {
  THighlightedNote& added = Keys.AddNote(61);
  EXPECT_EQ(added.State, hsPressed);
  added.State = hsShown;
  EXPECT_EQ(Keys.AddNote(61).State, hsShown); // the present entry, unchanged
  EXPECT_EQ(Keys.Count(), 1);
  EXPECT_EQ(Keys.IndexOfNote(61), 0);
  EXPECT_EQ(Keys.IndexOfNote(1), -1);
  // 61 % 12 = 1, so the entry is found by pitch class 1 but not by note 1: IndexOfNote matches
  // only the stored note.
  EXPECT_EQ(Keys.IndexOfPitchClass(1), 0);
  EXPECT_EQ(Keys.IndexOfPitchClass(0), -1);
}

TEST_F(TriggerKeys, TwoOctavesOfOneKeyLightItOnce) {
  Keys.PressKey(48);
  Keys.PressKey(60);
  EXPECT_EQ(Keys.Count(), 1);
  // 48 and 60 share pitch class 0, so they make one entry, and the keyboard is told key 0, not a
  // MIDI note.
  EXPECT_EQ(Idle(), (Lighting{{0, true}}));
  EXPECT_EQ(Idle(), Lighting{}); // nothing new
  Keys.ReleaseKey(60);           // either octave releases the key
  EXPECT_EQ(Keys[0].State, hsReleased);
  EXPECT_EQ(Idle(), (Lighting{{0, false}}));
  EXPECT_EQ(Keys.Count(), 0);
}

TEST_F(TriggerKeys, AKeyPressedAndReleasedBetweenIdlesIsNeverLit) {
  Keys.PressKey(64);
  Keys.ReleaseKey(64);
  // The entry goes from pressed to released without being shown, yet the idle still unlights key 4
  // (64 % 12) and then removes the entry.
  EXPECT_EQ(Idle(), (Lighting{{4, false}}));
  EXPECT_EQ(Keys.Count(), 0);
}

TEST_F(TriggerKeys, AKeyPressedAgainBeforeTheIdleStaysLit) {
  Keys.PressKey(64);
  EXPECT_EQ(Idle(), (Lighting{{4, true}}));
  Keys.ReleaseKey(64);
  Keys.PressKey(64);
  // The second press revives the released entry, so it is lit again and kept as shown instead of
  // being dropped.
  EXPECT_EQ(Idle(), (Lighting{{4, true}}));
  EXPECT_EQ(Keys.Count(), 1);
  EXPECT_EQ(Keys[0].State, hsShown);
}

TEST_F(TriggerKeys, ReleasingAnUnpressedKeyChangesNothing) {
  Keys.PressKey(62);
  Keys.ReleaseKey(65);
  EXPECT_EQ(Idle(), (Lighting{{2, true}}));
}

} // namespace
} // namespace krelto
