#pragma once
// Renders a form (overlays included) into an image and writes it as PNG under the build folder
// (the test's working folder, or KRELTO_SNAPSHOT_DIR), for people to look at.
#include "Units/QvlSkins.h"
#include "ui/Canvas.h"
#include "ui/Form.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace krelto::test {

inline TImage RenderForm(TForm& form) {
  TImage image(form.Width(), form.Height(), kBlack);
  form.PaintArea(*CreateImageCanvas(image), form.ClientRect());
  form.TakeDirty();
  return image;
}

inline std::filesystem::path SnapshotDir() {
  const char* dir = std::getenv("KRELTO_SNAPSHOT_DIR");
  std::filesystem::path path = dir && *dir ? dir : std::filesystem::current_path() / "snapshots";
  std::filesystem::create_directories(path);
  return path;
}

// A skin's name as it goes into a picture's file name: "Smokey Quartz Kamri" is
// "smokey_quartz_kamri".
inline std::string SkinFileTag(int style) {
  std::string tag(SkinName(style).StyleName);
  for (char& c : tag)
    c = c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
  return tag;
}

inline std::filesystem::path SaveSnapshot(TForm& form, const std::string& name) {
  const auto path = SnapshotDir() / (name + ".png");
  SavePng(RenderForm(form), path.string());
  return path;
}

} // namespace krelto::test
