#pragma once
// The thirty automation parameters: six kinds of timing and velocity value for each of the five
// chord-note positions. Index = 6 x position + kind; the display name ("Note1 Start" ..
// "Note5 Velocity Random") is also the key of the parameter values, of presets and of CC
// mappings. Everything that declares, names, stores or looks up a parameter reads this table.
//
// Thread rules: constants and pure functions, any thread; the name functions allocate.
#include "Units/QvlAtomic.h"
#include "model/KreltoSetup.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace krelto {

enum TParameterKind : int32_t {
  pkStart = 0,
  pkStartRandom = 1,
  pkEnd = 2,
  pkEndRandom = 3,
  pkVelocityScale = 4,
  pkVelocityRandom = 5,
};
inline constexpr int32_t kParameterKinds = 6;
inline constexpr int32_t kParameterCount = kNotePositionCount * kParameterKinds;

struct TParameterKindInfo {
  const char* NameSuffix;  // after "Note<n>"
  const char* ShortSuffix; // the short label, after "Note<n>"
  float Min;
  float Max;
  float DefaultValue;
  bool ShowPlus;                     // positive values are shown with their sign
  const char* UnitSuffix;            // after the value in the display text
  TNoteValue TNoteSetupItem::*Field; // where the value is kept
};

inline constexpr std::array<TParameterKindInfo, kParameterKinds> kParameterKindTable = {{
    {" Start", " S", 0, kMaxDelayMs, 0, false, " ms", &TNoteSetupItem::StartDelay},
    {" Start Random", " S", 0, kMaxDelayMs, 0, false, " ms", &TNoteSetupItem::StartRandom},
    {" End", " E", 0, kMaxDelayMs, 0, false, " ms", &TNoteSetupItem::EndDelay},
    {" End Random", " E", 0, kMaxDelayMs, 0, false, " ms", &TNoteSetupItem::EndRandom},
    {" Velocity Scale", " V", -kMaxVelocityScale, kMaxVelocityScale, 0, true, "%",
     &TNoteSetupItem::VelocityScale},
    {" Velocity Random", " V", 0, kMaxVelocityRandom, 0, false, "",
     &TNoteSetupItem::VelocityRandom},
}};

constexpr int32_t ParameterIndex(int32_t position, TParameterKind kind) noexcept {
  return kParameterKinds * position + kind;
}
constexpr int32_t ParameterPosition(int32_t index) noexcept {
  return index / kParameterKinds;
}
constexpr TParameterKind ParameterKindOf(int32_t index) noexcept {
  return static_cast<TParameterKind>(index % kParameterKinds);
}
constexpr const TParameterKindInfo& ParameterKindInfo(int32_t index) noexcept {
  return kParameterKindTable[static_cast<size_t>(ParameterKindOf(index))];
}

// The value of a parameter as a setup keeps it.
inline float ParameterValueOf(const TKreltoSetup& setup, int32_t index) noexcept {
  return (setup.NoteSetup[ParameterPosition(index)].*ParameterKindInfo(index).Field).Value();
}
inline void SetParameterValueOf(TKreltoSetup& setup, int32_t index, float value) noexcept {
  setup.NoteSetup[ParameterPosition(index)].*ParameterKindInfo(index).Field = value;
}

// "Note" + (position + 1) + the kind's suffix. Positions beyond the five give names that no
// parameter carries, as a stream written elsewhere may.
std::string ParameterName(int32_t position, TParameterKind kind);
std::string ParameterName(int32_t index);
std::string ParameterShortLabel(int32_t index);
// The text a host shows for a plain value of the parameter ("250 ms", "+20%"): the nearest
// whole number, signed as its kind says, and the kind's unit. Linux hosts take UTF-8, so a minus
// sign (U+2212) reaches them as it is; Windows hosts of VST 2.x get the system code page
// (vst/VSTHostText.h).
std::string ParameterDisplayText(int32_t index, float plainValue);
// The index of the parameter with that display name, or -1. Never allocates after its first call.
int32_t ParameterIndexOf(std::string_view name) noexcept;

} // namespace krelto
