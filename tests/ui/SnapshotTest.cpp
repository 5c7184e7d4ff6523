#include "Snapshot.h"
#include "UiTestUtil.h"
#include "ui/DemoForm.h"
#include "ui/MessageBox.h"
#include "ui/Styles.h"

#include <gtest/gtest.h>

#include <set>

namespace krelto {
namespace {

// Restores the default style after a test that applies skins.
struct SkinGuard {
  ~SkinGuard() { ApplySkin(kStyleDefault); }
};

std::string FileName(std::string style) {
  for (char& c : style)
    if (c == ' ')
      c = '_';
  return style;
}

TEST(Snapshots, DemoFormInEverySkin) {
  SkinGuard guard;
  std::set<uint32_t> backgrounds;
  for (const std::string& style : StyleNames()) {
    ApplySkin(style);
    auto form = CreateDemoForm();
    const TImage plain = test::RenderForm(*form);
    backgrounds.insert(PremultipliedPixel(plain.Pixel(1, 60)));
    test::SaveSnapshot(*form, "demo_" + FileName(style));

    // The same form with the main menu and its submenu open, and with a message box.
    test::ClickAt(*form, {19, 21});
    ASSERT_NE(form->TopOverlay(), nullptr);
    // The "Skin" row: below two separators and six items, 3 px inside the menu's frame.
    form->HandleMouseMove({40, form->TopOverlay()->Top() + 3 + 2 * 7 + 5 * 22 + 11});
    ASSERT_EQ(form->Overlays().size(), 2u);
    test::SaveSnapshot(*form, "demo_" + FileName(style) + "_menu");
    form->HandleKeyDown(TKey::Escape);
    form->HandleKeyDown(TKey::Escape);
    ShowMessageBox(form.get(), "Error loading preset.\r\n\r\n\"The file is not a preset.\"",
                   "Load Preset", TMsgDlgType::Warning, {TMsgDlgBtn::OK});
    const auto path = test::SaveSnapshot(*form, "demo_" + FileName(style) + "_message");
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
  EXPECT_EQ(backgrounds.size(), 5u) << "every skin has its own look";
}

TEST(Snapshots, PaintingADirtyAreaMatchesAFullRepaint) {
  auto form = CreateDemoForm();
  TImage image = test::RenderForm(*form);
  test::ClickAt(*form, {511, 358}); // hover and press the OK button, changing its look
  const TRect dirty = form->TakeDirty();
  ASSERT_FALSE(dirty.IsEmpty());
  form->PaintArea(*CreateImageCanvas(image), dirty);
  const TImage full = test::RenderForm(*form);
  for (int y = 0; y < full.Height(); ++y)
    for (int x = 0; x < full.Width(); ++x)
      ASSERT_EQ(image.Pixel(x, y), full.Pixel(x, y)) << x << "," << y;
}

} // namespace
} // namespace krelto
