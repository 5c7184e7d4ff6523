/*
 * Key state for the chord editor's keyboard: pin, press, release and unpin keep each key's flags
 * and down colour in step with two sorted key lists, the pinned and the pressed. Mouse presses on
 * keys choose among these by pin mode and Ctrl, a Ctrl press stays pending until the button comes
 * up, and dragging moves a single held key along. Painting adds the black-key outline and the
 * label colour, and Loaded() sets every colour from the skin.
 */
#include "controls/QvlGuiMidiKeys.h"

#include "controls/QvlControlCommon.h"
#include "ui/Styles.h"

#include <vector>

namespace krelto {

namespace {

constexpr TColor kLoadedBlackKey = Rgb(51, 51, 51);
constexpr TColor kLoadedWhiteKey = Rgb(248, 248, 248);
constexpr TColor kDefaultDownColor = Rgb(128, 128, 128);
constexpr uint8_t kBlackDownDarkenPercent = 15;
constexpr uint8_t kBlackLabelDarkenPercent = 10;
constexpr float kLoadedBlackKeyHeight = 0.63f;

constexpr uint8_t kDownFlags =
    uint8_t(TGuiKeyFlag::Down) | uint8_t(TGuiKeyFlag::DownByUser) | uint8_t(TGuiKeyFlag::Pinned);

} // namespace

TQvlGuiMidiKeys::TQvlGuiMidiKeys() {
  // Sorted lists that ignore duplicates keep one entry per key however often it is pinned or
  // pressed.
  FPinned.SetSorted(true);
  FPinned.SetDuplicates(TDuplicates::dupIgnore);
  FPressed.SetSorted(true);
  FPressed.SetDuplicates(TDuplicates::dupIgnore);
  Height3D = 0;
  SetBlackKeyHeight(kLoadedBlackKeyHeight);
  SetPinMode(TPinMode::pmdNone);
}

void TQvlGuiMidiKeys::SetPinMode(TPinMode mode) {
  FPinMode = mode;
  // Key dragging is only on without pinning; otherwise a drag would press keys the clicks are
  // meant to pin.
  AllowKeyDragging = mode == TPinMode::pmdNone;
}

void TQvlGuiMidiKeys::PinKey(int Key, bool Notify) {
  if (Key < 0 || Key >= kKeyCount)
    return;
  // Program-side pins in single mode clear the others here; a user pin in single mode has already
  // been preceded by UnpinAllKeys in MouseDownOnKey.
  if (!Notify && FPinMode == TPinMode::pmdSingle)
    UnpinAllKeys();
  TGuiSingleKey& key = this->Key(Key);
  // DownColor is taken at pin time, so a later change of PinnedColor only shows on keys pinned
  // afterwards.
  key.DownColor = PinnedColor;
  FPinned.Add(Key);
  key.Set(TGuiKeyFlag::Down);
  key.Set(TGuiKeyFlag::Pinned);
  if (Notify)
    key.Set(TGuiKeyFlag::DownByUser);
  Invalidate();
  if (Notify && OnKeyPinned)
    OnKeyPinned(*this, Key);
}

bool TQvlGuiMidiKeys::PressKey(int Key, bool Notify) {
  if (Key < 0 || Key >= kKeyCount)
    return false;
  // The owner is only asked for user presses; program presses cannot be vetoed.
  if (Notify && OnAllowKeyDown) {
    bool Continue = true;
    OnAllowKeyDown(*this, Key, Continue);
    if (!Continue)
      return false;
  }
  TGuiSingleKey& key = this->Key(Key);
  // As with pinning, the pressed colour in force now is stored on the key.
  key.DownColor = PressedColor;
  FPressed.Add(Key);
  key.Set(TGuiKeyFlag::Down);
  if (Notify)
    key.Set(TGuiKeyFlag::DownByUser);
  Invalidate();
  if (Notify && OnKeyPressed)
    OnKeyPressed(*this, Key);
  return true;
}

void TQvlGuiMidiKeys::ReleaseKey(int Key, bool Notify) {
  if (Key < 0 || Key >= kKeyCount)
    return;
  TGuiSingleKey& key = this->Key(Key);
  // A key the user holds stays down when the program lets it go.
  if (Notify || !key.Has(TGuiKeyFlag::DownByUser))
    key.Flags = uint8_t(key.Flags & ~kDownFlags);
  Invalidate();
  FPressed.Remove(Key);
  if (Notify && OnKeyReleased)
    OnKeyReleased(*this, Key);
  // A pinned key comes back down as pinned, with the pinned colour, once its press ends.
  if (IsPinned(Key))
    PinKey(Key, Notify);
}

void TQvlGuiMidiKeys::UnpinKey(int Key, bool Notify) {
  if (Key < 0 || Key >= kKeyCount)
    return;
  TGuiSingleKey& key = this->Key(Key);
  key.Flags = uint8_t(key.Flags & ~kDownFlags);
  Invalidate();
  FPinned.Remove(Key);
  if (Notify && OnKeyUnpinned)
    OnKeyUnpinned(*this, Key);
  // The reverse of the release rule: a key still in the pressed list is put back down as pressed,
  // without asking the owner.
  if (IsPressed(Key))
    PressKey(Key, false);
}

void TQvlGuiMidiKeys::UnpinAllKeys() {
  // A copy, because each UnpinKey removes its key from FPinned during the loop.
  const std::vector<int32_t> keys(FPinned.begin(), FPinned.end());
  for (auto it = keys.rbegin(); it != keys.rend(); ++it)
    UnpinKey(*it, false);
  FPinned.Clear();
}

void TQvlGuiMidiKeys::ReleaseMouseKeys(int Except) {
  for (int k = 0; k < kKeyCount; ++k) {
    const TGuiSingleKey& key = Key(k);
    if (k != Except && key.Has(TGuiKeyFlag::DownByUser) && !key.Has(TGuiKeyFlag::Pinned))
      ReleaseKey(k, true);
  }
  FPendingRelease = false;
  FPendingKey = -1;
}

void TQvlGuiMidiKeys::MouseDownOnKey(int keyNr, const TMouseEvent& e) {
  // Only the left button changes key state; every button still reaches the base per-key event.
  if (e.Button == TMouseButton::Left) {
    const TGuiSingleKey& key = Key(keyNr);
    // Example: in multi mode a click on a pinned key unpins it, on any other key pins it; in
    // single mode a click on the pinned key does nothing.
    const bool pinned = key.Has(TGuiKeyFlag::Down) && key.Has(TGuiKeyFlag::Pinned);
    if (FPinMode == TPinMode::pmdNone) {
      PressKey(keyNr, true);
    } else if (e.Shift.Ctrl()) {
      // A vetoed Ctrl press leaves nothing pending.
      if (PressKey(keyNr, true)) {
        FPendingRelease = true;
        FPendingKey = keyNr;
      }
    } else if (FPinMode == TPinMode::pmdSingle) {
      if (!pinned) {
        UnpinAllKeys();
        PinKey(keyNr, true);
      }
    } else if (pinned) {
      UnpinKey(keyNr, true);
    } else {
      PinKey(keyNr, true);
    }
  }
  TCustomGuiMidiKeys::MouseDownOnKey(keyNr, e);
}

void TQvlGuiMidiKeys::ReleasePending() {
  if (!FPendingRelease)
    return;
  // The pending state is cleared before the release, so OnKeyReleased already sees
  // PendingReleaseKey() as -1.
  const int key = FPendingKey;
  FPendingRelease = false;
  FPendingKey = -1;
  ReleaseKey(key, true);
}

void TQvlGuiMidiKeys::MouseUpOnKey(int keyNr, const TMouseEvent& e) {
  ReleasePending();
  TCustomGuiMidiKeys::MouseUpOnKey(keyNr, e);
}

void TQvlGuiMidiKeys::MouseUp(const TMouseEvent& e) {
  TCustomGuiMidiKeys::MouseUp(e);
  // ReleasePending returns at once when nothing is pending, so it does no harm after MouseUpOnKey.
  ReleasePending(); // the release happened outside every key
}

void TQvlGuiMidiKeys::DragMove(int keyUnderMouse, const TMouseEvent&) {
  // Only one key follows the mouse: every other user-held key that is not pinned is released
  // first.
  for (int k = 0; k < kKeyCount; ++k) {
    const TGuiSingleKey& key = Key(k);
    if (k != keyUnderMouse && key.Has(TGuiKeyFlag::DownByUser) && !key.Has(TGuiKeyFlag::Pinned))
      ReleaseKey(k, true);
  }
  // A key already held stays held: pressing it again would restart its note on every move.
  if (keyUnderMouse >= 0 && !Key(keyUnderMouse).Has(TGuiKeyFlag::DownByUser))
    PressKey(keyUnderMouse, true);
}

void TQvlGuiMidiKeys::DragEnd() {
  // Pinned keys survive the end of a drag; every other user-held key is released.
  for (int k = 0; k < kKeyCount; ++k) {
    const TGuiSingleKey& key = Key(k);
    if (key.Has(TGuiKeyFlag::DownByUser) && !key.Has(TGuiKeyFlag::Pinned))
      ReleaseKey(k, true);
  }
}

void TQvlGuiMidiKeys::DrawKeyExtras(TCanvas& canvas, const TGuiSingleKey& key) {
  const bool black = key.IsBlack();
  if (black && (key.Has(TGuiKeyFlag::Down) || key.Has(TGuiKeyFlag::Pinned))) {
    const TGuiKeyArea& a = key.Area;
    // Left side from one pixel above the top, along the bottom, up the right side.
    canvas.Polyline(
        {{a.Left, a.Top - 1}, {a.Left, a.Bottom}, {a.Right, a.Bottom}, {a.Right, a.Top - 1}},
        BlackKeyColor);
  }
  if (!OnDrawKey)
    return;
  TFont font = Font();
  // The pressed label colour wins over the pinned one when a key is both.
  if (IsPressed(key.KeyNr))
    font.Color = PressedLabelColor;
  else if (IsPinned(key.KeyNr))
    font.Color = PinnedLabelColor;
  else
    font.Color = black ? DarkenColor(WhiteKeyColor, kBlackLabelDarkenPercent) : BlackKeyColor;
  OnDrawKey(*this, key, canvas, font);
}

void TQvlGuiMidiKeys::Loaded() {
  // Every colour is reset to the plain look first, so a second call after a skin change leaves no
  // old skin colour behind.
  BorderColor = kBlack;
  BlackKeyColor = kLoadedBlackKey;
  WhiteKeyColor = kLoadedWhiteKey;
  PressedColor = kDefaultDownColor;
  PinnedColor = kDefaultDownColor;
  PressedLabelColor = kBlack;
  PinnedLabelColor = kBlack;
  if (const TSkinControls* skin = ActiveStyle().Controls) {
    BorderColor = skin->KeysBorder;
    PressedColor = skin->Pressed;
    PressedLabelColor = skin->FieldText;
    PinnedLabelColor = skin->FieldText;
    PinnedColor = skin->Selected;
  }
  // Hover colours equal the normal colours, so hovering does not change a key's look.
  BlackKeyHoverColor = BlackKeyColor;
  WhiteKeyHoverColor = WhiteKeyColor;
  // Black keys go down 15 percent darker than the pressed colour.
  BlackKeyDownColor = DarkenColor(PressedColor, kBlackDownDarkenPercent);
  WhiteKeyDownColor = PressedColor;
  Invalidate();
}

} // namespace krelto
