// The registry of GDI handles, the stock objects, brushes and pens, and the functions that
// work on any kind of object.

#include "platform/win/GdiObjects.h"

#include <QApplication>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"

namespace win::gdi {
namespace {

// Keeps a table from numeric handles to shared objects, and builds the brushes, pens, stock
// objects and blank bitmaps that go into it. The create functions fill an object and pass it to
// AddObject, which returns its number; later calls turn the number back into a shared_ptr through
// FindObject and tell the kind by dynamic cast. One mutex guards the table during a lookup or
// change, but not the use of the object found. Removing a handle drops just the table's reference.
// Stock objects are made on first request and cached by index, with a flag that keeps them in the
// table.
struct Entry {
  std::shared_ptr<GdiObject> object;
  bool stock = false;
};

class Registry {
 public:
  // The number is taken and advanced under the lock, so two threads cannot get the same one. The
  // first object gets 0x20000, the next 0x20001.
  HGDIOBJ Add(std::shared_ptr<GdiObject> object, bool stock) {
    std::lock_guard lock(m_mutex);
    const UINT_PTR id = m_next++;
    m_entries[id] = Entry{std::move(object), stock};
    return reinterpret_cast<HGDIOBJ>(id);
  }
  // The shared_ptr is copied while the lock is held, so a Remove on another thread cannot free the
  // object while the caller uses it.
  std::shared_ptr<GdiObject> Find(HGDIOBJ handle) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(reinterpret_cast<UINT_PTR>(handle));
    return it == m_entries.end() ? nullptr : it->second.object;
  }
  bool IsStock(HGDIOBJ handle) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(reinterpret_cast<UINT_PTR>(handle));
    return it != m_entries.end() && it->second.stock;
  }
  bool Remove(HGDIOBJ handle) {
    // Must be declared before the lock: locals are destroyed in reverse order, so the mutex is
    // released first and the object's destructor runs after it.
    std::shared_ptr<GdiObject> going;  // freed after the lock is let go
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == m_entries.end() || it->second.stock) return false;
    // Moved out before the erase, which would otherwise destroy a last reference with the mutex
    // still held.
    going = std::move(it->second.object);
    m_entries.erase(it);
    return true;
  }

 private:
  std::mutex m_mutex;
  std::unordered_map<UINT_PTR, Entry> m_entries;
  // Above the values that stand for system-colour brushes (COLOR_* + 1).
  UINT_PTR m_next = 0x20000;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::shared_ptr<BrushObject> MakeBrush(const LOGBRUSH& logBrush) {
  auto brush = std::make_shared<BrushObject>();
  brush->logBrush = logBrush;
  return brush;
}

std::shared_ptr<PenObject> MakePen(UINT style, int width, COLORREF color) {
  auto pen = std::make_shared<PenObject>();
  pen->logPen = LOGPEN{style, POINT{width, 0}, color};
  return pen;
}

std::shared_ptr<GdiObject> MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH: return MakeBrush({BS_SOLID, RGB(255, 255, 255), 0});
    case LTGRAY_BRUSH: return MakeBrush({BS_SOLID, RGB(192, 192, 192), 0});
    case GRAY_BRUSH: return MakeBrush({BS_SOLID, RGB(128, 128, 128), 0});
    case DKGRAY_BRUSH: return MakeBrush({BS_SOLID, RGB(64, 64, 64), 0});
    case BLACK_BRUSH: return MakeBrush({BS_SOLID, RGB(0, 0, 0), 0});
    case NULL_BRUSH: return MakeBrush({BS_NULL, 0, 0});
    // Same colour as WHITE_BRUSH but a separate object with its own handle, because in Win32
    // SetDCBrushColor changes what this one paints.
    case DC_BRUSH: return MakeBrush({BS_SOLID, RGB(255, 255, 255), 0});
    case WHITE_PEN: return MakePen(PS_SOLID, 0, RGB(255, 255, 255));
    case BLACK_PEN: return MakePen(PS_SOLID, 0, RGB(0, 0, 0));
    case NULL_PEN: return MakePen(PS_NULL, 0, 0);
    case DC_PEN: return MakePen(PS_SOLID, 0, RGB(0, 0, 0));
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
      auto font = std::make_shared<FontObject>();
      // The LOGFONT is kept beside the QFont made from it, so that GetObject can return the
      // description.
      font->logFont = StockLogFont(index);
      font->font = FontFromLogFont(font->logFont);
      return font;
    }
    default:
      return nullptr;
  }
}

}  // namespace

