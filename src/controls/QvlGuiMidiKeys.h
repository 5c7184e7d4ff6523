#pragma once
// The chord editor's piano keyboard: keys that stay down when clicked (pinned) in a single- or
// multiple-choice mode, momentary presses with Ctrl that the owner may veto and that end when the
// mouse button comes up (also outside the keys), a colour for pinned and one for pressed keys per
// skin, an outline on down black keys, and a hook for drawing labels on keys.
//
// Key numbers are positions on this keyboard (0 is the C of octave 0), not MIDI notes. Loaded()
// is called by the owner once the keyboard is set up: it takes the active skin's colours.
//
// Built ahead of the chord editor, whose chord setup page will hold two: the one-octave trigger
// keyboard (one key pinned) and the five-octave chord keyboard (several keys pinned).
//
// Thread rules: editor thread only.
#include "controls/CustomGuiMidiKeys.h"
#include "model/QvlIntList.h"
#include "ui/Font.h"

namespace krelto {

enum class TPinMode { pmdNone, pmdSingle, pmdMulti };

class TQvlGuiMidiKeys : public TCustomGuiMidiKeys {
 public:
  TQvlGuiMidiKeys();

  TPinMode PinMode() const { return FPinMode; }
  void SetPinMode(TPinMode mode);

  void PinKey(int Key, bool Notify);
  // False when the owner vetoed the press (only asked with Notify).
  bool PressKey(int Key, bool Notify);
  void ReleaseKey(int Key, bool Notify);
  void UnpinKey(int Key, bool Notify);
  void UnpinAllKeys();
  // Releases, with notification, every key but Except (-1: none) that the user holds down and
  // that is not pinned; forgets a pending Ctrl release.
  void ReleaseMouseKeys(int Except);

  const TQvlIntList& PinnedKeys() const { return FPinned; }
  const TQvlIntList& PressedKeys() const { return FPressed; }
  bool IsPinned(int Key) const { return FPinned.IndexOfValue(Key) >= 0; }
  bool IsPressed(int Key) const { return FPressed.IndexOfValue(Key) >= 0; }
  // The key a Ctrl press holds down until the mouse button comes up, -1 for none.
  int PendingReleaseKey() const { return FPendingRelease ? FPendingKey : -1; }

  TColor PressedColor = Rgb(128, 128, 128);
  TColor PinnedColor = Rgb(128, 128, 128);
  TColor PressedLabelColor = kBlack;
  TColor PinnedLabelColor = kBlack;

  std::function<void(TQvlGuiMidiKeys&, int KeyNo, bool& Continue)> OnAllowKeyDown;
  std::function<void(TQvlGuiMidiKeys&, int KeyNo)> OnKeyPressed, OnKeyReleased, OnKeyPinned,
      OnKeyUnpinned;
  // Draws on a key after it is painted; Font carries the label colour for the key's state.
  std::function<void(TQvlGuiMidiKeys&, const TGuiSingleKey& Key, TCanvas& Bitmap, TFont& Font)>
      OnDrawKey;

  void Loaded();
  void MouseUp(const TMouseEvent& e) override;

 protected:
  void MouseDownOnKey(int keyNr, const TMouseEvent& e) override;
  void MouseUpOnKey(int keyNr, const TMouseEvent& e) override;
  void DragMove(int keyUnderMouse, const TMouseEvent& e) override;
  void DragEnd() override;
  void DrawKeyExtras(TCanvas& canvas, const TGuiSingleKey& key) override;

 private:
  void ReleasePending();

  TPinMode FPinMode = TPinMode::pmdNone;
  TQvlIntList FPinned;
  TQvlIntList FPressed;
  bool FPendingRelease = false;
  int FPendingKey = -1;
};

} // namespace krelto
