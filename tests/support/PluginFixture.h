#pragma once
// An in-process plugin driven through its VST entry point by our test host, with direct access
// to the module and its core so a test can shape the setup the way the editor would.
#include "Units/QvlEnvironment.h"
#include "Units/QvlFiles.h"
#include "host/TestHost.h"
#include "plugin/Plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace krelto::test {

using testhost::TOutputEvent;

// Modules read settings and an init preset from the data folder: tests keep them away from the
// real home folder unless a test points KRELTO_DATA_ROOT elsewhere itself.
inline void UseTestDataRoot() {
  if (!EnvironmentText("KRELTO_DATA_ROOT")) {
    const auto root = std::filesystem::temp_directory_path() / "krelto-test-data";
    SetEnvironmentText("KRELTO_DATA_ROOT", PathToUtf8(root));
  }
}

class TPluginFixture {
 public:
  TPluginFixture() : Host((UseTestDataRoot(), &CreatePluginEffect)) {
    Module = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(Host.Effect()));
    Core = &Module->Core();
  }

  // Timing and velocity go through the parameters, like the editor does.
  void SetPlain(const std::string& name, float value) { Core->SetParameterByName(name, value); }
  void SetPositionValue(int position, TParameterKind kind, float value) {
    SetPlain(ParameterName(position, kind), value);
  }
  // Trigger `pitchClass` gets root `root` and the given (note, position) pairs.
  void SetChord(int pitchClass, int root, std::initializer_list<std::pair<int, int>> notes) {
    auto edit = Core->EditSetup();
    TTriggerItem& t = edit.Setup().Triggers[pitchClass];
    t.RootNote = root;
    t.ChordNotes.Clear();
    for (auto [note, position] : notes)
      t.ChordNotes.Append(note, position);
  }
  template <class F> void Edit(F&& change) {
    auto edit = Core->EditSetup();
    change(edit.Setup());
  }

  // The texts of the failures reported to the user since the last call.
  std::vector<std::string> TakeReports() {
    std::vector<std::string> texts;
    for (const TQvlMessage& m : Core->Messages->TakePendingMessages())
      texts.push_back(m.Caption + ": " + m.Text);
    return texts;
  }

  testhost::TTestPlugin Host;
  TVSTPlugin* Module = nullptr;
  TKreltoCore* Core = nullptr; // the module's core
};

inline bool IsNoteOn(const TOutputEvent& e) {
  return MidiKind(e.Status) == kMidiNoteOn && e.Data2 > 0;
}
inline bool IsNoteOff(const TOutputEvent& e) {
  return MidiKind(e.Status) == kMidiNoteOff || (MidiKind(e.Status) == kMidiNoteOn && e.Data2 == 0);
}

} // namespace krelto::test