// A null object gives a null handle, so the result of a maker that failed can be passed straight
// in.
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
  return object ? TheRegistry().Add(std::move(object), false) : nullptr;
}
HGDIOBJ AddStockObject(std::shared_ptr<GdiObject> object) {
  return object ? TheRegistry().Add(std::move(object), true) : nullptr;
}
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
  return handle ? TheRegistry().Find(handle) : nullptr;
}
bool IsStock(HGDIOBJ handle) { return TheRegistry().IsStock(handle); }
// The temporary object is dropped after the registry has released its lock, and only if an entry
// was really removed; for a stock or unknown handle it is left alone.
bool RemoveObject(HGDIOBJ handle) {
  if (!TheRegistry().Remove(handle)) return false;
  ForgetTemporaryObject(handle);
  return true;
}

QImage::Format FormatOfDepth(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return QImage::Format_Mono;
    case 8: return QImage::Format_Indexed8;
    case 16: return QImage::Format_RGB16;
    case 24: return QImage::Format_BGR888;
    case 32: return QImage::Format_ARGB32_Premultiplied;
    default: return QImage::Format_Invalid;
  }
}

QImage OpaqueImage(const BitmapObject& bitmap) {
  if (bitmap.bitsPerPixel != 32) return bitmap.image.convertToFormat(QImage::Format_RGB32);
  // Same bytes, read as RGB32 (which ignores the fourth byte), so nothing is unpremultiplied.
  const QImage& image = bitmap.image;
  // The inner QImage only borrows the bitmap's memory; copy() gives the result pixels of its own,
  // so it may outlive the bitmap. A pixel with the bytes 10, 20, 30, 0 comes out as blue 10, green
  // 20, red 30.
  return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32).copy();
}

std::shared_ptr<BitmapObject> MakeBitmap(int width, int height, int bitsPerPixel) {
  const QImage::Format format = FormatOfDepth(bitsPerPixel);
  if (format == QImage::Format_Invalid || width <= 0 || height <= 0) return nullptr;
  QImage image(width, height, format);
  if (image.isNull()) return nullptr;
  // QImage leaves new memory uninitialised. At 24 bpp a row of 10 pixels has 30 bytes of colour in
  // 32 bytes of storage, and the last 2 are cleared as well.
  std::memset(image.bits(), 0, static_cast<size_t>(image.sizeInBytes()));  // row padding too
  if (bitsPerPixel == 1) {
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  } else if (bitsPerPixel == 8) {
    // Win32's default colour table: the grey ramp stands in for the system palette.
    QList<QRgb> table;
    // Index i is grey level i, so the zero-filled pixels read as black.
    for (int i = 0; i < 256; ++i) table.append(qRgb(i, i, i));
    image.setColorTable(table);
  }
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->image = std::move(image);
  bitmap->bitsPerPixel = bitsPerPixel;
  return bitmap;
}

}  // namespace win::gdi

using namespace win::gdi;

BOOL DeleteObject(HGDIOBJ object) {
  if (!object || !FindObject(object)) return FALSE;
  // Has to come before RemoveObject, which returns false for a stock object and would turn this
  // success into FALSE.
  if (IsStock(object)) return TRUE;
  // If two threads delete the same handle at once, both may get this far, but only the one that
  // removes the entry returns TRUE.
  return RemoveObject(object) ? TRUE : FALSE;
}

// An icon or cursor reports type 0, so its result here is the same as for an unknown handle.
DWORD GetObjectType(HGDIOBJ object) {
  const auto found = FindObject(object);
  return found ? found->Type() : 0;
}

HGDIOBJ GetStockObject(int index) {
  static std::mutex mutex;
  static std::unordered_map<int, HGDIOBJ> handles;
  // Held from the lookup to the insertion; otherwise two threads asking for the same new index
  // could each register an object and get different handles.
  std::lock_guard lock(mutex);
  auto it = handles.find(index);
  if (it != handles.end()) return it->second;
  std::shared_ptr<GdiObject> object = MakeStock(index);
  // An index without a stock object is not cached; it returns null on each request.
  if (!object) return nullptr;
  HGDIOBJ handle = AddStockObject(std::move(object));
  handles[index] = handle;
  return handle;
}

