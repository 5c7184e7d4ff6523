#pragma once
// The pictures the controls and the editor show, drawn by our own code on first use: the dial
// strips "Dial100" and "Dial100_Center" (101 frames of 42 x 42 stacked vertically, one frame per
// percent; the centred strip marks zero at the top), the switch frames "STITCHED_ONOFF_DARK" and
// "STITCHED_ONOFF_BRIGHT" (24 x 48, off above on), the "MENU16" glyph (three bars on magenta,
// which stands for transparent) and the 16 x 16 dark-grey "EditorBackground" tile.
//
// Thread rules: any thread. Images are built once (thread-safe) and never change afterwards.
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

inline constexpr int kDialFrameSize = 42;
inline constexpr int kDialFrameCount = 101;
inline constexpr int kSwitchFrameSize = 24;
inline constexpr int kSwitchFrameCount = 2;
inline constexpr int kMenuGlyphSize = 16;
inline constexpr int kEditorTileSize = 16;
// The colour that marks transparent pixels of MENU16.
inline constexpr TColor kMenuTransparentColor = Rgb(255, 0, 255);

inline constexpr const char* kImageDial100 = "Dial100";
inline constexpr const char* kImageDial100Center = "Dial100_Center";
inline constexpr const char* kImageSwitchDark = "STITCHED_ONOFF_DARK";
inline constexpr const char* kImageSwitchBright = "STITCHED_ONOFF_BRIGHT";
inline constexpr const char* kImageMenu16 = "MENU16";
inline constexpr const char* kImageEditorBackground = "EditorBackground";

// An image resource by name; throws std::runtime_error for an unknown name.
std::shared_ptr<const TImage> LoadQvlImage(std::string_view name);

// A vertical strip of equal frames.
struct TQvlImageStrip {
  std::string Name;
  std::shared_ptr<const TImage> Image;
  int FrameWidth = 0;
  int FrameHeight = 0;
  int FrameCount() const { return Image && FrameHeight > 0 ? Image->Height() / FrameHeight : 0; }
  TRect Frame(int index) const { return {0, index * FrameHeight, FrameWidth, FrameHeight}; }
};

// Strips addressed by index, as the dials and switches take them.
class TQvlImageList {
 public:
  int Add(TQvlImageStrip strip) {
    FItems.push_back(std::move(strip));
    return int(FItems.size()) - 1;
  }
  // Adds a named resource cut into square frames of its width.
  int AddResource(std::string_view name);
  int Count() const { return int(FItems.size()); }
  const TQvlImageStrip* Get(int index) const {
    return index >= 0 && index < Count() ? &FItems[size_t(index)] : nullptr;
  }
  void Clear() { FItems.clear(); }

 private:
  std::vector<TQvlImageStrip> FItems;
};

// MENU16 with its bars in `color` and the magenta background made transparent.
std::shared_ptr<TImage> MenuGlyph(TColor color);

} // namespace krelto
