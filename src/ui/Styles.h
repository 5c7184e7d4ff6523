#pragma once
// Named visual styles: each skin is a table of colour roles. Controls ask the active style for a
// role; only code that has a per-skin table of its own looks at the style's name.
//
// Thread rules: any thread. The active style is process-wide; a change shows in windows and
// controls created afterwards (controls that copy colours at creation keep theirs).
#include "ui/Geometry.h"

#include <string>
#include <vector>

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

struct TStyle {
  const char* Name;
  bool Custom; // false only for the plain default look used before any skin is applied
  TColor Colors[kStyleColorCount];
  TColor Color(TStyleColor role) const { return Colors[int(role)]; }
};

// The five skins, in the order of the settings index.
inline constexpr const char* kStyleCarbon = "Carbon";
inline constexpr const char* kStyleAmakrits = "Amakrits";
inline constexpr const char* kStyleLight = "Light";
inline constexpr const char* kStyleLuna = "Luna";
inline constexpr const char* kStyleSmokeyQuartz = "Smokey Quartz Kamri";
// The look before any skin is applied.
inline constexpr const char* kStyleDefault = "Windows";

// Selects a style by name; an unknown name throws std::runtime_error and keeps the current one.
void ApplySkin(const std::string& name);
const TStyle& ActiveStyle();
inline TColor StyleColor(TStyleColor role) {
  return ActiveStyle().Color(role);
}
bool IsCustomStyleActive();
std::vector<std::string> StyleNames(); // the five skins

} // namespace krelto
