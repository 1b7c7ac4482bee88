// Device contexts: their kinds, selected objects, modes, coordinates and clipping, and the
// painter their drawing goes through.

#include <QGuiApplication>
#include <QScreen>
#include <mutex>
#include <unordered_set>

#include "platform/win/AfxGdi.h"
#include "platform/win/DcState.h"
#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "platform/win/LayerOverlay.h"
#include "platform/win/WndBridge.h"

namespace win::gdi {
namespace {

std::mutex g_dcMutex;
// Contexts made by NewDc and not yet freed. Those the window layer keeps on the stack are absent,
// so DeleteDC, ReleaseDC and EndPaint refuse them instead of deleting them.
std::unordered_set<HDC> g_ownDcs;

HGDIOBJ DefaultBitmap() {
  // Made once, on first use, and shared by the memory contexts until another bitmap is selected
  // into them.
  static HGDIOBJ handle = AddStockObject(MakeBitmap(1, 1, 1));
  return handle;
}

// Sets each handle together with its shared object, since drawing uses the object and SelectObject
// returns the handle. The kind must be set before the call: only a memory context gets a bitmap.
void SelectDefaults(DcState& state) {
  DcAttributes& a = state.attributes;
  a.pen = GetStockObject(BLACK_PEN);
  a.penObject = Find<PenObject>(a.pen);
  a.brush = GetStockObject(WHITE_BRUSH);
  a.brushObject = Find<BrushObject>(a.brush);
  a.font = GetStockObject(SYSTEM_FONT);
  a.fontObject = Find<FontObject>(a.font);
  if (state.kind == DcKind::Memory) {
    a.bitmap = DefaultBitmap();
    a.bitmapObject = Find<BitmapObject>(a.bitmap);
  }
}

// The area the window's paint being delivered repaints, in the coordinates of `widget` when it
// is the window's client; empty when unknown (the whole widget).
QRect PaintingArea(const win::detail::WindowRecord* record, const QWidget* widget) {
  // The recorded area is in the client widget's coordinates, so it means nothing for a painter
  // open on another widget.
  if (!record || !record->bridge || record->bridge->ClientWidget() != widget) return QRect();
  return record->painting & widget->rect();
}

}  // namespace

// Detaching must come before the delete, which destroys the wrapper along with the rest of the
// state.
void DcStateDeleter::operator()(DcState* state) const {
  if (state && state->wrapper) state->wrapper->Detach();  // the wrapper does not own the context
  delete state;
}

DcState& StateOf(HDC dc) {
  if (!dc->state) {
    dc->state.reset(new DcState);
    DcState& state = *dc->state;
    // NewDc attaches a state itself, so only contexts made elsewhere get here. Without a painter
    // the context draws nowhere, yet objects and modes can still be selected in it.
    state.kind = dc->painter ? DcKind::Window : DcKind::Null;
    if (dc->painter) {
      // A painter on something other than a widget leaves the widget null and paintRect empty,
      // which makes DrawableRegion empty too.
      auto* widget = dynamic_cast<QWidget*>(dc->painter->device());
      state.widget = widget;
      if (win::detail::WindowRecord* record = widget ? win::detail::NearestRecord(widget) : nullptr) {
        state.hwnd = record->hwnd;
        state.paintClip = PaintingArea(record, widget);
      }
      if (widget) state.paintRect = widget->rect();
    }
    SelectDefaults(state);
  }
  return *dc->state;
}

HDC NewDc(DcKind kind, HWND hwnd, QWidget* widget) {
  HDC dc = new HDC__;
  dc->state.reset(new DcState);
  DcState& state = *dc->state;
  state.kind = kind;
  state.hwnd = hwnd;
  state.widget = widget;
  if (widget) state.paintRect = widget->rect();
  SelectDefaults(state);
  std::lock_guard lock(g_dcMutex);
  g_ownDcs.insert(dc);
  return dc;
}

bool IsOwnDc(HDC dc) {
  std::lock_guard lock(g_dcMutex);
  return g_ownDcs.count(dc) != 0;
}

void FreeDc(HDC dc) {
  {
    std::lock_guard lock(g_dcMutex);
    // Erasing the entry claims the context: a second call, or one with a foreign handle, finds
    // nothing and returns without deleting. The lock ends with this block, so destructors run
    // without it.
    if (g_ownDcs.erase(dc) == 0) return;
  }
  // Ends the QPainter first, before the wrapper and the selected objects go.
  if (dc->state) dc->state->ownPainter.reset();
  delete dc;
}

// There is no scaling, only two offsets. With window origin (10, 0) and viewport origin (3, 5),
// logical (12, 7) becomes (12 - 10 + 3, 7 - 0 + 5) = (5, 12).
QPoint ToDevice(HDC dc, int x, int y) {
  const DcAttributes& a = StateOf(dc).attributes;
  return QPoint(x - a.windowOrg.x + a.viewportOrg.x, y - a.windowOrg.y + a.viewportOrg.y);
}

QRect ToDevice(HDC dc, const QRect& logical) {
  // The device position of logical (0, 0) is the whole offset, so it can move a rectangle; DPtoLP,
  // LPtoDP and GetClipBox rely on the same fact.
  return logical.translated(ToDevice(dc, 0, 0));
}

COLORREF TextColorOf(HDC dc) { return dc->textColor == CLR_INVALID ? RGB(0, 0, 0) : dc->textColor; }
COLORREF BkColorOf(HDC dc) { return dc->bkColor == CLR_INVALID ? RGB(255, 255, 255) : dc->bkColor; }
int BkModeOf(HDC dc) { return dc->bkMode; }

QFont FontOf(HDC dc) {
  const DcState& state = StateOf(dc);
  // Selecting SYSTEM_FONT explicitly has the same effect as never selecting a font, as only the
  // handle is compared.
  if (state.attributes.font == GetStockObject(SYSTEM_FONT) && state.kind == DcKind::Window && state.widget) {
    return state.widget->font();  // a control's context draws in the control's font
  }
  return state.attributes.fontObject ? state.attributes.fontObject->font : QGuiApplication::font();
}

QRect DeviceBounds(HDC dc) {
  const DcState& state = StateOf(dc);
  switch (state.kind) {
    case DcKind::Memory:
      return state.attributes.bitmapObject ? state.attributes.bitmapObject->image.rect() : QRect();
    case DcKind::Window:
      return state.paintRect;
    case DcKind::Layer:
      return state.widget ? state.widget->rect() : QRect();
    case DcKind::Null:
      return QRect();
  }
  return QRect();
}

QRegion DrawableRegion(HDC dc) {
  QRegion region(DeviceBounds(dc));
  const DcState& state = StateOf(dc);
  // An empty paintClip means that the area is unknown, not that nothing is painted, so it must not
  // narrow the region.
  if (state.kind == DcKind::Window && !state.paintClip.isEmpty()) region &= state.paintClip;
  if (state.attributes.clip) region &= *state.attributes.clip;
  return region;
}

QPainter* DevicePainter(HDC dc) {
  DcState& state = StateOf(dc);
  if (state.kind != DcKind::Window) return nullptr;
  // Contexts from BeginPaint and GetDC carry their own painter and leave dc->painter null;
  // contexts handed out with a message use dc->painter.
  if (state.ownPainter) return state.ownPainter.get();
  return dc->painter;
}

ScopedPainter::ScopedPainter(HDC dc) : m_dc(dc) {
  DcState& state = StateOf(dc);
  const DcAttributes& a = state.attributes;
  switch (state.kind) {
    case DcKind::Window:
      m_painter = DevicePainter(dc);
      if (m_painter && m_painter->isActive()) {
        // This painter outlives the object and may be in use by others, so everything set below is
        // undone by restore() in the destructor.
        m_painter->save();
        m_saved = true;
        // Starts from the widget's own origin, so that the context's origins are the only offset
        // applied and the clip is read in device coordinates.
        m_painter->resetTransform();
      } else {
        m_painter = nullptr;
      }
      break;
    case DcKind::Layer:
      if (LayerOverlay* layer = LayerOverlay::Of(state.widget, true)) {
        m_own = std::make_unique<QPainter>(&layer->Scribbles());
        m_painter = m_own.get();
      }
      break;
    case DcKind::Memory: {
      // Holding the bitmap here keeps it alive, and the copy-back aimed at the same one, even if
      // another is selected or the handle is deleted while the painter is open.
      m_bitmap = a.bitmapObject;
      if (!m_bitmap || m_bitmap->image.isNull()) break;
      if (m_bitmap->bitsPerPixel <= 8) {
        m_converted = m_bitmap->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_own = std::make_unique<QPainter>(&m_converted);
      } else {
        m_own = std::make_unique<QPainter>(&m_bitmap->image);
      }
      m_painter = m_own->isActive() ? m_own.get() : nullptr;
      break;
    }
    case DcKind::Null:
      break;
  }
  if (!m_painter) return;
  m_painter->setRenderHint(QPainter::Antialiasing, false);
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The clip is in device coordinates and QPainter reads it through the current transform, so it
  // has to be set before translate(); the other way round the origins would shift it.
  if (a.clip) m_painter->setClipRegion(*a.clip);
  m_painter->translate(a.viewportOrg.x - a.windowOrg.x, a.viewportOrg.y - a.windowOrg.y);
}

ScopedPainter::~ScopedPainter() {
  if (m_saved) m_painter->restore();
  // The painter must be finished before its image is read back below, or replaced.
  if (m_own) m_own->end();
  if (!m_converted.isNull() && m_bitmap) {
    QImage& target = m_bitmap->image;
    if (m_bitmap->bitsPerPixel == 1) {
      for (int y = 0; y < target.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(m_converted.constScanLine(y));
        // In a 1-bit image setPixel takes a colour index, so the pixel is cut at mid grey: a grey
        // of 127 gives index 0 and 128 gives index 1.
        for (int x = 0; x < target.width(); ++x) target.setPixel(x, y, qGray(row[x]) >= 128 ? 1 : 0);
      }
    } else {
      // Passing the bitmap's own colour table keeps its palette; drawn colours are matched to the
      // entries it has.
      target = m_converted.convertToFormat(QImage::Format_Indexed8, target.colorTable());
    }
  }
  if (StateOf(m_dc).kind == DcKind::Layer) {
    // The drawing went into the layer's Scribbles(), so the overlay has to be told to repaint
    // before it shows.
    if (LayerOverlay* layer = LayerOverlay::Of(StateOf(m_dc).widget, false)) layer->update();
  }
}

}  // namespace win::gdi

