#pragma once
// A switch drawn from a vertical strip of frames: a left press shows the next frame, a right
// press the previous one, both wrapping around. Loaded() fills its one-strip image list with the
// on/off frames that suit the active skin (dark frames for dark skins).
//
// Part of the maker's control set, with its two frame strips; no window of this plugin places a
// switch, the chord editor included.
//
// Thread rules: editor thread only.
#include "controls/QvlControlCommon.h"
#include "controls/QvlImages.h"
#include "ui/Control.h"

#include <functional>

namespace krelto {

class TQvlGuiStitchedSwitch : public TControl {
 public:
  TQvlGuiStitchedSwitch();

  // True while the second frame (index 1) shows.
  bool Value() const { return FFrame == 1; }
  void SetValue(bool value) { SetFrame(value ? 1 : 0); }
  int Frame() const { return FFrame; }
  void SetFrame(int frame);
  int FrameCount() const;
  TColor Color = kBlack;
  TQvlImageList& ImageList() { return FImageList; }

  std::function<void(TQvlGuiStitchedSwitch&)> OnChange;
  TQvlBeforeMouseDownEvent OnBeforeMouseDown;

  void Loaded();

  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;

 private:
  TQvlImageList FImageList;
  int FFrame = 0;
};

} // namespace krelto
