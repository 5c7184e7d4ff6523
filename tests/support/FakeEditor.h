#pragma once
// An editor window with no window: records what the module tells its editor.
#include "core/EditorLink.h"
#include "core/EditorWindow.h"
#include "model/QvlMidi.h"
#include "model/QvlMidiNoteList.h"

#include <set>
#include <string>
#include <vector>

namespace krelto::test {

class TFakeEditor : public IEditorWindow, public IEditorLink {
 public:
  TFakeEditor() { Notes.AllowDuplicates = true; }
  int Width() const override { return kEditorWidth; }
  int Height() const override { return kEditorHeight; }
  void Idle() override { ++Idles; }

  TMidiNoteList& SoundingNotes() override { return Notes; }
  bool PressTriggerKey(int32_t note) override {
    return PressedKeys.insert(NoteInOctave(note)).second;
  }
  bool ReleaseTriggerKey(int32_t note) override { return PressedKeys.erase(NoteInOctave(note)); }
  void ShowInfo(const std::string& text) override {
    Info.push_back(text.empty() ? Notes.DescribeNotes() : text);
  }
  void SetLearnedOctave(int32_t octave) override { LearnedOctaves.push_back(octave); }
  void UpdateHighlightedKeys() override { LitKeys = PressedKeys; }
  void UpdateControls() override { ++ControlUpdates; }
  void UpdateHeading() override { ++HeadingUpdates; }

  TMidiNoteList Notes;
  std::set<int> PressedKeys;
  std::set<int> LitKeys;
  std::vector<std::string> Info;
  std::vector<int> LearnedOctaves;
  int Idles = 0;
  int ControlUpdates = 0;
  int HeadingUpdates = 0;
};

} // namespace krelto::test