using namespace win::gdi;

HDC CreateCompatibleDC(HDC) { return NewDc(DcKind::Memory, nullptr, nullptr); }

BOOL DeleteDC(HDC dc) {
  if (!dc || !IsOwnDc(dc)) return FALSE;
  FreeDc(dc);
  return TRUE;
}

// Returns the handle that was selected before, which callers select again when done. The shared
// object is stored beside the handle, so an object deleted while selected can still be drawn with.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc || !object) return nullptr;
  const auto found = FindObject(object);
  if (!found) return nullptr;
  DcState& state = StateOf(dc);
  DcAttributes& a = state.attributes;
  HGDIOBJ previous = nullptr;
  if (auto bitmap = std::dynamic_pointer_cast<BitmapObject>(found)) {
    // Other kinds have a window or nothing as their surface, so a bitmap is refused and the state
    // stays as it was.
    if (state.kind != DcKind::Memory) return nullptr;
    previous = a.bitmap;
    a.bitmap = object;
    a.bitmapObject = bitmap;
  } else if (auto pen = std::dynamic_pointer_cast<PenObject>(found)) {
    previous = a.pen;
    a.pen = object;
    a.penObject = pen;
  } else if (auto brush = std::dynamic_pointer_cast<BrushObject>(found)) {
    previous = a.brush;
    a.brush = object;
    a.brushObject = brush;
  } else if (auto font = std::dynamic_pointer_cast<FontObject>(found)) {
    previous = a.font;
    a.font = object;
    a.fontObject = font;
  } else if (std::dynamic_pointer_cast<RegionObject>(found)) {
    // A region has no previous handle to give back: the result is the clip's complexity code cast
    // to a handle, and the region is copied into the clip.
    return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(SelectClipRgn(dc, static_cast<HRGN>(object))));
  } else {
    return HGDI_ERROR;
  }
  return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  if (!dc) return nullptr;
  const DcAttributes& a = StateOf(dc).attributes;
  switch (type) {
    case OBJ_BITMAP: return a.bitmap;
    case OBJ_PEN: return a.pen;
    case OBJ_BRUSH: return a.brush;
    case OBJ_FONT: return a.font;
    default: return nullptr;
  }
}

