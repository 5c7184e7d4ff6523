#pragma once
// The five skins: their order (the Style setting indexes it), the style each selects, its name
// and caption in the main menu's Skin submenu; and the one skin selected for the process. The
// widget layer keeps what a skin looks like (ui/Styles.h), keyed by the same index.
//
// Thread rules: the table is constant; the selected skin is an atomic value, readable and
// writable on any thread (the module selects, the editor's controls read).
#include <array>
#include <cstdint>
#include <string_view>

namespace krelto {

struct TSkinName {
  std::string_view StyleName;    // the named style the skin selects
  std::string_view Caption;      // its item in the Skin submenu
  std::string_view MenuItemName; // that item's component name
};

inline constexpr int32_t kStyleCount = 5;
inline constexpr std::array<TSkinName, kStyleCount> kSkinNames = {{
    {"Carbon", "Carbon", "ddmMain_Skin_Carbon"},
    {"Amakrits", "Dark", "ddmMain_Skin_Black"},
    {"Light", "Light", "ddmMain_Skin_Light"},
    {"Luna", "Luna", "ddmMain_Skin_Luna"},
    {"Smokey Quartz Kamri", "Smokey", "ddmMain_Skin_Smokey"},
}};
inline constexpr int32_t kDefaultStyle = 0;
// The look of the widget layer before any skin is selected: no skin's colours.
inline constexpr int32_t kPlainStyle = -1;

// The skin a Style value stands for: kDefaultStyle for every value outside 0..kStyleCount-1.
constexpr int32_t SkinIndex(int32_t style) noexcept {
  return style >= 0 && style < kStyleCount ? style : kDefaultStyle;
}
constexpr const TSkinName& SkinName(int32_t style) noexcept {
  return kSkinNames[size_t(SkinIndex(style))];
}

// The skin the editor windows are built with: a skin index, or kPlainStyle until the module
// selects one (it does each time the host opens the editor).
int32_t SelectedStyle() noexcept;
// kPlainStyle, or the skin SkinIndex gives for style.
void SelectStyle(int32_t style) noexcept;

} // namespace krelto
