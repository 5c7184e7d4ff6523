#include "ui/win32/GdiPlus.h"

#include "ui/Image.h"

#include <mutex>

namespace krelto {

void EnsureGdiPlus() {
  static std::once_flag started;
  std::call_once(started, [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
  });
}

std::unique_ptr<Gdiplus::Bitmap> WrapImage(const TImage& image) {
  EnsureGdiPlus();
  // GDI+ writes only through a bitmap that a graphics draws into; a source bitmap is only read,
  // so handing it the const buffer is safe.
  return std::make_unique<Gdiplus::Bitmap>(
      image.Width(), image.Height(), image.Stride(), PixelFormat32bppPARGB,
      reinterpret_cast<BYTE*>(const_cast<uint32_t*>(image.Data())));
}

} // namespace krelto
