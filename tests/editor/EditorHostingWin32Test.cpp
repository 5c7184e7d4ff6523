// The editor as a Windows host opens it: our test host loads Krelto.dll by its entry point, opens
// the editor in the host's window, and input goes through the system (SendInput) to the window
// under the cursor, while the test runs the host's message loop: the main menu, the save dialog
// and its keys, the preset browser and a drag out of it, closing and opening again, and a picture
// of the window in every skin. Runs under Wine with a window system (Xvfb).
#include "Units/QvlSkins.h"
#include "support/EditorTestUtil.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace krelto {
namespace {

using namespace testhost;
using namespace vst;

constexpr int kHostWidth = 1000, kHostHeight = 600;
constexpr int kEditorWidth = 936, kEditorHeight = 508;
constexpr int kRounds = 20;
constexpr auto kPumpTimeout = std::chrono::seconds(5);
constexpr int kSettleMs = 60; // a few turns of the editor's timer

// Where the editor's controls are, in the host's window (which sits at the screen's origin).
constexpr int kMenuButtonX = 19, kMenuButtonY = 21;
constexpr int kPresetButtonX = 464, kPresetButtonY = 21;
// The main menu opens below the menu button: 3 px inset, rows of 22 px, separators of 7 px.
constexpr int kMenuItemX = 60;
constexpr int kSavePresetY = 34 + 3 + 22 + 7 + 22 + 11;
// The preset browser (744 x 412 at 96, 48) lists its first item here.
constexpr int kFirstPresetX = 96 + 1 + 12 + 40;
constexpr int kFirstPresetY = 48 + 1 + 36 + 1 + 10;

class EditorHostingWin32 : public ::testing::Test {
 protected:
  // A borderless host window at the screen's origin, so that screen and window points agree.
  static void SetUpTestSuite() {
    Host = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, kHostWidth,
                           kHostHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  static void TearDownTestSuite() { DestroyWindow(Host); }
  void SetUp() override { ASSERT_NE(Host, nullptr); }

  static HWND EditorWindow() {
    return FindWindowExW(Host, nullptr, L"KreltoEditorWindow", nullptr);
  }

  // The host's message loop with its idle calls, for a while or until the condition holds.
  static bool Pump(TTestPlugin& plugin, const std::function<bool()>& done = nullptr,
                   int minimumMs = kSettleMs) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      plugin.Dispatch(effEditIdle);
      const auto waited = std::chrono::steady_clock::now() - start;
      if (waited >= std::chrono::milliseconds(minimumMs) && (!done || done()))
        return true;
      if (waited > kPumpTimeout)
        return false;
      Sleep(2);
    }
  }
  static void SendMouse(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
  }
  static void ClickAt(TTestPlugin& plugin, int x, int y) {
    SetCursorPos(x, y);
    Pump(plugin);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    Pump(plugin);
  }
  static void SendKey(WORD virtualKey, wchar_t unit = 0) {
    INPUT input[2] = {};
    for (INPUT& i : input) {
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = unit ? 0 : virtualKey;
      i.ki.wScan = unit;
      i.ki.dwFlags = unit ? KEYEVENTF_UNICODE : 0;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
  }
  static void Type(TTestPlugin& plugin, const std::wstring& text) {
    for (wchar_t c : text)
      SendKey(0, c);
    Pump(plugin);
  }
  // The host's window as the screen shows it.
  static TImage Screenshot(int width, int height) {
    HDC screen = GetDC(Host);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    TImage image(width, height);
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image.SetPixel(x, y, RgbHex(pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF));
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(Host, screen);
    return image;
  }

  static inline HWND Host = nullptr;
};

TEST_F(EditorHostingWin32, MenuDialogKeysBrowserAndDragThenCloseAndOpenAgain) {
  test::TTempDataRoot data; // before the plugin: it finds its folders when created
  const std::filesystem::path preset =
      data.Root / "Quorvel4" / "Krelto" / "Presets" / "w32e.quorvel4p";
  TTestPlugin plugin;
  plugin.SetParameter(0, 0.25f);
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, Host), 1);
  ERect* rect = nullptr;
  plugin.Dispatch(effEditGetRect, 0, 0, &rect);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, kEditorWidth);
  EXPECT_EQ(rect->bottom - rect->top, kEditorHeight);
  ASSERT_NE(EditorWindow(), nullptr) << "a child window of the host's window";
  Pump(plugin);

  // The main menu, its Save Preset item, then the name typed into the dialog and Enter.
  ClickAt(plugin, kMenuButtonX, kMenuButtonY);
  ClickAt(plugin, kMenuItemX, kSavePresetY);
  Type(plugin, L"w32e");
  SendKey(VK_RETURN);
  ASSERT_TRUE(Pump(plugin, [&] { return std::filesystem::exists(preset); }))
      << "saved through the menu and the name dialog";

  // The preset browser: a drag that starts inside and ends outside keeps it open; a double-click
  // on the preset loads it. The system's warning beep is not the browser's to switch: it keeps
  // its keys from beeping in the editor's own window.
  BOOL beepBefore = FALSE, beepWhileOpen = FALSE;
  SystemParametersInfoW(SPI_GETBEEP, 0, &beepBefore, 0);
  plugin.SetParameter(0, 0);
  ClickAt(plugin, kPresetButtonX, kPresetButtonY);
  SystemParametersInfoW(SPI_GETBEEP, 0, &beepWhileOpen, 0);
  EXPECT_EQ(beepWhileOpen, beepBefore);
  SendKey('Q'); // a letter no preset starts with
  Pump(plugin);
  SetCursorPos(kFirstPresetX, kFirstPresetY);
  Pump(plugin);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  Pump(plugin);
  SetCursorPos(kEditorWidth - 10, kEditorHeight - 10);
  Pump(plugin, nullptr, 200); // longer than the browser's outside-click check
  SendMouse(MOUSEEVENTF_LEFTUP);
  Pump(plugin);
  SetCursorPos(kFirstPresetX, kFirstPresetY);
  Pump(plugin);
  for (int i = 0; i < 2; ++i) {
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
  }
  EXPECT_TRUE(Pump(plugin, [&] { return plugin.GetParameter(0) == 0.25f; }))
      << "the browser stayed open through the drag and loaded the preset";

  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  EXPECT_EQ(EditorWindow(), nullptr);
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, Host), 1);
    plugin.Block(64, {NoteOn(0, 60, 100)});
    Pump(plugin, nullptr, 0);
    plugin.Block(64, {NoteOff(0, 60)});
    ASSERT_EQ(plugin.Dispatch(effEditClose), 1);
    ASSERT_EQ(EditorWindow(), nullptr) << "round " << i;
  }
}

