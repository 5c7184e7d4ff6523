/*
 * Builds the demo form in three steps: popup menus, a heading panel (menu button, title, preset
 * button, info panel), then a main panel with grouped controls, a list and dialog buttons. The
 * menus and the timer are members of the form, so controls can point at them for the form's whole
 * life. Most handlers report through ShowInfo, which shows a caption in the heading's info label
 * and restarts a timer whose handler stops itself and clears the label. CreateDemoForm is the only
 * entry point outside this file.
 */
#include "support/DemoForm.h"

#include "Units/QvlSkins.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/MessageBox.h"
#include "ui/Panel.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/Styles.h"
#include "ui/Timer.h"

namespace krelto::test {

namespace {

// How long an info text stays before the timer clears it.
constexpr int kInfoMs = 3000;
constexpr int kGlyphSize = 16;
constexpr uint8_t kMainAlpha = 225;
// Used as kGroupAlpha * 4, giving the group panel an alpha of 200.
constexpr uint8_t kGroupAlpha = 50;

// Three bars on a transparent 16 x 16 glyph, the menu button's picture.
std::shared_ptr<TImage> MenuGlyph(TColor color) {
  auto glyph = std::make_shared<TImage>(kGlyphSize, kGlyphSize);
  // The bars cover rows 3–4, 7–8 and 11–12, and columns 2 to 13, so each is 12 by 2 pixels.
  for (int bar : {3, 7, 11})
    for (int y = bar; y < bar + 2; ++y)
      for (int x = 2; x < 14; ++x)
        glyph->SetPixel(x, y, color);
  return glyph;
}

// The demo form owns its menus and timer; they live as long as the form.
class TDemoForm : public TForm {
 public:
  // Members are initialised in declaration order, so the menus and FInfoTimer exist before the
  // Build calls run. FInfo stays null until BuildHeading sets it.
  TDemoForm() : TForm(kDemoFormWidth, kDemoFormHeight), FInfoTimer(*this, kInfoMs) {
    SetFont(MakeFont("Segoe UI", 12, true));
    BuildMenus();
    BuildHeading();
    BuildMain();
    // The handler stops the timer, so each ShowInfo clears the text once.
    FInfoTimer.OnTimer = [this](TTimer& t) {
      t.Stop();
      FInfo->SetCaption("");
    };
  }

  void ShowInfo(const std::string& text) {
    FInfo->SetCaption(text);
    // Stopping before starting restarts the countdown, so a new text gets the full kInfoMs.
    FInfoTimer.Stop();
    FInfoTimer.Start();
  }

