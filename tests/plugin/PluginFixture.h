#pragma once
// An in-process plugin driven through its VST entry point by our test host, with direct access
// to the module so a test can shape the setup the way the editor would.
#include "host/TestHost.h"
#include "plugin/Plugin.h"

#include <gtest/gtest.h>

namespace krelto::testing {

using testhost::TOutputEvent;

class TPluginFixture {
public:
  TPluginFixture() : Host(&CreatePluginEffect) {
    Module = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(Host.Effect()));
  }

  // Timing and velocity go through the parameters, like the editor does.
  void SetPlain(const std::string& name, float value) { Module->SetParameterByName(name, value); }
  void SetPositionValue(int position, const char* kind, float value) {
    SetPlain("Note" + std::to_string(position + 1) + " " + kind, value);
  }
  // Trigger `pitchClass` gets root `root` and the given (note, position) pairs.
  void SetChord(int pitchClass, int root, std::initializer_list<std::pair<int, int>> notes) {
    auto edit = Module->EditSetup();
    TTriggerItem& t = Module->Setup->Triggers[pitchClass];
    t.RootNote = root;
    t.ChordNotes.Clear();
    for (auto [note, position] : notes)
      t.ChordNotes.Append(note, position);
  }
  template <class F> void Edit(F&& change) {
    auto edit = Module->EditSetup();
    change(*Module->Setup);
  }

  testhost::TTestPlugin Host;
  TVSTPlugin* Module = nullptr;
};

inline bool IsNoteOn(const TOutputEvent& e) { return (e.Status & 0xF0) == 0x90 && e.Data2 > 0; }
inline bool IsNoteOff(const TOutputEvent& e) {
  return (e.Status & 0xF0) == 0x80 || ((e.Status & 0xF0) == 0x90 && e.Data2 == 0);
}

} // namespace krelto::testing
