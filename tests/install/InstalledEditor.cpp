// Opens a plugin library's editor the way a host does and keeps what it shows: loads the library
// by its path, creates an instance through VSTPluginMain, opens the editor in a parent window on a
// private X server, idles it, and captures the parent's pixels. install_test.sh runs it on the
// built library and on the installed one with the source and build trees hidden.
//
// Usage: krelto_installed_editor PLUGIN OUT [REFERENCE]
//   Writes OUT.png (to look at) and OUT.pixels (to compare). With REFERENCE (an earlier
//   OUT.pixels), fails unless every pixel is the same, saying where they differ.
// Exit codes: 0 done (and the same), 4 different, 2 the plugin or the editor failed (others: a
// sanitizer's findings).
#include "support/LeakSuppressions.h"
#include "support/Xvfb.h"
#include "ui/Image.h"
#include "vst/VSTAbi.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace krelto;
using namespace krelto::vst;

constexpr int kFailed = 2;
constexpr int kDifferent = 4;
constexpr int kIdleRounds = 20;
constexpr auto kIdlePause = std::chrono::milliseconds(15);

VstIntPtr Host(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "krelto_installed_editor: %s\n", what.c_str());
  return kFailed;
}

struct TShot {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Rgb; // 0xRRGGBB per pixel, rows packed
};

void Save(const TShot& shot, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const int32_t size[2] = {shot.Width, shot.Height};
  out.write(reinterpret_cast<const char*>(size), sizeof size);
  out.write(reinterpret_cast<const char*>(shot.Rgb.data()),
            std::streamsize(shot.Rgb.size() * sizeof(uint32_t)));
}

bool Load(const std::string& path, TShot& shot) {
  std::ifstream in(path, std::ios::binary);
  int32_t size[2] = {};
  if (!in.read(reinterpret_cast<char*>(size), sizeof size) || size[0] <= 0 || size[1] <= 0)
    return false;
  shot.Width = size[0];
  shot.Height = size[1];
  shot.Rgb.resize(size_t(shot.Width) * size_t(shot.Height));
  return bool(in.read(reinterpret_cast<char*>(shot.Rgb.data()),
                      std::streamsize(shot.Rgb.size() * sizeof(uint32_t))));
}

int Compare(const TShot& shot, const TShot& reference) {
  if (shot.Width != reference.Width || shot.Height != reference.Height) {
    std::fprintf(stderr, "the editor is %dx%d, the reference %dx%d\n", shot.Width, shot.Height,
                 reference.Width, reference.Height);
    return kDifferent;
  }
  long different = 0;
  int left = shot.Width, top = shot.Height, right = -1, bottom = -1;
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x) {
      const size_t i = size_t(y) * size_t(shot.Width) + size_t(x);
      if (shot.Rgb[i] == reference.Rgb[i])
        continue;
      ++different;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  if (different == 0)
    return 0;
  std::fprintf(stderr, "%ld pixels differ from the reference, within x %d..%d, y %d..%d\n",
               different, left, right, top, bottom);
  return kDifferent;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: krelto_installed_editor PLUGIN OUT [REFERENCE]\n");
    return kFailed;
  }
  const std::string out = argv[2];

  test::TXvfb server;
  if (!server.Start())
    return Fail("Xvfb could not be started");
  Display* host = XOpenDisplay(server.Name.c_str());
  if (!host)
    return Fail("no connection to " + server.Name);
  setenv("DISPLAY", server.Name.c_str(), 1); // the editor opens its own connection

  // Kept loaded until the process ends, as hosts do.
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library)
    return Fail(std::string("cannot load the plugin: ") + dlerror());
  auto entry = reinterpret_cast<AEffect* (*)(AudioMasterCallback)>(dlsym(library, "VSTPluginMain"));
  AEffect* effect = entry ? entry(&Host) : nullptr;
  if (!effect)
    return Fail("no instance from VSTPluginMain");
  const auto dispatch = [effect](int32_t opcode, VstIntPtr value = 0, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, 0);
  };
  dispatch(effOpen);
  ERect* rect = nullptr;
  dispatch(effEditGetRect, 0, &rect);
  if (!rect)
    return Fail("no editor size");
  TShot shot;
  shot.Width = rect->right - rect->left;
  shot.Height = rect->bottom - rect->top;

  const Window parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0,
                                            unsigned(shot.Width), unsigned(shot.Height), 0, 0, 0);
  XMapWindow(host, parent);
  XSync(host, False);
  if (dispatch(effEditOpen, 0, reinterpret_cast<void*>(parent)) != 1)
    return Fail("the editor did not open");
  for (int i = 0; i < kIdleRounds; ++i) {
    XSync(host, False);
    dispatch(effEditIdle);
    std::this_thread::sleep_for(kIdlePause);
  }
  XImage* image = XGetImage(host, parent, 0, 0, unsigned(shot.Width), unsigned(shot.Height),
                            AllPlanes, ZPixmap);
  if (!image)
    return Fail("the parent window could not be read");
  TImage png(shot.Width, shot.Height);
  shot.Rgb.reserve(size_t(shot.Width) * size_t(shot.Height));
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x) {
      const auto rgb = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
      shot.Rgb.push_back(rgb);
      png.SetPixel(x, y, RgbHex(rgb));
    }
  XDestroyImage(image);
  dispatch(effEditClose);
  dispatch(effClose);
  XDestroyWindow(host, parent);
  XCloseDisplay(host);

  Save(shot, out + ".pixels");
  SavePng(png, out + ".png");
  if (argc == 3)
    return 0;
  TShot reference;
  if (!Load(argv[3], reference))
    return Fail(std::string("cannot read the reference ") + argv[3]);
  return Compare(shot, reference);
}
