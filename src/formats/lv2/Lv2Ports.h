#pragma once
// The LV2 plugin's ports. Hosts keep sessions, presets and automation by port symbol and index,
// so the layout is frozen: three atom ports, then the thirty parameters in the order of the
// parameter table (model/PluginParameters.h). The .ttl files are generated from these functions
// at build time, so the description and the binary cannot disagree.
//
// Thread rules: constants and pure functions, any thread; ParameterSymbol allocates.
#include "model/PluginParameters.h"

#include <cstdint>
#include <string>

namespace krelto::lv2 {

enum TPortIndex : uint32_t {
  kPortEventsIn = 0, // MIDI and time:Position in
  kPortMidiOut = 1,
  kPortNotify = 2, // messages to the host
  kFirstParameterPort = 3,
};
inline constexpr uint32_t kPortCount = kFirstParameterPort + kParameterCount;

constexpr uint32_t ParameterPort(int32_t parameterIndex) noexcept {
  return kFirstParameterPort + static_cast<uint32_t>(parameterIndex);
}
// The parameter index of a control port, or -1 for any other port.
constexpr int32_t PortParameter(uint32_t port) noexcept {
  return port >= kFirstParameterPort && port < kPortCount
             ? static_cast<int32_t>(port - kFirstParameterPort)
             : -1;
}

// The parameter's display name in lower case with its words joined by '_' ("Note1 Velocity
// Scale" is "note1_velocity_scale"): the names are frozen as preset keys already.
std::string ParameterSymbol(int32_t parameterIndex);

enum class TPortUnit { None, Milliseconds, Percent };
// From the unit the parameter's display text shows; throws std::logic_error for a unit LV2 is
// not told about yet, so a new one stops the build's generator rather than going unlabelled.
TPortUnit ParameterUnit(int32_t parameterIndex);

} // namespace krelto::lv2
