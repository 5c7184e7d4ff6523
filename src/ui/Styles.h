#pragma once
// The skins' looks: each skin is a table of colour roles and the colours of the custom controls
// that keep a look of their own. Controls ask the active style for a role or for their colours;
// none of them looks at a skin's name.
//
// Thread rules: any thread. The active style is process-wide; a change shows in windows and
// controls created afterwards (controls that copy colours at creation keep theirs).
#include "ui/Geometry.h"

#include <string_view>

namespace krelto {

enum class TStyleColor {
  Window,             // form background
  WindowText,         // text on the form background
  GenericBackground,  // neutral background of groups in light styles
  Panel,              // panel fill
  CategoryPanelGroup, // panels that frame a group of controls
  HintGradientBase,   // panel borders
  Border,             // general borders
  ButtonFace,
  ButtonFaceHot,
  ButtonFacePressed,
  ButtonFaceDisabled,
  ButtonBorder,
  ButtonTextNormal,
  ButtonTextHot,
  ButtonTextPressed,
  ButtonTextDisabled,
  FocusFrame,
  EditBackground,
  EditBorder,
  EditText,
  Selection,
  SelectionText,
  ListBackground,
  ListText,
  MenuBackground,
  MenuBorder,
  MenuText,
  MenuHot,
  MenuHotText,
  MenuDisabledText,
  MenuSeparator,
  CheckBoxFace,
  CheckBoxBorder,
  CheckMark,
  LabelText,
  DialogBackground,
  DialogCaption,
  DialogCaptionText,
  ScrollThumb,
  Count
};

inline constexpr int kStyleColorCount = int(TStyleColor::Count);

// The colours a skin gives the custom controls that keep their own per-skin look, beside the
// roles every control shares.
struct TSkinControls {
  TColor FieldBorder;      // numeric inputs and sliders
  TColor Field;            // their fill
  TColor FieldText;        // their text, and the labels on pressed and pinned piano keys
  TColor Selected;         // pinned keys, a slider's value bar, a highlighted numeric input
  TColor Pressed;          // pressed keys, a slider's random range
  TColor KeysBorder;       // the frame around a piano keyboard
  TColor Line;             // separator lines
  TStyleColor PanelGroup;  // the role a panel that frames a group fills with
  TStyleColor PanelBorder; // the role panel borders take
  bool Dark;               // a dark skin: image switches take their frames drawn for it
};

struct TStyle {
  std::string_view Name;
  TColor Colors[kStyleColorCount];
  // The skin's own control colours; nullptr for the plain look, which has none.
  const TSkinControls* Controls;
  TColor Color(TStyleColor role) const { return Colors[int(role)]; }
};

// The style of the skin selected for the process (Units/QvlSkins.h), or the plain look.
const TStyle& ActiveStyle();
inline TColor StyleColor(TStyleColor role) {
  return ActiveStyle().Color(role);
}
inline bool IsCustomStyleActive() {
  return ActiveStyle().Controls != nullptr;
}

} // namespace krelto
