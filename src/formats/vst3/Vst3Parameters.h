#pragma once
// The parameters a VST3 host sees. The thirty of the table (model/PluginParameters.h) keep their
// table index as ID, so projects and automation stay bound to them; their normalised values map
// to the same ranges, in the same single-precision steps, as the VST 2.x build, and their texts
// are the same. After them come the hidden, non-automatable parameters that IMidiMapping names:
// for each of the 16 channels of the event input, the 128 controllers, channel pressure and
// pitch bend. A host turns those MIDI messages into changes of these parameters, and the
// processor turns them back into MIDI for the core, which maps, learns and passes them through.
//
// Thread rules: constants and pure functions, any thread; the text functions allocate.
#include "core/CoreHost.h"
#include "model/PluginParameters.h"
#include "formats/vst3/abi/Vst3EditController.h"

#include <optional>
#include <string>
#include <string_view>

namespace krelto::vst3 {

inline constexpr int32 kMidiChannels = 16;
inline constexpr int32 kMidiParametersPerChannel = kCountCtrlNumber; // controllers, pressure, bend
inline constexpr int32 kMidiParameterCount = kMidiChannels * kMidiParametersPerChannel;
inline constexpr int32 kVst3ParameterCount = kParameterCount + kMidiParameterCount;
// MIDI parameter IDs: this base + 256 x channel + controller number, readable in a host's list
// and far from the table's.
inline constexpr ParamID kMidiParameterIdBase = 0x10000;
inline constexpr int32 kMaxPitchBend = 0x3FFF;

// One controller (0..127, kAfterTouch or kPitchBend) of one channel (0..15).
struct TMidiParameter {
  int32 Channel;
  int32 Controller;
};

constexpr ParamID MidiParameterId(int32 channel, int32 controller) noexcept {
  return kMidiParameterIdBase + static_cast<ParamID>(channel * 256 + controller);
}
std::optional<TMidiParameter> MidiParameterOf(ParamID id) noexcept;
// The table index of a table parameter's ID, or -1.
int32_t TableIndexOf(ParamID id) noexcept;
// The ID of the parameter at `position` of the host's list (0 .. kVst3ParameterCount - 1).
ParamID ParameterIdAt(int32 position) noexcept;

float NormalizedToPlain(int32_t index, double normalized) noexcept;
double PlainToNormalized(int32_t index, double plain) noexcept;

// The MIDI message a MIDI parameter's new value stands for.
TCoreMidiEvent MidiParameterMessage(TMidiParameter parameter, double normalized,
                                    int32_t delta) noexcept;

// kResultFalse for a position past the list.
tresult FillParameterInfo(int32 position, ParameterInfo& info);
// Empty for an unknown ID.
std::string ParameterText(ParamID id, double normalized);
// A number, optionally signed (a minus sign U+2212 too), and whatever unit after it.
std::optional<double> NormalizedFromText(ParamID id, std::string_view text);

} // namespace krelto::vst3
