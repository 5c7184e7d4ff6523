/*
 * Maps between the host's view of the parameters and Krelto's. Table parameters keep their index
 * as ID and convert between normalised and plain values through ParameterKindInfo. MIDI parameters
 * encode a channel and a controller in their ID and become MIDI events. FillParameterInfo lists
 * the parameters by position, table first and MIDI after, while ParameterText and
 * NormalizedFromText handle the host's displayed and typed-in values. Normalised values that are
 * NaN or outside 0..1 are clamped to the ends of the range.
 */
#include "formats/vst3/Vst3Parameters.h"

#include "Units/QvlMidiStatus.h"
#include "formats/vst3/abi/Vst3Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace krelto::vst3 {

namespace {
constexpr int32_t kMaxMidiData = 127;

// Clamps to 0..1 and rounds to the nearest step. For example, 0.5 with top 127 gives lround(63.5)
// = 64, and with 0x3FFF it gives 8192, the bend centre.
int32_t ScaleToRange(double normalized, int32_t top) noexcept {
  if (!(normalized >= 0)) // NaN too
    return 0;
  return static_cast<int32_t>(std::lround(std::min(normalized, 1.0) * top));
}

std::string MidiParameterTitle(TMidiParameter p) {
  // Channels are shown counting from 1, so channel 0 reads "(channel 1)".
  const std::string channel = " (channel " + std::to_string(p.Channel + 1) + ")";
  if (p.Controller == kAfterTouch)
    return "Channel Pressure" + channel;
  if (p.Controller == kPitchBend)
    return "Pitch Bend" + channel;
  return "Controller " + std::to_string(p.Controller) + channel;
}
} // namespace

std::optional<TMidiParameter> MidiParameterOf(ParamID id) noexcept {
  if (id < kMidiParameterIdBase)
    return std::nullopt;
  const ParamID offset = id - kMidiParameterIdBase;
  // Each channel has 256 ID slots, of which only the first kMidiParametersPerChannel are used.
  // Base + 2 x 256 + 7 gives channel 2, controller 7; a controller past the used slots gives
  // nullopt.
  const auto channel = static_cast<int32>(offset / 256);
  const auto controller = static_cast<int32>(offset % 256);
  if (channel >= kMidiChannels || controller >= kMidiParametersPerChannel)
    return std::nullopt;
  return TMidiParameter{channel, controller};
}

int32_t TableIndexOf(ParamID id) noexcept {
  return id < static_cast<ParamID>(kParameterCount) ? static_cast<int32_t>(id) : -1;
}

ParamID ParameterIdAt(int32 position) noexcept {
  if (position < kParameterCount)
    return static_cast<ParamID>(position);
  // Past the table, positions run through the MIDI parameters channel by channel.
  const int32 midi = position - kParameterCount;
  return MidiParameterId(midi / kMidiParametersPerChannel, midi % kMidiParametersPerChannel);
}

// Single precision throughout, as the VST 2.x build converts, so both builds land on the same
// plain value for the same host position.
float NormalizedToPlain(int32_t index, double normalized) noexcept {
  const TParameterKindInfo& kind = ParameterKindInfo(index);
  float n = static_cast<float>(normalized);
  if (!(n >= 0))
    n = 0; // NaN from a careless host counts as the minimum
  n = std::min(n, 1.0f);
  return kind.Min + n * (kind.Max - kind.Min);
}

double PlainToNormalized(int32_t index, double plain) noexcept {
  const TParameterKindInfo& kind = ParameterKindInfo(index);
  // Plain values outside Min..Max land on 0 or 1.
  return std::clamp((static_cast<float>(plain) - kind.Min) / (kind.Max - kind.Min), 0.0f, 1.0f);
}

TCoreMidiEvent MidiParameterMessage(TMidiParameter p, double normalized, int32_t delta) noexcept {
  const auto channel = static_cast<uint8_t>(p.Channel);
  if (p.Controller == kPitchBend) {
    const int32_t bend = ScaleToRange(normalized, kMaxPitchBend);
    return {delta, static_cast<uint8_t>(kMidiPitchBend | channel),
            static_cast<uint8_t>(bend & 0x7F), static_cast<uint8_t>(bend >> 7)};
  }
  const auto value = static_cast<uint8_t>(ScaleToRange(normalized, kMaxMidiData));
  if (p.Controller == kAfterTouch)
    return {delta, static_cast<uint8_t>(kMidiChannelPressure | channel), value, 0};
  return {delta, static_cast<uint8_t>(kMidiControlChange | channel),
          static_cast<uint8_t>(p.Controller), value};
}

tresult FillParameterInfo(int32 position, ParameterInfo& info) {
  if (position < 0 || position >= kVst3ParameterCount)
    return kInvalidArgument;
  info = {};
  info.id = ParameterIdAt(position);
  info.unitId = kRootUnitId;
  info.stepCount = 0;
  // Table parameters are automatable and take their default from the kind's plain default. MIDI
  // parameters get no short title.
  if (const int32_t index = TableIndexOf(info.id); index >= 0) {
    CopyText(ParameterName(index), info.title);
    CopyText(ParameterShortLabel(index), info.shortTitle);
    info.defaultNormalizedValue = PlainToNormalized(index, ParameterKindInfo(index).DefaultValue);
    info.flags = ParameterInfo::kCanAutomate;
    return kResultOk;
  }
  // A position inside the list and past the table always maps to a channel below 16 and a
  // controller below kMidiParametersPerChannel, so MidiParameterOf has a value here.
  const TMidiParameter midi = *MidiParameterOf(info.id);
  CopyText(MidiParameterTitle(midi), info.title);
  // Pitch bend rests at its centre, 0.5, while controllers and pressure rest at 0.
  info.defaultNormalizedValue = midi.Controller == kPitchBend ? 0.5 : 0;
  info.flags = ParameterInfo::kIsHidden;
  return kResultOk;
}

std::string ParameterText(ParamID id, double normalized) {
  if (const int32_t index = TableIndexOf(id); index >= 0)
    return ParameterDisplayText(index, NormalizedToPlain(index, normalized));
  if (const auto midi = MidiParameterOf(id))
    return std::to_string(
        ScaleToRange(normalized, midi->Controller == kPitchBend ? kMaxPitchBend : kMaxMidiData));
  return {};
}

std::optional<double> NormalizedFromText(ParamID id, std::string_view text) {
  const int32_t index = TableIndexOf(id);
  // Only table parameters accept typed values; MIDI parameters and unknown IDs give nullopt.
  if (index < 0)
    return std::nullopt;
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  bool negative = false;
  constexpr std::string_view kMinusSign = "\xE2\x88\x92";
  if (text.starts_with(kMinusSign)) {
    negative = true;
    text.remove_prefix(kMinusSign.size());
  } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // strtod needs a terminated string, hence the copy. It stops at the first character it cannot
  // read, so a unit after the number is ignored.
  const std::string digits(text);
  char* end = nullptr;
  const double magnitude = std::strtod(digits.c_str(), &end);
  // No digits at all, or an infinite or NaN reading, gives nullopt. Any other number is clamped by
  // PlainToNormalized.
  if (end == digits.c_str() || !std::isfinite(magnitude))
    return std::nullopt;
  return PlainToNormalized(index, negative ? -magnitude : magnitude);
}

} // namespace krelto::vst3
