#pragma once
// How our VST3 host plays the reference performance (support/ReferencePerformance.h): the
// timeline cut into blocks of any size, each block cut again where the transport changes (as
// hosts cut at a loop's end), with the ProcessContext of its start. MIDI goes in as a host sends
// it: notes as note events, controllers, channel pressure and pitch bend as points of the
// parameters the plugin's IMidiMapping names. What comes out is read back into MIDI bytes.
#include "support/ReferencePerformance.h"
#include "vst3/Vst3TestHost.h"

#include <cmath>
#include <map>

namespace krelto::vst3test {

inline const std::filesystem::path& KreltoBundle() {
  static const std::filesystem::path bundle = KRELTO_VST3_BUNDLE;
  return bundle;
}

// The host's side of the conversion, written apart from the plugin's.
class TMidiToVst3 {
 public:
  explicit TMidiToVst3(TVst3Instance& instance) : FInstance(instance) {}

  void Send(const testhost::TMidiMessage& m, int32 offset) {
    const int16 channel = m.Status & 0x0F;
    Event e{};
    e.sampleOffset = offset;
    switch (m.Status & 0xF0) {
    case 0x90:
      if (m.Data2 > 0) {
        e.type = Event::kNoteOnEvent;
        e.noteOn = {channel, m.Data1, 0, m.Data2 / 127.0f, 0, -1};
        FInstance.InputEvents.Events.push_back(e);
        return;
      }
      [[fallthrough]];
    case 0x80:
      e.type = Event::kNoteOffEvent;
      e.noteOff = {channel, m.Data1, m.Data2 / 127.0f, -1, 0};
      FInstance.InputEvents.Events.push_back(e);
      return;
    case 0xB0:
      Control(channel, m.Data1, m.Data2 / 127.0, offset);
      return;
    case 0xD0:
      Control(channel, kAfterTouch, m.Data1 / 127.0, offset);
      return;
    case 0xE0:
      Control(channel, kPitchBend, (m.Data1 | (m.Data2 << 7)) / 16383.0, offset);
      return;
    default:
      ADD_FAILURE() << "the performance holds a message the host does not send";
    }
  }

 private:
  void Control(int16 channel, int16 controller, double value, int32 offset) {
    const auto key = std::make_pair(channel, controller);
    auto it = FMapping.find(key);
    if (it == FMapping.end())
      it = FMapping.emplace(key, FInstance.MidiParameter(channel, controller)).first;
    if (it->second)
      FInstance.InputChanges.Add(*it->second, offset, value);
  }