int SaveDC(HDC dc) {
  if (!dc) return 0;
  DcState& state = StateOf(dc);
  // The colours and background mode live in HDC__ and not in the attributes, so they are saved
  // separately. The returned level counts from 1, which RestoreDC expects.
  state.saved.push_back(SavedDc{state.attributes, dc->textColor, dc->bkColor, dc->bkMode});
  return static_cast<int>(state.saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  if (!dc) return FALSE;
  DcState& state = StateOf(dc);
  const int count = static_cast<int>(state.saved.size());
  // Negative numbers count back from the newest level. With three saved, -1 gives index 2 and 1
  // gives index 0; 0 gives -1 and fails.
  const int index = saved < 0 ? count + saved : saved - 1;
  if (index < 0 || index >= count) return FALSE;
  const SavedDc& s = state.saved[static_cast<size_t>(index)];
  state.attributes = s.attributes;
  dc->textColor = s.textColor;
  dc->bkColor = s.bkColor;
  dc->bkMode = s.bkMode;
  // Drops the restored level and those saved after it. This must come last, because s refers into
  // the vector.
  state.saved.resize(static_cast<size_t>(index));
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  switch (index) {
    case BITSPIXEL:
      if (dc && StateOf(dc).kind == DcKind::Memory && StateOf(dc).attributes.bitmapObject) {
        return StateOf(dc).attributes.bitmapObject->bitsPerPixel;
      }
      // A null handle and the contexts without a bitmap report 32.
      return 32;
    case LOGPIXELSX:
    case LOGPIXELSY:
      // Fixed, whatever the screen's real density, so sizes computed from it do not vary between
      // screens.
      return 96;
    case HORZRES: return screen ? screen->geometry().width() : 0;
    case VERTRES: return screen ? screen->geometry().height() : 0;
    default: return 0;
  }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (!dc) return CLR_INVALID;
  // Takes the colour in effect, so the first call returns black and CLR_INVALID is left to mean
  // failure.
  const COLORREF old = TextColorOf(dc);
  // Clearing the top byte means a stored colour can never equal CLR_INVALID, which marks an unset
  // one: 0xFFFFFFFF is stored as 0x00FFFFFF, white.
  dc->textColor = color & 0x00FFFFFF;
  return old;
}
COLORREF GetTextColor(HDC dc) { return dc ? TextColorOf(dc) : CLR_INVALID; }
COLORREF SetBkColor(HDC dc, COLORREF color) {
  if (!dc) return CLR_INVALID;
  const COLORREF old = BkColorOf(dc);
  dc->bkColor = color & 0x00FFFFFF;
  return old;
}
COLORREF GetBkColor(HDC dc) { return dc ? BkColorOf(dc) : CLR_INVALID; }
int SetBkMode(HDC dc, int mode) {
  // Zero can signal failure because the two modes are 1 and 2.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}
int GetBkMode(HDC dc) { return dc ? dc->bkMode : 0; }

int SetROP2(HDC dc, int mode) {
  if (!dc || mode < 1 || mode > 16) return 0;
  DcAttributes& a = StateOf(dc).attributes;
  const int old = a.rop2;
  a.rop2 = mode;
  return old;
}
int GetROP2(HDC dc) { return dc ? StateOf(dc).attributes.rop2 : 0; }
int SetStretchBltMode(HDC dc, int mode) {
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  DcAttributes& a = StateOf(dc).attributes;
  const int old = a.stretchMode;
  a.stretchMode = mode;
  return old;
}
int GetStretchBltMode(HDC dc) { return dc ? StateOf(dc).attributes.stretchMode : 0; }
UINT SetTextAlign(HDC dc, UINT align) {
  // Zero is a valid alignment, the default one, so failure needs a different value.
  if (!dc) return 0xFFFFFFFF;
  DcAttributes& a = StateOf(dc).attributes;
  const UINT old = a.textAlign;
  a.textAlign = align;
  return old;
}
UINT GetTextAlign(HDC dc) { return dc ? StateOf(dc).attributes.textAlign : 0xFFFFFFFF; }
COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  if (!dc) return CLR_INVALID;
  DcAttributes& a = StateOf(dc).attributes;
  const COLORREF old = a.dcBrushColor;
  a.dcBrushColor = color & 0x00FFFFFF;
  return old;
}
COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  if (!dc) return CLR_INVALID;
  DcAttributes& a = StateOf(dc).attributes;
  const COLORREF old = a.dcPenColor;
  a.dcPenColor = color & 0x00FFFFFF;
  return old;
}

