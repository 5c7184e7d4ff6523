// The chord setup page's keyboards: the trigger keyboard (which trigger is edited, its root and
// chord ID), the chord keyboard (the selected trigger's chord notes and their positions), their
// context menus, the chord ID dialog and the previews.
#include "editor/Editor.h"

#include "Units/QvlCommon.h"
#include "controls/QvlGuiMidiKeys.h"
#include "controls/QvlGuiPanel.h"
#include "link/EditorLinkClient.h"
#include "editor/InputDlg.h"
#include "ui/InputState.h"

#include <algorithm>
#include <string>
#include <vector>

namespace krelto {

namespace {

constexpr TRect kTriggerKeysBounds{0, 0, 435, 184};
constexpr TRect kChordKeysBounds{0, 249, 906, 140};
constexpr int kTriggerOctaves = 1;
constexpr int kChordOctaves = 5;
constexpr float kTriggerBlackKeyHeight = 0.63f;
constexpr float kChordBlackKeyHeight = 0.6f;

// Texts on the keys: sizes in points, gaps from the key's bottom in pixels.
constexpr double kRootPoints = 14;
constexpr double kChordIDPointsBlack = 7;
constexpr double kChordIDPointsWhite = 8;
constexpr int kRootGap = 10;
constexpr int kChordIDGap = 13;
constexpr double kChordKeyPoints = 8;
constexpr int kNoteNameGap = 5;
constexpr int kPositionGap = 10;

// Octave shading of the chord keyboard's white keys: octaves -2 and +2, then -1 and +1.
constexpr TColor kOuterOctaveShade = Rgb(220, 220, 220);
constexpr TColor kInnerOctaveShade = Rgb(236, 236, 236);

constexpr intptr_t kTagChordID = -2;
constexpr intptr_t kTagClear = -1;

// Tells whether a chord offset lies in the span the chord keyboard can show (offsets -24..35, keys
// 0..59 once kChordKeyOffset is added); chord notes outside it are dropped when a root moves and
// are never pinned.
bool IsChordNote(int32_t offset) {
  return offset >= kMinChordNote && offset <= kMaxChordNote;
}

// The trigger being edited; a stored index out of range (a preset from elsewhere) means the
// nearest trigger.
template <class TSetup> auto& SelectedOf(TSetup& setup) {
  // Clamping reads a SelectedIndex of 15 as trigger 11 and -1 as trigger 0; the stored index
  // itself is left unchanged.
  return setup.Triggers[std::clamp(setup.Triggers.SelectedIndex, 0, kTriggerCount - 1)];
}

// Draws text centred on the key with its bottom `bottomOffset` pixels above the key's bottom;
// returns the text's height.
int DrawOnKey(TCanvas& canvas, const TGuiSingleKey& key, const std::string& text, const TFont& font,
              int bottomOffset) {
  // The text is centred horizontally on the key area: for Left 10, Right 40 and a text 12 pixels
  // wide, left = 10 + (30 - 12) / 2 = 19.
  const TSize size = canvas.TextExtent(text, font);
  const TGuiKeyArea& a = key.Area;
  const int left = a.Left + (a.Right - a.Left - size.Width) / 2;
  canvas.DrawText(text, {left, a.Bottom - size.Height - bottomOffset, size.Width, size.Height},
                  font);
  // Callers stack a second text above this one by adding this height to their own gap.
  return size.Height;
}

TFont KeyFont(const TFont& base, const char* family, double points) {
  TFont font = base; // keeps the label colour the keyboard chose for the key's state
  font.Family = family;
  font.PixelSize = PointsToPixels(points);
  font.Bold = true;
  return font;
}

// Builds a menu item name from a note name, spelling '#' out, so "C#" gives "popTrigger_CSharp".
std::string ItemName(const char* prefix, std::string_view note) {
  std::string name = prefix;
  for (char c : note)
    name += c == '#' ? std::string("Sharp") : std::string(1, c);
  return name;
}

} // namespace

// ------------------------------------------------------------------------ building

void TfrmEditor::BuildKeyboards() {
  // Both keyboards start at base octave 0, so their key numbers count from their first key:
  // trigger keys 0..11 are pitch classes and chord keys 0..59 are offsets plus 24.
  MidiKeysTrigger = &panChordSetup->Add<TQvlGuiMidiKeys>();
  MidiKeysTrigger->Name = "MidiKeysTrigger";
  MidiKeysTrigger->SetBounds(kTriggerKeysBounds);
  // Single pin mode: the one pinned trigger key is the trigger being edited.
  MidiKeysTrigger->SetPinMode(TPinMode::pmdSingle);
  MidiKeysTrigger->SetBaseOctave(0);
  MidiKeysTrigger->SetNumOctaves(kTriggerOctaves);
  MidiKeysTrigger->SetBlackKeyHeight(kTriggerBlackKeyHeight);
  MidiKeysTrigger->PopupMenu = &popTrigger;
  MidiKeysTrigger->OnKeyPinned = [this](TQvlGuiMidiKeys&, int k) { MidiKeysTriggerKeyPinned(k); };
  MidiKeysTrigger->OnKeyPressed = [this](TQvlGuiMidiKeys&, int k) { MidiKeysTriggerKeyPressed(k); };
  MidiKeysTrigger->OnKeyReleased = [this](TQvlGuiMidiKeys&, int k) {
    MidiKeysTriggerKeyReleased(k);
  };
  MidiKeysTrigger->OnAllowKeyDown = [this](TQvlGuiMidiKeys&, int k, bool& go) {
    MidiKeysTriggerAllowKeyDown(k, go);
  };
  MidiKeysTrigger->OnDrawKey = [this](TQvlGuiMidiKeys&, const TGuiSingleKey& key, TCanvas& canvas,
                                      TFont& font) { MidiKeysTriggerDrawKey(key, canvas, font); };
  // The handler reports "handled" when no key lies under the mouse, which suppresses the menu;
  // otherwise the trigger is already selected and the menu opens.
  MidiKeysTrigger->OnContextPopup = [this](TControl&, TPoint pos, bool& handled) {
    handled = !MidiKeysTriggerContextPopup(pos);
  };
  MidiKeysTrigger->OnDblClick = [this](TControl&) { MidiKeysTriggerDblClick(); };
  MidiKeysTrigger->Loaded();

  MidiKeysChord = &panChordSetup->Add<TQvlGuiMidiKeys>();
  MidiKeysChord->Name = "MidiKeysChord";
  MidiKeysChord->SetBounds(kChordKeysBounds);
  // Multi pin mode: each pinned key is one chord note, and pinning or unpinning a key writes the
  // setup through the Pinned and Unpinned handlers.
  MidiKeysChord->SetPinMode(TPinMode::pmdMulti);
  MidiKeysChord->SetBaseOctave(0);
  MidiKeysChord->SetNumOctaves(kChordOctaves);
  MidiKeysChord->SetBlackKeyHeight(kChordBlackKeyHeight);
  MidiKeysChord->PopupMenu = &popChord;
  MidiKeysChord->OnKeyPinned = [this](TQvlGuiMidiKeys&, int k) { MidiKeysChordKeyPinned(k); };
  MidiKeysChord->OnKeyUnpinned = [this](TQvlGuiMidiKeys&, int k) { MidiKeysChordKeyUnpinned(k); };
  MidiKeysChord->OnKeyPressed = [this](TQvlGuiMidiKeys&, int k) { MidiKeysChordKeyPressed(k); };
  MidiKeysChord->OnKeyReleased = [this](TQvlGuiMidiKeys&, int k) { MidiKeysChordKeyReleased(k); };
  MidiKeysChord->OnAllowKeyDown = [this](TQvlGuiMidiKeys&, int k, bool& go) {
    MidiKeysChordAllowKeyDown(k, go);
  };
  MidiKeysChord->OnGetKeyColor = [this](TCustomGuiMidiKeys&, int k, TColor& color, bool black) {
    MidiKeysChordGetKeyColor(k, color, black);
  };
  MidiKeysChord->OnDrawKey = [this](TQvlGuiMidiKeys&, const TGuiSingleKey& key, TCanvas& canvas,
                                    TFont& font) { MidiKeysChordDrawKey(key, canvas, font); };
  // The chord menu always opens; with no key under the mouse, PopupKey is -1 and popChordPopup
  // disables every item.
  MidiKeysChord->OnContextPopup = [this](TControl&, TPoint pos, bool&) {
    MidiKeysChordContextPopup(pos);
  };
  MidiKeysChord->Loaded();

  // The timer repeats by itself; timEditChordIDTimer stops it on its first tick, which makes it
  // one shot.
  timEditChordID.SetInterval(kEditChordIDDelayMs);
  timEditChordID.OnTimer = [this](TTimer&) { timEditChordIDTimer(); };
}

void TfrmEditor::BuildContextMenus() {
  popTrigger.Name = "popTrigger";
  TMenuItem& triggerItems = popTrigger.Items();
  // Each note item's tag is its pitch class, which popTrigger_CClick writes as the root and
  // popTriggerPopup checks by tag.
  for (int32_t pitchClass = 0; pitchClass < kTriggerCount; ++pitchClass) {
    const std::string_view note = kNoteNames[size_t(pitchClass)];
    TMenuItem& item = triggerItems.Add(std::string(note), pitchClass,
                                       [this](TMenuItem& i) { popTrigger_CClick(int32_t(i.Tag)); });
    item.Name = ItemName("popTrigger_", note);
    popTrigger_Notes[size_t(pitchClass)] = &item;
  }
  triggerItems.AddSeparator();
  popTrigger_ChordID = &triggerItems.Add("Chord ID...", kTagChordID,
                                         [this](TMenuItem&) { popTrigger_ChordIDClick(); });
  popTrigger_ChordID->Name = "popTrigger_ChordID";
  triggerItems.AddSeparator();
  popTrigger_Empty = &triggerItems.Add("Clear", kTagClear,
                                       [this](TMenuItem& i) { popTrigger_CClick(int32_t(i.Tag)); });
  popTrigger_Empty->Name = "popTrigger_Empty";
  popTrigger.OnPopup = [this](TPopupMenu&) { popTriggerPopup(); };

  popChord.Name = "popChord";
  // Tags are note positions 0..4, while captions show them as 1..5.
  for (int32_t position = 0; position < kNotePositionCount; ++position) {
    const std::string caption = std::to_string(position + 1);
    TMenuItem& item = popChord.Items().Add(
        caption, position, [this](TMenuItem& i) { popNote_1Click(int32_t(i.Tag)); });
    item.Name = "popNote_" + caption;
    popNotes[size_t(position)] = &item;
  }
  popChord.OnPopup = [this](TPopupMenu&) { popChordPopup(); };
}

// ------------------------------------------------------------------------ selection

int32_t TfrmEditor::SelectedTrigger() {
  // Opens an edit only to read the index, clamped the same way as SelectedOf.
  auto edit = Module().EditSetup();
  return std::clamp(edit.Setup().Triggers.SelectedIndex, 0, kTriggerCount - 1);
}

void TfrmEditor::SelectTrigger(int32_t pitchClass) {
  {
    auto edit = Module().EditSetup();
    edit.Setup().Triggers.SelectedIndex = pitchClass;
  }
  Module().NotifyHostOfChange();
  UpdateChordKeys();
}

void TfrmEditor::UpdateKeyboards() {
  // The second argument is false here, as in every PinKey call in this file.
  MidiKeysTrigger->PinKey(SelectedTrigger(), false);
  MidiKeysTrigger->Invalidate();
  UpdateChordKeys();
}

void TfrmEditor::UpdateChordKeys() {
  // The notes are copied out so the edit has ended before the keyboard is changed.
  std::vector<int32_t> notes;
  {
    auto edit = Module().EditSetup();
    for (const TChordNote& n : SelectedOf(edit.Setup()).ChordNotes)
      notes.push_back(n.Note);
  }
  MidiKeysChord->UnpinAllKeys();
  // Offset -5 pins key 19, and offset 0 pins key 24; offsets outside the keyboard are skipped.
  for (int32_t note : notes)
    if (IsChordNote(note))
      MidiKeysChord->PinKey(note + kChordKeyOffset, false);
}

// ------------------------------------------------------------------------ trigger keyboard

void TfrmEditor::MidiKeysTriggerKeyPinned(int32_t KeyNo) {
  CancelLearn();
  SelectTrigger(NoteInOctave(KeyNo));
}

void TfrmEditor::MidiKeysTriggerAllowKeyDown(int32_t, bool& Continue) {
  // This rule also serves the chord keyboard: while MIDI lights any trigger key, mouse presses on
  // both keyboards are refused.
  if (HighlightedNotes.Count() > 0)
    Continue = false; // a trigger note from MIDI is lit: the keyboard shows the input
}

void TfrmEditor::MidiKeysTriggerKeyPressed(int32_t KeyNo) {
  CancelLearn();
  if (MouseKey >= 0 && FMouseKeyboard)
    FMouseKeyboard->ReleaseKey(MouseKey, true); // its release event ends its note
  // FMouseKeyboard is needed because both keyboards share MouseKey and their key numbers overlap;
  // trigger key 3 and chord key 3 are different notes.
  MouseKey = KeyNo;
  FMouseKeyboard = MidiKeysTrigger;
  // Trigger key 4 (E) previews trigger note 52.
  FPreviews.TriggerOn(KeyNo + kTriggerPreviewNote);
}

// Ends the preview this key started, whichever key MouseKey names by now.
void TfrmEditor::MidiKeysTriggerKeyReleased(int32_t KeyNo) {
  // The preview stops in every case, but MouseKey is cleared only if it still names this key on
  // this keyboard; a newer press elsewhere keeps its own MouseKey.
  FPreviews.TriggerOff(KeyNo + kTriggerPreviewNote);
  if (KeyNo == MouseKey && FMouseKeyboard == MidiKeysTrigger)
    MouseKey = -1;
}

void TfrmEditor::MidiKeysTriggerDrawKey(const TGuiSingleKey& Key, TCanvas& Bitmap, TFont& Font) {
  int32_t root;
  std::string chordID;
  {
    auto edit = Module().EditSetup();
    // Reading through NoteInOctave keeps the index in 0..11.
    const TTriggerItem& trigger = edit.Setup().Triggers[NoteInOctave(Key.KeyNr)];
    root = trigger.RootNote;
    chordID = TrimText(trigger.ChordID());
  }
  // An empty trigger (no root) shows no texts.
  if (root < 0)
    return;
  const int rootHeight = DrawOnKey(Bitmap, Key, std::string(NoteName(root)),
                                   KeyFont(Font, "Segoe UI", kRootPoints), kRootGap);
  if (chordID.empty())
    return;
  const TFont idFont =
      KeyFont(Font, "Arial", Key.IsBlack() ? kChordIDPointsBlack : kChordIDPointsWhite);
  // The chord ID sits above the root name: with a root 19 pixels high, the root's bottom is 10
  // pixels above the key's bottom and the ID's bottom is 19 + 13 = 32.
  DrawOnKey(Bitmap, Key, chordID, idFont, rootHeight + kChordIDGap);
}

bool TfrmEditor::MidiKeysTriggerContextPopup(TPoint MousePos) {
  // KeyAtPos gives a negative number when the point is not on a key.
  const int key = MidiKeysTrigger->KeyAtPos(MousePos);
  if (key < 0)
    return false;
  PopupKey = NoteInOctave(key);
  MidiKeysTrigger->PinKey(key, false);
  SelectTrigger(PopupKey); // a right-click selects the trigger before its menu opens
  return true;
}

bool TfrmEditor::PopupKeyIsTrigger() const {
  // PopupKey can still hold a chord key (0..59) or -1 from the chord keyboard's menu; for example,
  // after a right-click on chord key 30, the trigger handlers refuse to act.
  return PopupKey >= 0 && PopupKey < kTriggerCount;
}

void TfrmEditor::popTriggerPopup() {
  CancelLearn();
  if (!PopupKeyIsTrigger())
    return;
  int32_t root;
  {
    auto edit = Module().EditSetup();
    root = edit.Setup().Triggers[PopupKey].RootNote;
  }
  // The root's item is checked through its tag, and "Chord ID..." and "Clear" are enabled only
  // when the trigger has a root.
  if (root < 0)
    popTrigger.UncheckAll();
  else
    popTrigger.CheckItemByTag(root);
  popTrigger_ChordID->Enabled = root >= 0;
  popTrigger_Empty->Enabled = root >= 0;
}

// Changing the root moves the chord with it, keeping its shape; notes moved beyond the chord
// keyboard are dropped. "Clear" (tag -1) empties the trigger.
void TfrmEditor::popTrigger_CClick(int32_t Tag) {
  if (!PopupKeyIsTrigger())
    return;
  {
    auto edit = Module().EditSetup();
    TTriggerItem& trigger = edit.Setup().Triggers[PopupKey];
    const int32_t old = trigger.RootNote;
    if (Tag == kTagClear) {
      trigger.Clear();
    } else {
      trigger.RootNote = Tag;
      // A trigger without a root receives only the root; its chord notes are kept as they are.
      if (old >= 0) {
        TChordNotes& notes = trigger.ChordNotes;
        // The loop walks backwards, so Delete(i) shifts only entries already visited.
        for (int32_t i = notes.Count() - 1; i >= 0; --i) {
          // Moving the root from C (0) to G (7) adds 7 to each offset: 30 becomes 37, which lies
          // past 35, so that note is deleted, while 4 becomes 11.
          const int32_t moved = notes[i].Note + Tag - old;
          if (IsChordNote(moved))
            notes[i].Note = moved;
          else
            notes.Delete(i);
        }
      }
    }
  }
  Module().NotifyHostOfChange();
  UpdateChordKeys();
  MidiKeysTrigger->Invalidate();
}

void TfrmEditor::popTrigger_ChordIDClick() {
  EditChordID();
}

void TfrmEditor::EditChordID() {
  if (!PopupKeyIsTrigger())
    return;
  // The trigger is captured by value because PopupKey may change while the dialog is open; the
  // edit is ended before the dialog is shown.
  const int32_t trigger = PopupKey;
  std::string chordID;
  {
    auto edit = Module().EditSetup();
    chordID = edit.Setup().Triggers[trigger].ChordID();
  }
  InputText(*this, "Edit Chord ID", "Chord ID", chordID, kMaxChordIDLength, true,
            [this, trigger](bool ok, const std::string& value) {
              // On cancel, the stored chord ID stays as it was.
              if (!ok)
                return;
              {
                auto edit = Module().EditSetup();
                edit.Setup().Triggers[trigger].SetChordID(value);
              }
              Module().NotifyHostOfChange();
              MidiKeysTrigger->Invalidate();
            });
}

void TfrmEditor::MidiKeysTriggerDblClick() {
  // A Ctrl+double-click opens no dialog; otherwise the dialog waits for the timer, so it opens
  // once the click's own input is over.
  if (!IsCtrlDown())
    timEditChordID.Start();
}

void TfrmEditor::timEditChordIDTimer() {
  timEditChordID.Stop();
  // The key is looked up where the mouse is when the timer fires; if the mouse has left the keys
  // by then, nothing opens.
  const int key = MidiKeysTrigger->KeyAtPos(MidiKeysTrigger->FormToClient(MousePos()));
  if (key < 0)
    return;
  PopupKey = NoteInOctave(key);
  EditChordID();
}

// ------------------------------------------------------------------------ chord keyboard

void TfrmEditor::MidiKeysChordKeyPinned(int32_t KeyNo) {
  CancelLearn();
  {
    auto edit = Module().EditSetup();
    // Key 24 adds offset 0, and key 0 adds offset -24, to the selected trigger.
    SelectedOf(edit.Setup()).ChordNotes.AddNote(KeyNo - kChordKeyOffset, true);
  }
  Module().NotifyHostOfChange();
}

void TfrmEditor::MidiKeysChordKeyUnpinned(int32_t KeyNo) {
  CancelLearn();
  {
    auto edit = Module().EditSetup();
    SelectedOf(edit.Setup()).ChordNotes.RemoveNote(KeyNo - kChordKeyOffset);
  }
  Module().NotifyHostOfChange();
}

void TfrmEditor::MidiKeysChordAllowKeyDown(int32_t KeyNo, bool& Continue) {
  MidiKeysTriggerAllowKeyDown(KeyNo, Continue);
}

void TfrmEditor::MidiKeysChordKeyPressed(int32_t KeyNo) {
  CancelLearn();
  if (MouseKey >= 0 && FMouseKeyboard)
    FMouseKeyboard->ReleaseKey(MouseKey, true);
  MouseKey = KeyNo;
  FMouseKeyboard = MidiKeysChord;
  // Unlike the trigger keyboard, a chord key sounds a plain note: key 0 sounds note 24 at velocity
  // 100.
  FPreviews.NoteOn(KeyNo + kChordKeyOffset, kPreviewVelocity);
}

void TfrmEditor::MidiKeysChordKeyReleased(int32_t KeyNo) {
  if (KeyNo == MouseKey && FMouseKeyboard == MidiKeysChord)
    MouseKey = -1;
  FPreviews.NoteOff(KeyNo + kChordKeyOffset);
}

void TfrmEditor::MidiKeysChordGetKeyColor(int32_t KeyNr, TColor& KeyColor, bool IsBlackKey) {
  // Black keys and pressed keys keep the colour the keyboard chose.
  if (IsBlackKey || MidiKeysChord->Key(KeyNr).Has(TGuiKeyFlag::Down))
    return;
  // Key 50 lies in octave 4 and gets the outer shade, and key 15 gets the inner shade; octave 2
  // (offsets 0..11) keeps the keyboard's own white.
  const int32_t octave = KeyNr / kNotesPerOctave; // 0..4 for the offset octaves -2..+2
  if (octave == 0 || octave == 4)
    KeyColor = kOuterOctaveShade;
  else if (octave == 1 || octave == 3)
    KeyColor = kInnerOctaveShade;
}

void TfrmEditor::MidiKeysChordDrawKey(const TGuiSingleKey& Key, TCanvas& Bitmap, TFont& Font) {
  // Only pinned keys (chord notes) are labelled.
  if (!MidiKeysChord->IsPinned(Key.KeyNr))
    return;
  int32_t position = -1;
  {
    auto edit = Module().EditSetup();
    const TChordNotes& notes = SelectedOf(edit.Setup()).ChordNotes;
    const int32_t index = notes.IndexOfNote(Key.KeyNr - kChordKeyOffset);
    // If a pinned key has no matching chord note, only its note name is drawn.
    if (index >= 0)
      position = notes[index].NotePosition();
  }
  const TFont font = KeyFont(Font, "Arial", kChordKeyPoints);
  const int nameHeight =
      DrawOnKey(Bitmap, Key, std::string(NoteName(Key.KeyNr)), font, kNoteNameGap);
  if (position >= 0)
    DrawOnKey(Bitmap, Key, std::to_string(position + 1), font, nameHeight + kPositionGap);
}

void TfrmEditor::MidiKeysChordContextPopup(TPoint MousePos) {
  // The key under the mouse is stored even when it is -1, so popChordPopup and popNote_1Click can
  // tell that no key was hit.
  PopupKey = MidiKeysChord->KeyAtPos(MousePos);
}

void TfrmEditor::popChordPopup() {
  CancelLearn();
  int32_t position = -1;
  if (PopupKey >= 0) {
    auto edit = Module().EditSetup();
    const TChordNotes& notes = SelectedOf(edit.Setup()).ChordNotes;
    const int32_t index = notes.IndexOfNote(PopupKey - kChordKeyOffset);
    if (index >= 0)
      position = notes[index].NotePosition();
  }
  // Every position item is disabled unless the key is a chord note, and only that note's current
  // position is checked.
  for (TMenuItem* item : popNotes) {
    item->Enabled = position >= 0;
    item->Checked = position >= 0 && item->Tag == position;
  }
}

void TfrmEditor::popNote_1Click(int32_t Tag) {
  if (PopupKey < 0)
    return;
  {
    auto edit = Module().EditSetup();
    TChordNotes& notes = SelectedOf(edit.Setup()).ChordNotes;
    const int32_t index = notes.IndexOfNote(PopupKey - kChordKeyOffset);
    // If the key is not a chord note, nothing is changed and the host is not told.
    if (index < 0)
      return;
    notes[index].SetNotePosition(Tag);
  }
  Module().NotifyHostOfChange();
  MidiKeysChord->Invalidate();
}

// ------------------------------------------------------------------------ chord preview

void TfrmEditor::prevPreviewChordMouseDown() {
  CancelLearn();
  // No chord preview starts while MIDI lights a trigger key or while one is already sounding.
  if (HighlightedNotes.Count() > 0 || PreviewPlaying)
    return;
  const int32_t note = SelectedTrigger() + kTriggerPreviewNote;
  // When TriggerOn refuses, nothing is recorded, so the mouse release does nothing.
  if (!FPreviews.TriggerOn(note))
    return;
  PreviewPlaying = true;
  FPreviewNote = note; // the release ends this chord even if the selection changes meanwhile
}

void TfrmEditor::prevPreviewChordMouseUp() {
  // A release without a started preview is ignored, so a single press never stops a note twice.
  if (!PreviewPlaying)
    return;
  PreviewPlaying = false;
  FPreviews.TriggerOff(FPreviewNote);
  FPreviewNote = -1;
}

} // namespace krelto