  TVst3Instance& FInstance;
  std::map<std::pair<int16, int16>, std::optional<ParamID>> FMapping;
};

inline uint8_t MidiByte(float unit) {
  return static_cast<uint8_t>(std::lround(unit * 127));
}

// The output events of the last calls as MIDI at `time` + their offsets; they are taken.
inline void TakeOutput(TVst3Instance& instance, int64_t time,
                       std::vector<test::TTimedOutput>& out) {
  for (const Event& e : instance.OutputEvents.Events) {
    const int64_t at = time + e.sampleOffset;
    switch (e.type) {
    case Event::kNoteOnEvent:
      out.push_back({at, static_cast<uint8_t>(0x90 | e.noteOn.channel),
                     static_cast<uint8_t>(e.noteOn.pitch), MidiByte(e.noteOn.velocity)});
      break;
    case Event::kNoteOffEvent:
      out.push_back({at, static_cast<uint8_t>(0x80 | e.noteOff.channel),
                     static_cast<uint8_t>(e.noteOff.pitch), MidiByte(e.noteOff.velocity)});
      break;
    case Event::kPolyPressureEvent:
      out.push_back({at, static_cast<uint8_t>(0xA0 | e.polyPressure.channel),
                     static_cast<uint8_t>(e.polyPressure.pitch),
                     MidiByte(e.polyPressure.pressure)});
      break;
    case Event::kLegacyMIDICCOutEvent: {
      const LegacyMIDICCOutEvent& cc = e.midiCCOut;
      const auto channel = static_cast<uint8_t>(cc.channel);
      const auto value = static_cast<uint8_t>(cc.value);
      const auto value2 = static_cast<uint8_t>(cc.value2);
      if (cc.controlNumber < 128)
        out.push_back({at, static_cast<uint8_t>(0xB0 | channel), cc.controlNumber, value});
      else if (cc.controlNumber == kAfterTouch)
        out.push_back({at, static_cast<uint8_t>(0xD0 | channel), value, 0});
      else if (cc.controlNumber == kPitchBend)
        out.push_back({at, static_cast<uint8_t>(0xE0 | channel), value, value2});
      else
        ADD_FAILURE() << "unexpected controller output " << int(cc.controlNumber);
      break;
    }
    default:
      ADD_FAILURE() << "unexpected output event type " << e.type;
    }
  }
  instance.OutputEvents.Events.clear();
}

// Plays `performance` in blocks of `block` samples. The transport starts playing at 0, as
// test::Render does for VST 2.x, unless `withTransport` is false: then no ProcessContext is
// given at all.
inline std::vector<test::TTimedOutput> RenderVst3(TVst3Instance& instance,
                                                  const test::TPerformance& performance,
                                                  int32_t block, bool withTransport = true) {
  std::vector<test::TTransportChange> changes;
  if (withTransport) {
    changes.push_back({0, true, 0});
    changes.insert(changes.end(), performance.Transport.begin(), performance.Transport.end());
  }
  instance.WithContext = withTransport;
  TMidiToVst3 midi(instance);
  std::vector<test::TTimedOutput> out;
  size_t nextChange = 0;
  size_t nextMidi = 0;
  bool playing = false;
  double position = 0;
  for (int64_t start = 0; start < performance.Length; start += block) {
    const int64_t end = start + block;
    for (int64_t pieceStart = start; pieceStart < end;) {
      while (nextChange < changes.size() && changes[nextChange].Time <= pieceStart) {
        playing = changes[nextChange].Playing;
        position = changes[nextChange].SongPosition;
        ++nextChange;
      }
      const int64_t pieceEnd =
          nextChange < changes.size() ? std::min(end, changes[nextChange].Time) : end;
      for (; nextMidi < performance.Midi.size() && performance.Midi[nextMidi].Time < pieceEnd;
           ++nextMidi)
        midi.Send(performance.Midi[nextMidi].Message,
                  static_cast<int32>(performance.Midi[nextMidi].Time - pieceStart));
      instance.Context.state = playing ? uint32{ProcessContext::kPlaying} : uint32{0};
      instance.Context.projectTimeSamples = static_cast<TSamples>(position);
      EXPECT_EQ(instance.Process(static_cast<int32>(pieceEnd - pieceStart)), kResultOk);
      TakeOutput(instance, pieceStart, out);
      if (playing)
        position += static_cast<double>(pieceEnd - pieceStart);
      pieceStart = pieceEnd;
    }
  }
  return out;
}

// The reference performance with a pitch bend, channel pressure and a controller no one mapped
// among its notes: what VST3 carries outside its note events.
inline test::TPerformance PerformanceBeyondNotes() {
  using test::Ms;
  test::TPerformance p = test::Performance();
  const testhost::TMidiMessage bend{0xE0, 0x15, 0x52, 0};
  const testhost::TMidiMessage bendBack{0xE0, 0x00, 0x40, 0};
  const testhost::TMidiMessage pressure{0xD1, 77, 0, 0};
  const testhost::TMidiMessage volume = testhost::CC(2, 7, 100);
  for (const test::TTimedMidi& m : {test::TTimedMidi{Ms(120), bend},
                                    {Ms(350), pressure},
                                    {Ms(420), bendBack},
                                    {Ms(1100), volume}})
    p.Midi.push_back(m);
  std::stable_sort(
      p.Midi.begin(), p.Midi.end(),
      [](const test::TTimedMidi& a, const test::TTimedMidi& b) { return a.Time < b.Time; });
  return p;
}

} // namespace krelto::vst3test
