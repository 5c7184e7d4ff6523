#include "Units/QvlFiles.h"
#include "ui/Image.h"
#include "ui/win32/GdiPlus.h"

#include <stdexcept>
#include <vector>

namespace krelto {

namespace {

// The class id of GDI+'s PNG encoder, looked up by its MIME type.
bool PngEncoder(CLSID& id) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
    return false;
  std::vector<BYTE> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok)
    return false;
  for (UINT i = 0; i < count; ++i)
    if (std::wstring_view(encoders[i].MimeType) == L"image/png") {
      id = encoders[i].Clsid;
      return true;
    }
  return false;
}

} // namespace

// GDI+ writes the straight-alpha RGBA PNG from our premultiplied pixels itself.
void SavePng(const TImage& image, const std::string& path) {
  const std::unique_ptr<Gdiplus::Bitmap> bitmap = WrapImage(image);
  CLSID encoder{};
  if (!PngEncoder(encoder))
    throw std::runtime_error("Cannot start PNG writer");
  if (bitmap->Save(Utf8ToPath(path).c_str(), &encoder, nullptr) != Gdiplus::Ok)
    throw std::runtime_error("Cannot write " + path);
}

} // namespace krelto
