#pragma once
// The bundled demo: a four-bar phrase that walks the white keys, and the preset it is played
// through (the triads of C major on the white keys, strummed upwards, velocities humanised).
// The preset is the committed file Demo.quorvel4p beside this header, built in; the constants
// below say what it holds.
//
// Thread rules: any thread.
#include "midifile/MidiFile.h"

#include <cstdint>
#include <vector>

namespace krelto::demo {

inline constexpr const char* kDemoPresetName = "Demo"; // the name the preset carries
inline constexpr const char* kDemoPresetFileName = "Demo.quorvel4p";
inline constexpr int32_t kStrumStepMs = 20;
inline constexpr int32_t kVelocityScale = -6;  // percent; the random part spreads it around 0
inline constexpr int32_t kVelocityRandom = 12; // percent
inline constexpr int32_t kPhraseTempo = 100;   // bpm; the last bar slows down
inline constexpr int32_t kClosingTempo = 88;

// Semitones above the trigger octave's C of the triad that each white key plays.
struct TDemoTriad {
  int32_t PitchClass;
  const char* ChordID;
  int32_t Notes[3];
};
inline constexpr TDemoTriad kDemoTriads[] = {
    {0, "C", {0, 4, 7}},   {2, "Dm", {2, 5, 9}},   {4, "Em", {4, 7, 11}},     {5, "F", {5, 9, 12}},
    {7, "G", {7, 11, 14}}, {9, "Am", {9, 12, 16}}, {11, "Bdim", {11, 14, 17}}};

// A format 1 file: a conductor track (tempo, 4/4) and one track of notes on channel 1.
smf::TMidiFile DemoPhrase();

// The demo preset file's bytes: a program chunk, as the plugin saves its state.
std::vector<uint8_t> DemoPresetBytes();

} // namespace krelto::demo