namespace {

template <class T>
int CopyOut(const T& value, int size, void* buffer) {
  if (!buffer) return static_cast<int>(sizeof(T));
  // sizeof is cast to int so that a negative size counts as too small instead of becoming a huge
  // unsigned number.
  if (size < static_cast<int>(sizeof(T))) return 0;
  *static_cast<T*>(buffer) = value;
  return static_cast<int>(sizeof(T));
}

}  // namespace

int GetObject(HGDIOBJ object, int size, void* buffer) {
  const auto found = FindObject(object);
  if (!found) return 0;
  if (auto bitmap = std::dynamic_pointer_cast<BitmapObject>(found)) {
    BITMAP info{};
    info.bmWidth = bitmap->image.width();
    info.bmHeight = bitmap->image.height();
    // Includes the row padding: a 1 bpp bitmap 33 pixels wide needs 5 bytes a row and reports 8.
    info.bmWidthBytes = static_cast<LONG>(bitmap->image.bytesPerLine());
    info.bmPlanes = 1;
    info.bmBitsPixel = static_cast<WORD>(bitmap->bitsPerPixel);
    return CopyOut(info, size, buffer);
  }
  if (auto brush = std::dynamic_pointer_cast<BrushObject>(found)) return CopyOut(brush->logBrush, size, buffer);
  if (auto pen = std::dynamic_pointer_cast<PenObject>(found)) return CopyOut(pen->logPen, size, buffer);
  if (auto font = std::dynamic_pointer_cast<FontObject>(found)) {
    // LOGFONT holds a QString: it is assigned, never copied bytewise.
    if (!buffer) return static_cast<int>(sizeof(LOGFONT));
    // The buffer must already hold a constructed LOGFONT, since assigning to its QString in raw
    // memory is undefined.
    if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
    *static_cast<LOGFONT*>(buffer) = font->logFont;
    return static_cast<int>(sizeof(LOGFONT));
  }
  // Regions and icons end here: they have no description to copy.
  return 0;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
  if (!logBrush) return nullptr;
  auto brush = MakeBrush(*logBrush);
  if (logBrush->lbStyle == BS_PATTERN) {
    auto pattern = Find<BitmapObject>(reinterpret_cast<HGDIOBJ>(logBrush->lbHatch));
    if (!pattern) return nullptr;
    // Copying the object shares the QImage's pixels until one side is modified, so this is cheap.
    // logBrush.lbHatch still holds the original bitmap's handle, even after that bitmap is
    // deleted.
    brush->pattern = std::make_shared<BitmapObject>(*pattern);
  }
  return static_cast<HBRUSH>(AddObject(brush));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  // Keeps the low 24 bits of the colour: 0x01FF8040 becomes 0x00FF8040.
  const LOGBRUSH logBrush{BS_SOLID, color & 0x00FFFFFF, 0};
  return CreateBrushIndirect(&logBrush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  const LOGBRUSH logBrush{BS_HATCHED, color & 0x00FFFFFF, static_cast<ULONG_PTR>(hatch)};
  return CreateBrushIndirect(&logBrush);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  // The handle travels in lbHatch, where CreateBrushIndirect looks it up; a null or deleted bitmap
  // therefore gives a null brush.
  const LOGBRUSH logBrush{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
  return CreateBrushIndirect(&logBrush);
}

HPEN CreatePenIndirect(const LOGPEN* logPen) {
  if (!logPen) return nullptr;
  auto pen = std::make_shared<PenObject>();
  pen->logPen = *logPen;
  // Masks the pen's own copy, so the caller's LOGPEN stays as it was; CreatePen relies on this and
  // passes its colour on unmasked.
  pen->logPen.lopnColor &= 0x00FFFFFF;
  return static_cast<HPEN>(AddObject(pen));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  const LOGPEN logPen{static_cast<UINT>(style), POINT{width, 0}, color};
  return CreatePenIndirect(&logPen);
}
