// Bitmaps that keep their depth: creation, pixel access, loading and copying.

#include <QFile>
#include <algorithm>
#include <cstring>

#include "platform/win/DcState.h"
#include "platform/win/Gdi.h"
#include "platform/win/PictureDecode.h"
#include "platform/win/Resources.h"

using namespace win::gdi;

namespace {

// The image at another size, nearest pixel, in its own format.
QImage ScaledNearest(const QImage& image, int width, int height) {
  // A deep copy, since a plain QImage copy would share its pixels with the source.
  if (width == image.width() && height == image.height()) return image.copy();
  QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // Scaling may change the pixel format. Converting back with the old colour table keeps the image
  // in line with the depth stored in its bitmap object.
  if (scaled.format() != image.format()) scaled = scaled.convertToFormat(image.format(), image.colorTable());
  return scaled;
}

std::shared_ptr<BitmapObject> Monochrome(const BitmapObject& source) {
  auto mono = MakeBitmap(source.image.width(), source.image.height(), 1);
  if (!mono) return nullptr;
  const QImage rgb = OpaqueImage(source);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    // Index 1 stands for light. qGray weighs red, green and blue by 11, 16 and 5 out of 32, so
    // pure green gives 255 * 16 / 32 = 127 and turns dark, while yellow gives 215 and turns light.
    for (int x = 0; x < rgb.width(); ++x) mono->image.setPixel(x, y, qGray(in[x]) >= 128 ? 1 : 0);
  }
  return mono;
}

HBITMAP Register(std::shared_ptr<BitmapObject> bitmap) {
  return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  auto bitmap = MakeBitmap(width, height, static_cast<int>(bitsPerPixel));
  if (!bitmap) return nullptr;
  // Registered before the pixels are filled in, because SetBitmapBits finds the bitmap by its
  // handle.
  HBITMAP handle = Register(bitmap);
  if (bits) SetBitmapBits(handle, static_cast<DWORD>(bitmap->image.sizeInBytes()), bits);
  return handle;
}

HBITMAP CreateBitmapIndirect(const BITMAP* info) {
  if (!info) return nullptr;
  return CreateBitmap(info->bmWidth, info->bmHeight, info->bmPlanes, info->bmBitsPixel, info->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  int depth = 32;
  // Only a memory context with a bitmap selected decides the depth: if that bitmap has 1 bit per
  // pixel, so does the new one. Window contexts and null keep 32.
  if (dc && StateOf(dc).kind == DcKind::Memory && StateOf(dc).attributes.bitmapObject) {
    depth = StateOf(dc).attributes.bitmapObject->bitsPerPixel;
  }
  return Register(MakeBitmap(width, height, depth));
}

LONG GetBitmapBits(HBITMAP handle, LONG size, void* bits) {
  auto bitmap = Find<BitmapObject>(handle);
  if (!bitmap || !bits || size <= 0) return 0;
  // Never reads past the image: asking for 100 bytes of a 64-byte image copies 64 and returns 64.
  const qsizetype count = std::min<qsizetype>(size, bitmap->image.sizeInBytes());
  std::memcpy(bits, bitmap->image.constBits(), static_cast<size_t>(count));
  return static_cast<LONG>(count);
}

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
  auto bitmap = Find<BitmapObject>(handle);
  if (!bitmap || !bits) return 0;
  const qsizetype count = std::min<qsizetype>(size, bitmap->image.sizeInBytes());
  // The non-const bits() first separates the image from any QImage that shares its pixels, so only
  // this bitmap changes.
  std::memcpy(bitmap->image.bits(), bits, static_cast<size_t>(count));
  return static_cast<LONG>(count);
}

BOOL GetBitmapDimensionEx(HBITMAP handle, SIZE* size) {
  auto bitmap = Find<BitmapObject>(handle);
  if (!bitmap || !size) return FALSE;
  *size = SIZE{0, 0};  // Win32 keeps a dimension only when SetBitmapDimensionEx set one
  return TRUE;
}

HBITMAP LoadBitmapFromMemory(const void* data, size_t size) {
  if (!data || size == 0) return nullptr;
  // Wraps the caller's memory without copying it, so the data has to stay valid during the call.
  const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
  auto bitmap = DecodePicture(bytes);
  return bitmap ? Register(bitmap) : nullptr;
}

// With LR_LOADFROMFILE the name is a file path, otherwise a resource name to look up. The module
// handle is not used. Unknown types and unreadable files give null.
HANDLE LoadImage(HINSTANCE, const QString& name, UINT type, int cx, int cy, UINT flags) {
  QString path = name;
  if (!(flags & LR_LOADFROMFILE)) {
    const QStringList extensions = type == IMAGE_BITMAP ? QStringList{".bmp", ".png"}
                                   : type == IMAGE_CURSOR ? QStringList{".cur", ".png", ".ico"}
                                                          : QStringList{".ico", ".png"};
    path = win::FindResourceFile(name, extensions);
  }
  if (path.isEmpty()) return nullptr;
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) return MakeIconFromFile(path, type == IMAGE_CURSOR, cx, cy);
  if (type != IMAGE_BITMAP) return nullptr;
  QFile file(path);
  // The size is checked before readAll, so an oversized file is not read into memory.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes) return nullptr;
  auto bitmap = DecodePicture(file.readAll());
  if (!bitmap) return nullptr;
  if (flags & LR_MONOCHROME) bitmap = Monochrome(*bitmap);
  // Checked again because Monochrome can return null.
  if (bitmap && (cx > 0 || cy > 0)) {
    // A size of 0 keeps that side as it is, and the proportions are not preserved: a 16 by 16
    // picture with cx 32 and cy 0 becomes 32 by 16.
    bitmap->image = ScaledNearest(bitmap->image, cx > 0 ? cx : bitmap->image.width(),
                                  cy > 0 ? cy : bitmap->image.height());
  }
  return bitmap ? Register(bitmap) : nullptr;
}

HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    auto icon = Find<IconObject>(image);
    if (!icon) return nullptr;
    // Icons and cursors are copied as they are; cx and cy have no effect on them.
    auto copy = std::make_shared<IconObject>(*icon);
    if (flags & LR_COPYDELETEORG) DeleteObject(image);
    return AddObject(copy);
  }
  if (type != IMAGE_BITMAP) return nullptr;
  auto source = Find<BitmapObject>(image);
  if (!source) return nullptr;
  std::shared_ptr<BitmapObject> copy =
      (flags & LR_MONOCHROME) ? Monochrome(*source) : std::make_shared<BitmapObject>(*source);
  // Each failure returns before the original is deleted, so LR_COPYDELETEORG cannot cost the
  // caller the only image.
  if (!copy) return nullptr;
  const int width = cx > 0 ? cx : copy->image.width();
  const int height = cy > 0 ? cy : copy->image.height();
  copy->image = ScaledNearest(copy->image, width, height);  // a copy of its own pixels
  // QImage returns a null image when scaling fails, for example for lack of memory.
  if (copy->image.isNull()) return nullptr;
  if (flags & LR_COPYDELETEORG) DeleteObject(image);
  return Register(copy);
}
