/*
 * Implements a switch that steps through the frames of the first strip in its image list. Left and
 * right presses call SetFrame, which wraps the index, repaints, and fires OnChange only when the
 * index really changes. Paint centres the current frame over the Color background. No strip exists
 * until Loaded() runs; until then FrameCount falls back to kSwitchFrameCount and Paint draws only
 * the background.
 */
#include "controls/QvlGuiStitchedSwitch.h"

#include "ui/Styles.h"

namespace krelto {

TQvlGuiStitchedSwitch::TQvlGuiStitchedSwitch() {
  SetBounds(0, 0, kSwitchFrameSize, kSwitchFrameSize);
}

int TQvlGuiStitchedSwitch::FrameCount() const {
  const TQvlImageStrip* strip = FImageList.Get(0);
  return strip ? strip->FrameCount() : kSwitchFrameCount;
}

void TQvlGuiStitchedSwitch::SetFrame(int frame) {
  const int count = FrameCount();
  // Wraps into 0..count-1 even for negatives, since C++ % keeps the dividend's sign: with count 2,
  // frame -1 gives ((-1 % 2) + 2) % 2 = 1 and frame 2 gives 0.
  frame = count > 0 ? ((frame % count) + count) % count : 0;
  // An unchanged frame causes no repaint and no OnChange.
  if (frame == FFrame)
    return;
  FFrame = frame;
  Invalidate();
  if (OnChange)
    OnChange(*this);
}

void TQvlGuiStitchedSwitch::Loaded() {
  const TSkinControls* skin = ActiveStyle().Controls;
  const bool dark = skin && skin->Dark;
  FImageList.Clear();
  FImageList.AddResource(dark ? kImageSwitchDark : kImageSwitchBright);
  Invalidate();
}

void TQvlGuiStitchedSwitch::Paint(TCanvas& canvas) {
  canvas.FillRect(ClientRect(), Color);
  // FFrame is checked against this strip's own count, because the fallback count used before
  // loading may differ from the strip's.
  if (const TQvlImageStrip* strip = FImageList.Get(0); strip && FFrame < strip->FrameCount())
    canvas.DrawImagePart(*strip->Image, strip->Frame(FFrame), (Width() - strip->FrameWidth) / 2,
                         (Height() - strip->FrameHeight) / 2);
}

void TQvlGuiStitchedSwitch::MouseDown(const TMouseEvent& e) {
  // A before-mouse-down handler can veto the press; then neither the frame nor the base class sees
  // it.
  if (!CallBeforeMouseDown(OnBeforeMouseDown, *this, e))
    return;
  if (e.Button == TMouseButton::Left)
    SetFrame(FFrame + 1);
  else if (e.Button == TMouseButton::Right)
    SetFrame(FFrame - 1);
  TControl::MouseDown(e);
}

} // namespace krelto
