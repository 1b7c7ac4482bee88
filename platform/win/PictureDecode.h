#pragma once
// Inside the painting layer: picture files as bitmaps that keep the depth a Win32 bitmap of the
// file would have. Not for code outside platform/win.

#include <QByteArray>
#include <memory>

#include "platform/win/GdiObjects.h"

namespace win::gdi {

// A BMP file ("BM" header) at its own depth: 1-bit black-and-white files stay monochrome,
// other 1-bit, 4-bit and 8-bit files become 8-bit indexed, 16-bit files 5-6-5, 24 and 32 bits
// keep their bytes (the fourth byte of a 32-bit pixel included). Null for a damaged file.
std::shared_ptr<BitmapObject> DecodeBmp(const QByteArray& data);
// BMP as above; any other picture Qt reads (PNG, JPEG, GIF) as 24 bits, or 32 bits with
// premultiplied alpha when it has transparency. Null when nothing can read it.
std::shared_ptr<BitmapObject> DecodePicture(const QByteArray& data);
// A QImage of any format as a bitmap of 24 or 32 bits (32 when it has an alpha channel).
std::shared_ptr<BitmapObject> BitmapFromImage(const QImage& image);

}  // namespace win::gdi
