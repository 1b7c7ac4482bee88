#pragma once
// Inside the painting layer: what GDI handles stand for, and the registry that hands them out.
// A handle is a number that is never reused and never dereferenced; a deleted handle makes
// every function fail. Objects are shared: a device context keeps what is selected in it
// alive after DeleteObject. Not for code outside platform/win.
//
// Threads: the registry is locked, so handles can be made, found and deleted on any thread
// (the animation thread of a picture draws into a memory device context). One object is not
// locked: the program keeps two threads from using the same bitmap at once.

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <memory>

#include "platform/win/GdiTypes.h"

namespace win::gdi {

struct GdiObject {
  virtual ~GdiObject() = default;
  virtual UINT Type() const = 0;
};

// Pixels of the bitmap's own depth, rows top-down and padded to 32 bits:
//   1 bpp  QImage::Format_Mono (bit 0 black, 1 white; leftmost pixel in the high bit)
//   8 bpp  QImage::Format_Indexed8 with its colour table
//   16 bpp QImage::Format_RGB16 (5-6-5 words, little-endian)
//   24 bpp QImage::Format_BGR888 (bytes blue, green, red)
//   32 bpp QImage::Format_ARGB32_Premultiplied (bytes blue, green, red, alpha)
struct BitmapObject final : GdiObject {
  UINT Type() const override { return OBJ_BITMAP; }
  QImage image;
  int bitsPerPixel = 32;
};

struct BrushObject final : GdiObject {
  UINT Type() const override { return OBJ_BRUSH; }
  LOGBRUSH logBrush{};
  std::shared_ptr<BitmapObject> pattern;  // BS_PATTERN: a copy of the pattern bitmap
};

struct PenObject final : GdiObject {
  UINT Type() const override { return OBJ_PEN; }
  LOGPEN logPen{};
};

struct FontObject final : GdiObject {
  UINT Type() const override { return OBJ_FONT; }
  LOGFONT logFont{};
  QFont font;
};

struct RegionObject final : GdiObject {
  UINT Type() const override { return OBJ_REGION; }
  QRegion region;
};

// An icon or a cursor (HICON, HCURSOR): its picture and, for cursors, the Qt cursor.
struct IconObject final : GdiObject {
  UINT Type() const override { return 0; }
  QImage image;
  QCursor cursor;
};

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
// Stock objects are never deleted (DeleteObject succeeds and keeps them).
HGDIOBJ AddStockObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> Find(const void* handle) {
  return std::dynamic_pointer_cast<T>(FindObject(const_cast<void*>(handle)));
}
bool IsStock(HGDIOBJ handle);
// False for stock objects and unknown handles.
bool RemoveObject(HGDIOBJ handle);
// The class library's temporary object of a handle goes with the handle (AfxGdi.cpp).
void ForgetTemporaryObject(HGDIOBJ handle);

// A zero-filled bitmap of 1, 8, 16, 24 or 32 bits per pixel; null for another depth or a
// size that cannot be allocated.
std::shared_ptr<BitmapObject> MakeBitmap(int width, int height, int bitsPerPixel);
QImage::Format FormatOfDepth(int bitsPerPixel);
// The bitmap's colours as QImage::Format_RGB32: the fourth byte of a 32-bit pixel is not alpha
// to GDI, so it is dropped rather than applied.
QImage OpaqueImage(const BitmapObject& bitmap);
// An icon or cursor from a picture file (.ico, .cur with its hot spot, or any picture), scaled
// when cx or cy is not 0; null when it cannot be read.
HICON MakeIconFromFile(const QString& path, bool cursor, int cx, int cy);
// Qt's colours from Win32's.
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace win::gdi
