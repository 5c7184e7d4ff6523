#pragma once
// Private to the Windows backend: GDI+ as it draws, measures and writes PNG files. Its headers
// want min and max in their namespace (the build defines NOMINMAX for everything else).
//
// Thread rules: GDI+ objects are used by one thread at a time; EnsureGdiPlus on any thread.
#include <windows.h>
// windows.h names DrawTextA and DrawTextW DrawText; the canvas has a DrawText of its own.
#undef DrawText

#include <algorithm>
#include <memory>

namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

namespace krelto {

// Starts GDI+ for the process the first time it is needed (never from DllMain, where it must not
// start). It stays up until the process ends, as the fonts it holds do: shutting it down while a
// host still runs another instance's editor would pull the ground from under it.
void EnsureGdiPlus();

// A GDI+ bitmap over an image's pixels, which it draws into or reads from in place: TImage's
// premultiplied ARGB words are GDI+'s PixelFormat32bppPARGB.
class TImage;
std::unique_ptr<Gdiplus::Bitmap> WrapImage(const TImage& image);

} // namespace krelto
