#pragma once
// The chord setup page driven as a user would: where a key of either keyboard is, what a key
// shows, setting up triggers the way a preset would, and what the plugin sends to the host.
#include "controls/QvlGuiMidiKeys.h"
#include "support/EditorTestUtil.h"
#include "support/PluginFixture.h"
#include "support/RecordingCanvas.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace krelto::test {

// A point on the key that hits it and no other: a black key's middle, or a white key below
// the black keys.
inline TPoint KeyPoint(const TCustomGuiMidiKeys& keys, int key) {
  const TGuiKeyArea& a = keys.Key(key).Area;
  const int y = keys.Key(key).IsBlack() ? (a.Top + a.Bottom) / 2 : a.Bottom - 12;
  return keys.ClientToForm({(a.Left + a.Right) / 2, y});
}

// The texts painted on each key, top to bottom.
inline std::map<int, std::vector<std::string>> KeyTexts(TQvlGuiMidiKeys& keys) {
  TRecordingCanvas canvas(keys.Width(), keys.Height());
  keys.Paint(canvas);
  std::vector<TDrawnText> texts = canvas.Texts;
  std::sort(texts.begin(), texts.end(),
            [](const TDrawnText& a, const TDrawnText& b) { return a.Rect.Top < b.Rect.Top; });
  std::map<int, std::vector<std::string>> byKey;
  for (const TDrawnText& t : texts) {
    const TPoint centre{t.Rect.Left + t.Rect.Width / 2, t.Rect.Top + t.Rect.Height / 2};
    byKey[keys.KeyAtPos(centre)].push_back(t.Text);
  }
  return byKey;
}

class TChordSetupFixture : public TEditorFixture {
 protected:
  TfrmEditor& E() { return Editor(); }
  TQvlGuiMidiKeys& Triggers() { return *Editor().MidiKeysTrigger; }
  TQvlGuiMidiKeys& Chord() { return *Editor().MidiKeysChord; }

  void ClickKey(TQvlGuiMidiKeys& keys, int key, TMouseButton button = TMouseButton::Left,
                TShiftState shift = {}) {
    ClickAt(E(), KeyPoint(keys, key), button, shift);
  }
  void PressKey(TQvlGuiMidiKeys& keys, int key, TShiftState shift = TShiftKey::Ctrl) {
    E().HandleMouseMove(KeyPoint(keys, key), shift);
    E().HandleMouseDown(KeyPoint(keys, key), TMouseButton::Left, shift);
  }

  // Trigger `pitchClass` gets root `root` and the given (offset, position) pairs.
  void SetChord(int pitchClass, int root, std::initializer_list<std::pair<int, int>> notes,
                const std::string& chordID = {}) {
    auto edit = Core->EditSetup();
    TTriggerItem& t = edit.Setup().Triggers[pitchClass];
    t.RootNote = root;
    t.SetChordID(chordID);
    t.ChordNotes.Clear();
    for (auto [note, position] : notes)
      t.ChordNotes.Append(note, position);
  }
  // (offset, position) pairs of a trigger's chord, in stored order.
  std::vector<std::pair<int, int>> ChordOf(int pitchClass) {
    auto edit = Core->EditSetup();
    std::vector<std::pair<int, int>> notes;
    for (const TChordNote& n : edit.Setup().Triggers[pitchClass].ChordNotes)
      notes.emplace_back(n.Note, n.NotePosition());
    return notes;
  }
  int Selected() {
    auto edit = Core->EditSetup();
    return edit.Setup().Triggers.SelectedIndex;
  }
  int RootOf(int pitchClass) {
    auto edit = Core->EditSetup();
    return edit.Setup().Triggers[pitchClass].RootNote;
  }
  std::vector<int> PinnedChordKeys() {
    return {Chord().PinnedKeys().begin(), Chord().PinnedKeys().end()};
  }

  // Plays a few blocks and returns what the plugin sent meanwhile.
  std::vector<TOutputEvent> Play(int blocks = 2) {
    for (int i = 0; i < blocks; ++i)
      Host.Block(kBlockFrames);
    return Host.TakeOutput();
  }
  static constexpr int kBlockFrames = 512;
};

// Notes still sounding at a receiver, per (channel, note), after these events.
inline std::map<std::pair<int, int>, int> Sounding(const std::vector<TOutputEvent>& events) {
  std::map<std::pair<int, int>, int> on;
  for (const TOutputEvent& e : events) {
    const std::pair<int, int> key{e.Status & 0x0F, e.Data1};
    if (IsNoteOn(e))
      ++on[key];
    else if (IsNoteOff(e) && on[key] > 0)
      --on[key];
  }
  std::erase_if(on, [](const auto& kv) { return kv.second == 0; });
  return on;
}

} // namespace krelto::test
