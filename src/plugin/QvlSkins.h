#pragma once
// The five skins: the style each skin index selects, its caption in the main menu, and the skin
// selected for the process.
//
// Thread rules: any thread. The selected name is guarded by a lock held only to copy a string;
// still not for the audio thread, since the copy allocates.
#include <cstdint>
#include <string>
#include <string_view>

namespace krelto {

inline constexpr int32_t kDefaultStyle = 0;
inline constexpr int32_t kStyleCount = 5;

// The style a skin index selects: "Carbon" for 0 and for every value outside 1..4.
std::string_view StyleName(int32_t style) noexcept;
// The skin's caption in the main menu ("Carbon", "Dark", "Light", "Luna", "Smokey"); indexes
// outside 1..4 give the Carbon caption, like StyleName.
std::string_view StyleCaption(int32_t style) noexcept;

// The process-wide skin: ApplySkin sets it before an editor window is made, and the widget layer
// reads it when it builds the window. It starts as the Carbon style.
std::string SelectedStyleName();
void SetSelectedStyleName(std::string name);

} // namespace krelto
