#include "support/Snapshot.h"
#include "support/DemoForm.h"
#include "support/SkinGuard.h"
#include "support/UiTestUtil.h"
#include "ui/MessageBox.h"
#include "ui/Styles.h"

#include <gtest/gtest.h>

#include <set>

namespace krelto {
namespace {

TEST(Snapshots, DemoFormInEverySkin) {
  test::TSkinGuard guard;
  std::set<uint32_t> backgrounds;
  for (int32_t style = 0; style < kStyleCount; ++style) {
    SelectStyle(style);
    auto form = test::CreateDemoForm();
    const TImage plain = test::RenderForm(*form);
    backgrounds.insert(PremultipliedPixel(plain.Pixel(1, 60)));
    test::SaveSnapshot(*form, "demo_" + test::SkinFileName(style));

    // The same form with the main menu and its submenu open, and with a message box.
    test::ClickAt(*form, {19, 21});
    ASSERT_NE(form->TopOverlay(), nullptr);
    // The "Skin" row: below two separators and six items, 3 px inside the menu's frame.
    form->HandleMouseMove({40, form->TopOverlay()->Top() + 3 + 2 * 7 + 5 * 22 + 11});
    ASSERT_EQ(form->Overlays().size(), 2u);
    test::SaveSnapshot(*form, "demo_" + test::SkinFileName(style) + "_menu");
    form->HandleKeyDown(TKey::Escape);
    form->HandleKeyDown(TKey::Escape);
    ShowMessageBox(form.get(), "Error loading preset.\r\n\r\n\"The file is not a preset.\"",
                   "Load Preset", TMsgDlgType::Warning, {TMsgDlgBtn::OK});
    const auto path = test::SaveSnapshot(*form, "demo_" + test::SkinFileName(style) + "_message");
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
  EXPECT_EQ(backgrounds.size(), 5u) << "every skin has its own look";
}

TEST(Snapshots, PaintingADirtyAreaMatchesAFullRepaint) {
  auto form = test::CreateDemoForm();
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