 private:
  void BuildMenus() {
    TMenuItem& root = FMainMenu.Items();
    root.Add("Init", 0, [this](TMenuItem&) {
      ShowMessageBox(this, "Initialize preset?", "Init", TMsgDlgType::Confirmation,
                     {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, [this](int r) {
                       // The box's answer arrives through this callback, and only mrYes counts as
                       // confirming.
                       ShowInfo(r == mrYes ? "Preset initialized" : "Init cancelled");
                     });
    });
    root.AddSeparator();
    root.Add("Load Preset");
    root.Add("Save Preset");
    root.AddSeparator();
    TMenuItem& learn = root.Add("MIDI CC Learn");
    learn.Bold = true;
    // Marked as a submenu while having no children of its own.
    root.Add("MIDI CC Remove").IsSubmenu = true;
    TMenuItem& skin = root.Add("Skin");
    // The second argument is the item's Tag, here the style index, which OnPopup compares with
    // SelectedStyle.
    for (int32_t style = 0; style < kStyleCount; ++style)
      skin.Add(std::string(SkinName(style).Caption), style,
               [this](TMenuItem& item) { ShowInfo("Skin: " + item.Caption); });
    root.AddSeparator();
    root.Add("About", 0, [this](TMenuItem&) {
      ShowMessageBox(this, Caption + " v1.00\r\rBuild date: 12/12/2026", "About",
                     TMsgDlgType::Information, {TMsgDlgBtn::OK});
    });
    FMainMenu.OnPopup = [](TPopupMenu& m) {
      // Index 7 is "Skin", counting Init, separator, Load, Save, separator, Learn and Remove as 0
      // to 6. Adding an item above Skin shifts this index.
      for (auto& item : m.Items()[7].Items())
        item->Checked = item->Tag == SelectedStyle();
    };
    for (const char* scale : {"Major", "Natural Minor", "Harmonic Minor", "Dorian", "Mixolydian"})
      FScaleMenu.Items().Add(scale, 0,
                             [this](TMenuItem& item) { FScale->SetCaption(item.Caption); });
    FContextMenu.Items().Add("Open");
    FContextMenu.Items().Add("Delete").Enabled = false;
    FContextMenu.Items().AddSeparator();
    FContextMenu.Items().Add("Show in Explorer");
  }

  void BuildHeading() {
    auto& heading = Add<TPanel>();
    // The heading takes the full form width and 41 pixels, and the main panel starts below it at y
    // 45.
    heading.SetBounds(0, 0, kDemoFormWidth, 41);
    heading.BorderRadius = 2;
    auto& menu = heading.Add<TSpeedButton>();
    menu.SetBounds(6, 8, 26, 26);
    menu.DropDownMenu = &FMainMenu;
    menu.DropDownArrow = false;
    menu.Glyph = MenuGlyph(StyleColor(TStyleColor::ButtonTextNormal));
    menu.GlyphPressed = MenuGlyph(StyleColor(TStyleColor::ButtonTextPressed));
    auto& name = heading.Add<TLabel>("Krelto");
    name.SetFont(MakeFont("Tahoma", 21, true));
    name.SetPos(40, 9);
    auto& presets = heading.Add<TSpeedButton>("Init Preset");
    presets.SetBounds(226, 8, 205, 26);
    presets.SetFont(MakeFont("Segoe UI", 13, true));
    presets.OnClick = [this](TControl&) { ShowInfo("Load Preset"); };
    auto& info = heading.Add<TPanel>();
    info.SetBounds(453, 8, 197, 26);
    info.PanelColor = StyleColor(TStyleColor::CategoryPanelGroup);
    info.BorderRadius = 6;
    // Kept in FInfo for ShowInfo and the timer handler.
    FInfo = &info.Add<TLabel>("C3 => C3 - E3 - G3");
    // With auto size off, the fixed bounds hold and centring applies within their 186-pixel width.
    FInfo->SetAutoSize(false);
    FInfo->SetBounds(6, 6, 186, 14);
    FInfo->SetAlignment(THorzAlign::Center);
    FInfo->SetFont(MakeFont("Tahoma", 11));
  }

  void BuildMain() {
    auto& main = Add<TPanel>();
    main.SetBounds(3, 45, 650, 348);
    main.Alpha = kMainAlpha;
    main.BorderRadius = 5;
    main.PopupMenu = &FContextMenu;

    auto& chord = main.Add<TSpeedButton>("Chord Setup");
    chord.SetBounds(12, 13, 141, 33);
    chord.SetFont(MakeFont("Segoe UI", 15, true));
    // Chord Setup and Timing / Velocity share group 1, and Chord Setup starts pressed.
    chord.GroupIndex = 1;
    chord.SetDown(true);
    auto& timing = main.Add<TSpeedButton>("Timing / Velocity");
    timing.SetBounds(159, 13, 141, 33);
    timing.SetFont(MakeFont("Segoe UI", 15, true));
    timing.GroupIndex = 1;
    auto& off = main.Add<TSpeedButton>("Disabled");
    off.SetBounds(306, 13, 90, 33);
    off.SetEnabled(false);

    auto& group = main.Add<TPanel>();
    group.SetBounds(12, 58, 300, 150);
    group.PanelColor = StyleColor(TStyleColor::CategoryPanelGroup);
    // 50 * 4 = 200, which still fits in uint8_t.
    group.Alpha = kGroupAlpha * 4;
    group.BorderRadius = 5;
    auto& rangeLabel = group.Add<TLabel>("Octave Range");
    rangeLabel.SetFont(MakeFont("Segoe UI", 13, true));
    rangeLabel.SetPos(10, 12);
    auto& name = group.Add<TEdit>();
    name.SetBounds(136, 8, 150, 23);
    name.SetFont(MakeFont("Segoe UI", 12));
    name.SetMaxLength(50);
    name.SetText("Am7 add9");
    auto& follow = group.Add<TCheckBox>();
    follow.SetBounds(8, 40, 20, 28);
    follow.SetChecked(true, false);
    auto& followLabel = group.Add<TLabel>("Follow Trigger Notes");
    followLabel.SetFont(MakeFont("Segoe UI", 13, true));
    followLabel.SetPos(28, 46);
    auto& same = group.Add<TCheckBox>("Same Random Velocity");
    same.SetBounds(8, 72, 200, 28);
    same.SetFont(MakeFont("Segoe UI", 13, true));
    // Kept because the scale menu writes its caption and Apply reads it.
    FScale = &group.Add<TSpeedButton>("Major");
    FScale->SetBounds(10, 110, 150, 26);
    FScale->DropDownMenu = &FScaleMenu;
    auto& apply = group.Add<TSpeedButton>("Apply");
    apply.SetBounds(170, 110, 70, 26);
    apply.OnClick = [this](TControl&) { ShowInfo("Applied " + FScale->Caption()); };

    auto& wrap = main.Add<TLabel>("Labels wrap their words inside a fixed width when asked to, "
                                  "and centre them if that is wanted.");
    wrap.SetAutoSize(false);
    wrap.SetWordWrap(true);
    wrap.SetAlignment(THorzAlign::Center);
    wrap.SetFont(MakeFont("Tahoma", 11));
    wrap.SetBounds(12, 220, 300, 40);

    auto& list = main.Add<TListBox>();
    list.SetBounds(324, 58, 314, 230);
    list.SetColumns(3);
    list.SetItemHeight(20);
    list.SetFont(MakeFont("Segoe UI", 12, true));
    for (const char* p : {"Ambient Pads", "Blues & Soul", "Cinematic", "Dark Minor", "Epic Stack",
                          "Funk 7ths", "Gospel", "House Stabs", "init", "Jazz 9ths", "Lo-Fi",
                          "Neo Soul", "Pop Triads", "Sus Chords", "Trance"})
      list.AddItem(p);
    // Index 2 selects "Cinematic".
    list.SetItemIndex(2);
    // The list shares the main panel's context menu.
    list.PopupMenu = &FContextMenu;

    auto& message = main.Add<TButton>("Message...");
    message.SetBounds(12, 300, 100, 26);
    message.OnClick = [this](TControl&) {
      ShowMessageBox(this, "Overwrite existing preset?", "Preset Exists", TMsgDlgType::Confirmation,
                     {TMsgDlgBtn::Yes, TMsgDlgBtn::No});
    };
    auto& ok = main.Add<TButton>("OK");
    ok.SetBounds(468, 300, 80, 26);
    ok.Default = true;
    ok.OnClick = [this](TControl&) { ShowInfo("OK"); };
    auto& cancel = main.Add<TButton>("Cancel");
    cancel.SetBounds(558, 300, 80, 26);
    cancel.Cancel = true;
    cancel.OnClick = [this](TControl&) { ShowInfo("Cancel"); };
  }

  TPopupMenu FMainMenu;
  TPopupMenu FScaleMenu;
  TPopupMenu FContextMenu;
  TTimer FInfoTimer;
  TLabel* FInfo = nullptr;
  TSpeedButton* FScale = nullptr;
};

} // namespace

// TDemoForm stays in the anonymous namespace, so callers see only a TForm.
std::unique_ptr<TForm> CreateDemoForm() {
  return std::make_unique<TDemoForm>();
}

} // namespace krelto::test
