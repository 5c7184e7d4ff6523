/*
 * Holds the colour tables of the plain look and of the five skins as constexpr data, and picks one
 * for the process through ActiveStyle. Each TStyle lists one colour for every TStyleColor role in
 * enum order. Each skin also points at its entry in kSkinControls for the controls that draw a
 * look of their own, while the plain look points at nothing. The skin tables, kSkinControls and
 * kSkins all follow the skin index that SkinName uses, and the static_assert holds both arrays to
 * kStyleCount entries.
 */
#include "ui/Styles.h"

#include "Units/QvlSkins.h"

namespace krelto {

namespace {

// Roles in enum order. Each skin keeps one accent for pressed, selected and hot states, so that a
// pressed button, a selected list item and a hot menu item read as the same thing.
constexpr TStyle kPlain{
    "Windows",
    {RgbHex(0xF0F0F0), RgbHex(0x000000), RgbHex(0xF0F0F0), RgbHex(0xF0F0F0), RgbHex(0xE3E3E3),
     RgbHex(0xA0A0A0), RgbHex(0xA0A0A0), RgbHex(0xE1E1E1), RgbHex(0xE5F1FB), RgbHex(0xCCE4F7),
     RgbHex(0xF0F0F0), RgbHex(0xADADAD), RgbHex(0x000000), RgbHex(0x000000), RgbHex(0x000000),
     RgbHex(0xA0A0A0), RgbHex(0x0078D7), RgbHex(0xFFFFFF), RgbHex(0x7A7A7A), RgbHex(0x000000),
     RgbHex(0x0078D7), RgbHex(0xFFFFFF), RgbHex(0xFFFFFF), RgbHex(0x000000), RgbHex(0xF2F2F2),
     RgbHex(0xCCCCCC), RgbHex(0x000000), RgbHex(0x91C9F7), RgbHex(0x000000), RgbHex(0x6D6D6D),
     RgbHex(0xD7D7D7), RgbHex(0xFFFFFF), RgbHex(0x333333), RgbHex(0x000000), RgbHex(0x000000),
     RgbHex(0xF0F0F0), RgbHex(0xFFFFFF), RgbHex(0x000000), RgbHex(0xC2C2C2)},
    nullptr};

// Per skin, in the order of the settings index: field border, field, field text, selected,
// pressed, keyboard frame, line, the roles of group panels and of panel borders, dark.
constexpr TStyleColor kGroup = TStyleColor::CategoryPanelGroup;
// kGroup and kHint only shorten the rows below.
constexpr TStyleColor kHint = TStyleColor::HintGradientBase;
// Entry i belongs to kSkins[i]. Selected repeats the skin's ButtonFacePressed colour in Rgb form,
// so changing a skin's accent means editing both this row and its TStyle. Dark is set for the
// first two entries only.
constexpr TSkinControls kSkinControls[] = {
    {Rgb(128, 128, 128), Rgb(53, 53, 53), Rgb(236, 236, 236), Rgb(44, 112, 142), Rgb(97, 141, 35),
     Rgb(58, 58, 58), Rgb(81, 81, 81), kGroup, kHint, true},
    {Rgb(69, 69, 69), Rgb(39, 39, 39), Rgb(236, 236, 236), Rgb(54, 158, 142), Rgb(64, 188, 170),
     Rgb(48, 48, 48), Rgb(97, 97, 97), kGroup, kHint, true},
    {Rgb(147, 147, 147), Rgb(253, 253, 253), Rgb(51, 51, 51), Rgb(162, 199, 228),
     Rgb(201, 223, 239), Rgb(130, 130, 130), Rgb(198, 198, 198), TStyleColor::GenericBackground,
     TStyleColor::Border, false},
    {Rgb(147, 147, 147), Rgb(210, 224, 241), Rgb(51, 51, 51), Rgb(248, 193, 42), Rgb(250, 213, 110),
     Rgb(130, 130, 130), Rgb(240, 240, 240), kGroup, kHint, false},
    {Rgb(147, 147, 147), Rgb(229, 229, 229), Rgb(51, 51, 51), Rgb(242, 138, 96), Rgb(244, 167, 134),
     Rgb(130, 130, 130), Rgb(240, 240, 240), kGroup, kHint, false},
};

// Each colour list must have kStyleColorCount entries. A shorter list still compiles, with the
// missing trailing roles value-initialized, so adding a role to the enum means adding a colour to
// kPlain and to every skin here.
constexpr TStyle kCarbon{
    SkinName(0).StyleName,
    {RgbHex(0x262626), RgbHex(0xECECEC), RgbHex(0x353535), RgbHex(0x3A3A3A), RgbHex(0x4A4A4A),
     RgbHex(0x5E5E5E), RgbHex(0x505050), RgbHex(0x3F3F3F), RgbHex(0x4B4B4B), RgbHex(0x2C708E),
     RgbHex(0x343434), RgbHex(0x5F5F5F), RgbHex(0xECECEC), RgbHex(0xFFFFFF), RgbHex(0xFFFFFF),
     RgbHex(0x7D7D7D), RgbHex(0x3D8DB0), RgbHex(0x353535), RgbHex(0x808080), RgbHex(0xECECEC),
     RgbHex(0x2C708E), RgbHex(0xFFFFFF), RgbHex(0x303030), RgbHex(0xECECEC), RgbHex(0x2F2F2F),
     RgbHex(0x5A5A5A), RgbHex(0xECECEC), RgbHex(0x2C708E), RgbHex(0xFFFFFF), RgbHex(0x747474),
     RgbHex(0x4A4A4A), RgbHex(0x353535), RgbHex(0x808080), RgbHex(0x7FB83A), RgbHex(0xECECEC),
     RgbHex(0x303030), RgbHex(0x1E1E1E), RgbHex(0xECECEC), RgbHex(0x5A5A5A)},
    &kSkinControls[0]};

// Takes its name and its controls entry by index 1, which must also be its slot in kSkins.
constexpr TStyle kAmakrits{
    SkinName(1).StyleName,
    {RgbHex(0x1E252C), RgbHex(0xE6EBEF), RgbHex(0x2A323A), RgbHex(0x28313A), RgbHex(0x34404B),
     RgbHex(0x4C5B69), RgbHex(0x3E4A56), RgbHex(0x303A44), RgbHex(0x3A4652), RgbHex(0x369E8E),
     RgbHex(0x2A323A), RgbHex(0x4A5866), RgbHex(0xE6EBEF), RgbHex(0xFFFFFF), RgbHex(0xFFFFFF),
     RgbHex(0x74808B), RgbHex(0x40BCAA), RgbHex(0x262D34), RgbHex(0x52606E), RgbHex(0xE6EBEF),
     RgbHex(0x369E8E), RgbHex(0xFFFFFF), RgbHex(0x242B32), RgbHex(0xE6EBEF), RgbHex(0x252D35),
     RgbHex(0x4C5B69), RgbHex(0xE6EBEF), RgbHex(0x369E8E), RgbHex(0xFFFFFF), RgbHex(0x6C7884),
     RgbHex(0x3E4A56), RgbHex(0x262D34), RgbHex(0x5D6C7A), RgbHex(0x40BCAA), RgbHex(0xE6EBEF),
     RgbHex(0x252D35), RgbHex(0x171D22), RgbHex(0xE6EBEF), RgbHex(0x4C5B69)},
    &kSkinControls[1]};

// This skin's controls entry fills group panels with GenericBackground and draws panel borders
// with Border, where the other skins use CategoryPanelGroup and HintGradientBase.
constexpr TStyle kLight{
    SkinName(2).StyleName,
    {RgbHex(0xE9E9E9), RgbHex(0x333333), RgbHex(0xF3F3F3), RgbHex(0xFAFAFA), RgbHex(0xE4E4E4),
     RgbHex(0xC6C6C6), RgbHex(0xB9B9B9), RgbHex(0xFDFDFD), RgbHex(0xEAF2F9), RgbHex(0xA2C7E4),
     RgbHex(0xF0F0F0), RgbHex(0xB3B3B3), RgbHex(0x333333), RgbHex(0x1A1A1A), RgbHex(0x1A1A1A),
     RgbHex(0xA6A6A6), RgbHex(0x5B9BD1), RgbHex(0xFDFDFD), RgbHex(0x939393), RgbHex(0x333333),
     RgbHex(0xA2C7E4), RgbHex(0x1A1A1A), RgbHex(0xFFFFFF), RgbHex(0x333333), RgbHex(0xFFFFFF),
     RgbHex(0xB9B9B9), RgbHex(0x333333), RgbHex(0xC9DFEF), RgbHex(0x1A1A1A), RgbHex(0xA6A6A6),
     RgbHex(0xDDDDDD), RgbHex(0xFDFDFD), RgbHex(0x939393), RgbHex(0x3C7FB8), RgbHex(0x333333),
     RgbHex(0xF7F7F7), RgbHex(0xE2E2E2), RgbHex(0x333333), RgbHex(0xC6C6C6)},
    &kSkinControls[2]};

constexpr TStyle kLuna{
    SkinName(3).StyleName,
    {RgbHex(0x9FB9DC), RgbHex(0x1E2A3A), RgbHex(0xE3ECF8), RgbHex(0xDCE7F5), RgbHex(0xC4D6EF),
     RgbHex(0x7D9FCC), RgbHex(0x7F9DB9), RgbHex(0xF5F8FD), RgbHex(0xFFEDB5), RgbHex(0xF8C12A),
     RgbHex(0xE4EAF2), RgbHex(0x7F9DB9), RgbHex(0x1E2A3A), RgbHex(0x1E2A3A), RgbHex(0x1E2A3A),
     RgbHex(0x9AA6B4), RgbHex(0xE39A1F), RgbHex(0xFFFFFF), RgbHex(0x7F9DB9), RgbHex(0x1E2A3A),
     RgbHex(0x316AC5), RgbHex(0xFFFFFF), RgbHex(0xFFFFFF), RgbHex(0x1E2A3A), RgbHex(0xFBFCFE),
     RgbHex(0x7D9FCC), RgbHex(0x1E2A3A), RgbHex(0xFAD56E), RgbHex(0x1E2A3A), RgbHex(0x9AA6B4),
     RgbHex(0xC4D6EF), RgbHex(0xFFFFFF), RgbHex(0x4A6FA5), RgbHex(0x2E8B2E), RgbHex(0x1E2A3A),
     RgbHex(0xECF2FA), RgbHex(0x2F62B6), RgbHex(0xFFFFFF), RgbHex(0x9DB6D8)},
    &kSkinControls[3]};

// Unlike the other skins, this one gives ButtonTextPressed a different colour from ButtonTextHot.
constexpr TStyle kSmokeyQuartz{
    SkinName(4).StyleName,
    {RgbHex(0x7A6F86), RgbHex(0x2E2933), RgbHex(0xEDEAF0), RgbHex(0xE8E2EC), RgbHex(0xD8CEE0),
     RgbHex(0xA89CB3), RgbHex(0xA99EB4), RgbHex(0xF4F1F6), RgbHex(0xF8E4DA), RgbHex(0xF28A60),
     RgbHex(0xE3DEE7), RgbHex(0xA99EB4), RgbHex(0x333333), RgbHex(0x2E2933), RgbHex(0xFFFFFF),
     RgbHex(0xA49BAD), RgbHex(0xE0764A), RgbHex(0xF7F5F9), RgbHex(0x939393), RgbHex(0x333333),
     RgbHex(0xF28A60), RgbHex(0xFFFFFF), RgbHex(0xFAF8FB), RgbHex(0x333333), RgbHex(0xF6F3F8),
     RgbHex(0x9C90A8), RgbHex(0x333333), RgbHex(0xF4A786), RgbHex(0x2E2933), RgbHex(0xA49BAD),
     RgbHex(0xD9D2DF), RgbHex(0xFAF8FB), RgbHex(0x8C7F99), RgbHex(0xD9643A), RgbHex(0x333333),
     RgbHex(0xF1EEF4), RgbHex(0x6E6279), RgbHex(0xFFFFFF), RgbHex(0xB9AEC4)},
    &kSkinControls[4]};

// Indexed directly by the selected style number, so the order here is the skin index order and
// must match SkinName.
constexpr const TStyle* kSkins[] = {&kCarbon, &kAmakrits, &kLight, &kLuna, &kSmokeyQuartz};
// Only the counts are checked: two tables listed in different orders would still pass.
static_assert(std::size(kSkins) == kStyleCount && std::size(kSkinControls) == kStyleCount,
              "a look for every skin");

} // namespace

// Calls SelectedStyle on every lookup, so nothing here caches the choice. The returned reference
// is to a static table and stays valid for the whole process.
const TStyle& ActiveStyle() {
  const int32_t style = SelectedStyle();
  // Any value other than kPlainStyle is used as an index into kSkins, so it must lie between 0 and
  // kStyleCount-1.
  return style == kPlainStyle ? kPlain : *kSkins[style];
}

} // namespace krelto