// Hosts seldom give a plugin's window the keys; the editor takes them itself once it shows.
TEST_F(EditorHostingWin32, TheEditorTakesTheKeyboardFocusAfterOpening) {
  TTestPlugin plugin;
  SetFocus(Host);
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, Host), 1);
  EXPECT_TRUE(Pump(plugin, [] { return GetFocus() == EditorWindow(); }));
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
}

TEST_F(EditorHostingWin32, NoWindowForAParentThatIsNoneAndNoCrash) {
  TTestPlugin plugin;
  EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, nullptr), 0);
  EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x4321)), 0);
  plugin.Dispatch(effEditIdle);
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, Host), 1) << "a real window afterwards";
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
}

TEST_F(EditorHostingWin32, EverySkinOnTheScreen) {
  test::TTempDataRoot data;
  const std::filesystem::path settings = data.Root / "Quorvel4" / "Krelto" / "Settings.ini";
  for (int32_t style = 0; style < kStyleCount; ++style) {
    test::WriteFile(settings, "[Config]\r\nStyle=" + std::to_string(style) + "\r\n");
    TTestPlugin plugin;
    ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, Host), 1);
    Pump(plugin, nullptr, 200);
    const TImage shot = Screenshot(kEditorWidth, kEditorHeight);
    EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
    long lit = 0;
    for (int y = 0; y < kEditorHeight; ++y)
      for (int x = 0; x < kEditorWidth; ++x)
        lit += shot.Pixel(x, y) != kBlack;
    EXPECT_GT(lit, kEditorWidth * kEditorHeight / 2) << "the editor painted the host's window";
    std::string name(SkinName(style).StyleName);
    std::replace(name.begin(), name.end(), ' ', '_');
    SavePng(shot, (test::SnapshotDir() / ("win32_editor_in_host_" + name + ".png")).string());
  }
}

} // namespace
} // namespace krelto