namespace {

// Hands out the old origin before overwriting it; old may be null when the caller does not need
// it.
BOOL SetOrigin(POINT& origin, int x, int y, POINT* old) {
  if (old) *old = origin;
  origin = POINT{x, y};
  return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  return dc ? SetOrigin(StateOf(dc).attributes.windowOrg, x, y, old) : FALSE;
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
  if (!dc || !origin) return FALSE;
  *origin = StateOf(dc).attributes.windowOrg;
  return TRUE;
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  return dc ? SetOrigin(StateOf(dc).attributes.viewportOrg, x, y, old) : FALSE;
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  if (!dc || !origin) return FALSE;
  *origin = StateOf(dc).attributes.viewportOrg;
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  if (!dc) return FALSE;
  POINT& origin = StateOf(dc).attributes.viewportOrg;
  // The sums are passed by value, so they are computed from the old origin even though SetOrigin
  // overwrites that same object.
  return SetOrigin(origin, origin.x + dx, origin.y + dy, old);
}
BOOL DPtoLP(HDC dc, POINT* points, int count) {
  if (!dc || !points) return FALSE;
  const QPoint offset = ToDevice(dc, 0, 0);
  // The inverse of ToDevice: with an offset of (-7, 5), device (5, 12) goes back to logical (12,
  // 7). The points are converted in place.
  for (int i = 0; i < count; ++i) points[i] = POINT{points[i].x - offset.x(), points[i].y - offset.y()};
  return TRUE;
}
BOOL LPtoDP(HDC dc, POINT* points, int count) {
  if (!dc || !points) return FALSE;
  const QPoint offset = ToDevice(dc, 0, 0);
  for (int i = 0; i < count; ++i) points[i] = POINT{points[i].x + offset.x(), points[i].y + offset.y()};
  return TRUE;
}

namespace {

int Complexity(const QRegion& region) {
  // Emptiness is tested first, as a region without rectangles would otherwise count as complex.
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int SelectClipRgn(HDC dc, HRGN region) {
  if (!dc) return RGN_ERROR;
  DcAttributes& a = StateOf(dc).attributes;
  // A null region removes the clip altogether, which differs from an empty region: that one leaves
  // nothing to draw on.
  if (!region) {
    a.clip.reset();
    return SIMPLEREGION;
  }
  auto object = Find<RegionObject>(region);
  if (!object) return RGN_ERROR;
  // The region is taken as device coordinates and not moved by the origins, unlike the rectangles
  // of the two functions below. Later changes to the origins do not move the clip either.
  a.clip = object->region;
  return Complexity(*a.clip);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return RGN_ERROR;
  const QRect rect = ToDevice(dc, ToQRect(RECT{left, top, right, bottom}));
  DcAttributes& a = StateOf(dc).attributes;
  // With no clip set, the rectangle itself becomes the clip; it is not cut to the surface here,
  // DrawableRegion does that.
  a.clip = a.clip ? (*a.clip & rect) : QRegion(rect);
  return Complexity(*a.clip);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return RGN_ERROR;
  const QRect rect = ToDevice(dc, ToQRect(RECT{left, top, right, bottom}));
  DcAttributes& a = StateOf(dc).attributes;
  // Subtraction needs something to start from, so without a clip it begins with the whole surface.
  // On a context that draws nowhere this is empty, and the result is NULLREGION.
  a.clip = (a.clip ? *a.clip : QRegion(DeviceBounds(dc))) - QRegion(rect);
  return Complexity(*a.clip);
}

int GetClipBox(HDC dc, RECT* rect) {
  if (!dc || !rect) return RGN_ERROR;
  const QRegion region = DrawableRegion(dc);
  // The region is in device coordinates, so the offset is taken off again to give the caller
  // logical ones.
  const QRect box = region.boundingRect().translated(-ToDevice(dc, 0, 0));
  *rect = FromQRect(box);
  return Complexity(region);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (!paint) return nullptr;
  win::detail::WindowRecord* record = win::detail::RecordOf(hwnd);
  if (!record || !record->bridge) return nullptr;
  QWidget* client = record->bridge->ClientWidget();
  HDC dc = nullptr;
  // Qt allows painting on a widget only during its paint event and with one painter at a time, so
  // both conditions are needed before a painter is opened.
  if (client->testAttribute(Qt::WA_WState_InPaintEvent) && !client->paintingActive()) {
    dc = NewDc(DcKind::Window, hwnd, client);
    StateOf(dc).ownPainter = std::make_unique<QPainter>(client);
    StateOf(dc).paintClip = PaintingArea(record, client);
    // When the area is unknown the whole client area is reported, so the program repaints
    // everything.
    paint->rcPaint = FromQRect(StateOf(dc).paintClip.isEmpty() ? client->rect() : StateOf(dc).paintClip);
  } else {
    dc = NewDc(DcKind::Null, hwnd, client);  // nothing to paint now: the drawing is dropped
    paint->rcPaint = RECT{0, 0, 0, 0};
  }
  paint->hdc = dc;
  paint->fErase = FALSE;  // WM_ERASEBKGND has run
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  // Freeing the context also ends its QPainter, which has to happen before the widget's paint
  // event returns.
  if (!paint || !paint->hdc || !IsOwnDc(paint->hdc)) return FALSE;
  FreeDc(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) return NewDc(DcKind::Null, nullptr, nullptr);  // the screen: for measuring
  win::detail::WindowRecord* record = win::detail::RecordOf(hwnd);
  if (!record || !record->bridge) return nullptr;
  QWidget* client = record->bridge->ClientWidget();
  if (client->testAttribute(Qt::WA_WState_InPaintEvent) && !client->paintingActive()) {
    HDC dc = NewDc(DcKind::Window, hwnd, client);
    StateOf(dc).ownPainter = std::make_unique<QPainter>(client);
    StateOf(dc).paintClip = PaintingArea(record, client);
    return dc;
  }
  // Outside the paint event, or while another painter is open on the client, drawing goes to the
  // layer over the window.
  return NewDc(DcKind::Layer, hwnd, client);
}

// There is no separate context for the frame: the origin is the client area's corner, and a null
// window gives the screen context.
HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int ReleaseDC(HWND, HDC dc) {
  // The window is not checked against the context. A second release finds the handle gone from the
  // set and returns 0.
  if (!dc || !IsOwnDc(dc)) return 0;
  FreeDc(dc);
  return 1;
}

// Null for memory contexts and for the screen's, which are made without a window.
HWND WindowFromDC(HDC dc) { return dc ? StateOf(dc).hwnd : nullptr; }
