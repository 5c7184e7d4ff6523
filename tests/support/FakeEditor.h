#pragma once
// An editor window with no window: at each idle it takes what its side of the editor link
// received and records it, as the real editor would show it.
#include "link/EditorFormClass.h"
#include "link/EditorLinkClient.h"
#include "model/QvlMidi.h"
#include "model/QvlMidiNoteList.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace krelto::test {

class TFakeEditor : public IEditorWindow {
 public:
  int Width() const override { return kEditorWidth; }
  int Height() const override { return kEditorHeight; }
  void Idle() override {
    ++Idles;
    if (!Link)
      return;
    const TLinkChanges changes = Link->TakeChanges();
    ControlUpdates += changes.Parameters.any() || changes.Setup ? 1 : 0;
    HeadingUpdates += changes.PresetName ? 1 : 0;
    for (const auto& [note, lit] : Link->TakeKeys()) {
      if (lit)
        PressedKeys.insert(NoteInOctave(note));
      else
        PressedKeys.erase(NoteInOctave(note));
    }
    LitKeys = PressedKeys;
    if (const int32_t octave = Link->TakeLearnedOctave(); octave >= 0)
      LearnedOctaves.push_back(octave);
    if (std::optional<std::string> info = Link->TakeInfo())
      Info.push_back(info->empty() ? Link->SoundingNotes().DescribeNotes() : *info);
  }

  // The form class that hands this window out (once: the module owns it from then on).
  static TEditorFormClass FormClass(TFakeEditor* editor) {
    return [editor](TEditorLinkClient& link, void*) {
      editor->Link = &link;
      return std::unique_ptr<IEditorWindow>(editor);
    };
  }

  TEditorLinkClient* Link = nullptr;
  std::set<int> PressedKeys;
  std::set<int> LitKeys;
  std::vector<std::string> Info;
  std::vector<int> LearnedOctaves;
  int Idles = 0;
  int ControlUpdates = 0;
  int HeadingUpdates = 0;
};

} // namespace krelto::test
