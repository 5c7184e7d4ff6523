#pragma once
// The keyboard base: 134 key records laid out over the shown octaves, hit testing (black keys
// over the white keys they overlap, nothing within one pixel of the edge), hover bookkeeping,
// flat key painting with per-key and per-state colours, and mouse events per key. Optional key
// dragging presses the key under the mouse while a button is held.
//
// Key areas follow the windows rectangle convention: Right and Bottom are exclusive.
//
// Built ahead of the chord editor, for TQvlGuiMidiKeys alone.
//
// Thread rules: editor thread only.
#include "ui/Control.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace krelto {

enum class TGuiKeyFlag : uint8_t {
  Black = 1 << 0,
  LaidOut = 1 << 1,
  Down = 1 << 2,
  Hovered = 1 << 3,
  DownByUser = 1 << 4,
  Pinned = 1 << 5,
};

struct TGuiKeyArea {
  int Left = 0;
  int Top = 0;
  int Right = 0;  // exclusive
  int Bottom = 0; // exclusive
  friend bool operator==(const TGuiKeyArea&, const TGuiKeyArea&) = default;
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  TRect ToRect() const { return {Left, Top, Right - Left, Bottom - Top}; }
};

struct TGuiSingleKey {
  uint8_t KeyNr = 0;
  uint8_t Flags = 0;
  TGuiKeyArea Area;
  // Unset colours mean the keyboard's colour for the key kind and state.
  std::optional<TColor> NormalColor, DownColor, HoverColor;
  float Velocity = 1.0f;

  bool Has(TGuiKeyFlag f) const { return (Flags & uint8_t(f)) != 0; }
  void Set(TGuiKeyFlag f) { Flags = uint8_t(Flags | uint8_t(f)); }
  void Clear(TGuiKeyFlag f) { Flags = uint8_t(Flags & ~uint8_t(f)); }
  bool IsBlack() const { return Has(TGuiKeyFlag::Black); }
};

class TCustomGuiMidiKeys : public TControl {
 public:
  static constexpr int kKeyCount = 134;
  static constexpr int kKeysPerOctave = 12;
  static constexpr int kWhiteKeysPerOctave = 7;

  TCustomGuiMidiKeys();

  const TGuiSingleKey& Key(int keyNr) const { return FKeys[size_t(keyNr)]; }
  TGuiSingleKey& Key(int keyNr) { return FKeys[size_t(keyNr)]; }
  static bool IsBlackKey(int keyNr);
  // The key at a client point, -1 for none.
  int KeyAtPos(TPoint p) const;

  int BaseOctave() const { return FBaseOctave; }
  void SetBaseOctave(int octave);
  int NumOctaves() const { return FNumOctaves; }
  void SetNumOctaves(int octaves);
  bool IncludeLastOctave() const { return FIncludeLastOctave; }
  void SetIncludeLastOctave(bool value);
  float BlackKeyHeight() const { return FBlackKeyHeight; }
  void SetBlackKeyHeight(float fraction);
  float Height3D = 0; // no bevel: keys are drawn flat
  bool AllowKeyDragging = true;

  TColor BorderColor = kBlack;
  TColor BlackKeyColor = Rgb(0, 0, 0);
  TColor BlackKeyHoverColor = Rgb(0, 0, 0);
  TColor BlackKeyDownColor = Rgb(96, 96, 96);
  TColor WhiteKeyColor = kWhite;
  TColor WhiteKeyHoverColor = kWhite;
  TColor WhiteKeyDownColor = Rgb(192, 192, 192);

  std::function<void(TCustomGuiMidiKeys&, int KeyNr, TColor& KeyColor, bool IsBlackKey)>
      OnGetKeyColor;
  std::function<void(TCustomGuiMidiKeys&, int KeyNr, TMouseButton Button, TShiftState Shift, int X,
                     int Y)>
      OnMouseDownOnMidiKey, OnMouseUpOnMidiKey;
  std::function<void(TCustomGuiMidiKeys&, int KeyNr, TShiftState Shift, int X, int Y)>
      OnKeyMouseEnter;
  std::function<void(TCustomGuiMidiKeys&, int KeyNr)> OnKeyMouseLeave;

  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;
  void MouseUp(const TMouseEvent& e) override;
  void MouseMove(const TMouseEvent& e) override;
  void MouseLeave() override;

 protected:
  void Resized() override { Layout(); }
  // A press or release on a key; the base fires the per-key event.
  virtual void MouseDownOnKey(int keyNr, const TMouseEvent& e);
  virtual void MouseUpOnKey(int keyNr, const TMouseEvent& e);
  // Key dragging: a move while the drag runs, and its end (the release of the button).
  virtual void DragMove(int keyUnderMouse, const TMouseEvent& e);
  virtual void DragEnd();
  // Draws one key after its fill and rim (labels, outlines).
  virtual void DrawKeyExtras(TCanvas& canvas, const TGuiSingleKey& key);
  bool DragStartedWithRight() const { return FDragButton == TMouseButton::Right; }

 private:
  void Layout();
  void SetHover(int keyNr, const TMouseEvent* e);
  void DrawKey(TCanvas& canvas, const TGuiSingleKey& key);

  std::array<TGuiSingleKey, kKeyCount> FKeys;
  int FBaseOctave = 3;
  int FNumOctaves = 3;
  bool FIncludeLastOctave = false;
  float FBlackKeyHeight = 0.63f;
  int FHoverKey = -1;
  bool FDragging = false;
  TMouseButton FDragButton = TMouseButton::None;
};

} // namespace krelto
