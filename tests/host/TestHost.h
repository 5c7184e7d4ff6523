#pragma once
// The tools' VST host (apps/host) as the end-to-end tests use it: by default on the plugin
// library of this build, with helpers that spell MIDI messages.
//
// Thread rules: those of host::THostedPlugin.
#include "Units/QvlMidiStatus.h"
#include "host/HostedPlugin.h"
#include "host/PluginLibrary.h"

namespace krelto::testhost {

using host::TAutomation;
using host::TMidiMessage;
using host::TOutputEvent;
using host::TParameterEvent;

class TPluginLibrary : public host::TPluginLibrary {
 public:
  using host::TPluginLibrary::TPluginLibrary;
  // The library this build made, loaded once per process.
  static TPluginLibrary& Default();
};

class TTestPlugin : public host::THostedPlugin {
 public:
  explicit TTestPlugin(host::TPluginLibrary& library = TPluginLibrary::Default(),
                       vst::VstIntPtr hostVersion = vst::kVstVersion)
      : THostedPlugin(library.Entry, hostVersion) {}
  // Any entry point: the library's, or an in-process one for tests that reach into the module.
  explicit TTestPlugin(TEntry entry, vst::VstIntPtr hostVersion = vst::kVstVersion)
      : THostedPlugin(entry, hostVersion) {}
};

inline TMidiMessage NoteOn(int channel, int note, int velocity, int delta = 0) {
  return {static_cast<uint8_t>(kMidiNoteOn | channel), static_cast<uint8_t>(note),
          static_cast<uint8_t>(velocity), delta};
}
inline TMidiMessage NoteOff(int channel, int note, int velocity = 0, int delta = 0) {
  return {static_cast<uint8_t>(kMidiNoteOff | channel), static_cast<uint8_t>(note),
          static_cast<uint8_t>(velocity), delta};
}
inline TMidiMessage CC(int channel, int number, int value, int delta = 0) {
  return {static_cast<uint8_t>(kMidiControlChange | channel), static_cast<uint8_t>(number),
          static_cast<uint8_t>(value), delta};
}

} // namespace krelto::testhost
