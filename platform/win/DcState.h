#pragma once
// Inside the painting layer: the state of a device context, and the painter its drawing goes
// through. Not for code outside platform/win.

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/DeviceContext.h"
#include "platform/win/GdiObjects.h"

class CDC;

namespace win::gdi {

enum class DcKind {
  Window,  // a painter open on a window during its paint
  Memory,  // the bitmap selected in it
  Layer,   // outside a paint: the layer over a window (LayerOverlay)
  Null,    // draws nowhere (the screen, a window that is not painting)
};

struct DcAttributes {
  HGDIOBJ bitmap = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  std::shared_ptr<BitmapObject> bitmapObject;  // keeps a deleted but selected bitmap alive
  std::shared_ptr<PenObject> penObject;
  std::shared_ptr<BrushObject> brushObject;
  std::shared_ptr<FontObject> fontObject;
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int rop2 = 13;  // R2_COPYPEN
  int stretchMode = 1;
  UINT textAlign = 0;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  POINT position{0, 0};
  std::optional<QRegion> clip;  // device coordinates
};

// What SaveDC keeps: the attributes and the colours and mode kept in HDC__.
struct SavedDc {
  DcAttributes attributes;
  COLORREF textColor;
  COLORREF bkColor;
  int bkMode;
};

struct DcState {
  DcKind kind = DcKind::Window;
  HWND hwnd = nullptr;
  QPointer<QWidget> widget;                 // the window's client widget (window, layer)
  std::unique_ptr<QPainter> ownPainter;     // BeginPaint and GetDC inside a paint
  QRect paintRect;                          // window contexts: where the paint draws
  QRect paintClip;                          // window contexts: the area being painted, if known
  DcAttributes attributes;
  std::vector<SavedDc> saved;              // SaveDC
  std::unique_ptr<CDC> wrapper;             // CDC::FromHandle's object for this context
  CDC* permanent = nullptr;                 // the CDC object attached to it, if any
};

// The state of a context, made with the defaults of its kind on first use. A context handed
// out by the window layer (no state yet) is a window context of the window its painter paints.
DcState& StateOf(HDC dc);
// Makes a context of this layer; registered so that DeleteDC and ReleaseDC can check it.
HDC NewDc(DcKind kind, HWND hwnd, QWidget* widget);
bool IsOwnDc(HDC dc);
void FreeDc(HDC dc);

// Logical to device coordinates of the context.
QPoint ToDevice(HDC dc, int x, int y);
QRect ToDevice(HDC dc, const QRect& logical);

// The colours in effect (Win32's defaults when unset).
COLORREF TextColorOf(HDC dc);
COLORREF BkColorOf(HDC dc);
int BkModeOf(HDC dc);
QFont FontOf(HDC dc);

// Where the context's pixels are, in device coordinates: the bitmap of a memory context, the
// window's client area (or the paint's area) of a window context, nothing for a null one.
QRect DeviceBounds(HDC dc);
// The device area that drawing may touch: bounds and clip, and for a window context the area
// its paint repaints (drawing elsewhere would be clipped away: it is not even computed).
QRegion DrawableRegion(HDC dc);

// Gives the context's drawing a QPainter in logical coordinates (window origin applied, clip
// set, antialiasing off as GDI draws). For a memory context whose bitmap Qt cannot paint on
// (1 and 8 bits per pixel) the painting goes to a 32-bit copy that is converted back at the end.
// `painter()` is null when the context draws nowhere.
class ScopedPainter {
 public:
  explicit ScopedPainter(HDC dc);
  ~ScopedPainter();
  ScopedPainter(const ScopedPainter&) = delete;
  ScopedPainter& operator=(const ScopedPainter&) = delete;
  QPainter* painter() const { return m_painter; }

 private:
  HDC m_dc;
  QPainter* m_painter = nullptr;
  bool m_saved = false;
  std::unique_ptr<QPainter> m_own;
  QImage m_converted;
  std::shared_ptr<BitmapObject> m_bitmap;
};

// The painter a window or layer context draws with, null for the others.
QPainter* DevicePainter(HDC dc);

}  // namespace win::gdi
