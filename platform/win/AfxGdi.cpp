/*
 * Keeps track of which C++ object stands for which GDI handle and who deletes it. Attach records
 * an object as the owner of its handle, Detach removes that record, and the deleting functions go
 * through Detach first. FromHandle looks for the owner and otherwise gives a wrapper kept for the
 * handle. GDI objects use maps behind a mutex for this, while device contexts keep owner and
 * wrapper in the context's own state, without that mutex. The window contexts get their handle in
 * the constructor and give it back in the destructor.
 */
#include "platform/win/AfxGdi.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/win/DcState.h"
#include "platform/win/SysColors.h"
#include "platform/win/Wnd.h"

namespace {

// Objects that own a handle, and the temporary ones FromHandle made for the others.
struct ObjectMaps {
  std::mutex mutex;
  std::unordered_map<HGDIOBJ, CGdiObject*> permanent;
  std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporary;
};

// Built on first use, so an object created during static initialization elsewhere still finds the
// maps ready.
ObjectMaps& Maps() {
  static ObjectMaps maps;
  return maps;
}

template <class T>
T* TemporaryFor(HGDIOBJ handle) {
  // A null or unknown handle ends here, so no map entry is made for it.
  if (!handle || !win::gdi::FindObject(handle)) return nullptr;
  ObjectMaps& maps = Maps();
  std::lock_guard lock(maps.mutex);
  // The owner comes before any wrapper. If it is of another class, such as a CBrush asked for
  // through CPen::FromHandle, the cast gives null.
  if (auto it = maps.permanent.find(handle); it != maps.permanent.end()) {
    return dynamic_cast<T*>(it->second);
  }
  auto& slot = maps.temporary[handle];
  if (!dynamic_cast<T*>(slot.get())) {
    auto object = std::make_unique<T>();
    object->m_hObject = handle;  // not Attach: a temporary object owns nothing
    slot = std::move(object);
  }
  return static_cast<T*>(slot.get());
}

}  // namespace

namespace win::gdi {

void ForgetTemporaryObject(HGDIOBJ handle) {
  // Declared before the lock, so it is destroyed after the mutex is released.
  std::unique_ptr<CGdiObject> going;
  ObjectMaps& maps = Maps();
  std::lock_guard lock(maps.mutex);
  auto it = maps.temporary.find(handle);
  if (it == maps.temporary.end()) return;
  going = std::move(it->second);
  // The wrapper's destructor would delete any handle it still held, so it is emptied first.
  going->m_hObject = nullptr;
  maps.temporary.erase(it);
}

}  // namespace win::gdi

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return TemporaryFor<CGdiObject>(handle); }
CBitmap* CBitmap::FromHandle(HBITMAP handle) { return TemporaryFor<CBitmap>(handle); }
CBrush* CBrush::FromHandle(HBRUSH handle) { return TemporaryFor<CBrush>(handle); }
CPen* CPen::FromHandle(HPEN handle) { return TemporaryFor<CPen>(handle); }
CFont* CFont::FromHandle(HFONT handle) { return TemporaryFor<CFont>(handle); }
CRgn* CRgn::FromHandle(HRGN handle) { return TemporaryFor<CRgn>(handle); }

BOOL CGdiObject::Attach(HGDIOBJ handle) {
  // Refusing null lets the Create functions pass on a failed creation as FALSE without a check of
  // their own.
  if (!handle || m_hObject) return FALSE;
  m_hObject = handle;
  ObjectMaps& maps = Maps();
  std::lock_guard lock(maps.mutex);
  maps.permanent[handle] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  if (!handle) return nullptr;
  m_hObject = nullptr;
  ObjectMaps& maps = Maps();
  std::lock_guard lock(maps.mutex);
  // If two objects attached the same handle, the map names the later one, and the earlier one must
  // not remove that entry.
  if (auto it = maps.permanent.find(handle); it != maps.permanent.end() && it->second == this) {
    maps.permanent.erase(it);
  }
  return handle;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach comes first, so FromHandle no longer finds this object as the owner once the handle is
  // being deleted.
  return ::DeleteObject(Detach());
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

CSize CBitmap::GetBitmapDimension() const {
  SIZE size{0, 0};
  ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &size);
  return CSize(size);
}

BOOL CBrush::CreateSysColorBrush(int index) {
  // A brush of its own, so that deleting it leaves the system's brush alone.
  return Attach(::CreateSolidBrush(win::SystemColor(index)));
}

BOOL CFont::CreatePointFont(int pointSize, const QString& faceName, CDC*) {
  LOGFONT logFont{};
  // The size is in tenths of a point: 90 (9 points) gives 90 * 96 / 720 = 12, stored as -12. A
  // negative height asks for the character height, not the cell height.
  logFont.lfHeight = -MulDiv(pointSize, 96, 720);
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfFaceName = faceName;
  return CreateFontIndirect(&logFont);
}

CDC::~CDC() {
  // The window contexts have already detached in their own destructors, so their handles do not
  // reach DeleteDC here.
  if (m_hDC) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  win::gdi::DcState& state = win::gdi::StateOf(dc);
  if (state.permanent) return state.permanent;
  if (!state.wrapper) {
    state.wrapper = std::make_unique<CDC>();
    state.wrapper->m_hDC = state.wrapper->m_hAttribDC = dc;
  }
  return state.wrapper.get();
}

BOOL CDC::Attach(HDC dc) {
  if (!dc || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = dc;
  win::gdi::StateOf(dc).permanent = this;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  // Only this object's own claim is cleared; another owner recorded since then stays.
  if (dc && dc->state && dc->state->permanent == this) dc->state->permanent = nullptr;
  m_hDC = m_hAttribDC = nullptr;
  return dc;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CPen* CDC::SelectObject(CPen* pen) {
  // The result wraps the pen that was selected before, for the caller to put back later. A null
  // pen selects nothing and gives null.
  return pen ? CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen->m_hObject))) : nullptr;
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return brush ? CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush->m_hObject))) : nullptr;
}
CFont* CDC::SelectObject(CFont* font) {
  return font ? CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font->m_hObject))) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->m_hObject))) : nullptr;
}
CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

CPoint CDC::SetWindowOrg(int x, int y) {
  // Starts at zero so that the result is defined even if the call does not fill it in. The other
  // origin functions and MoveTo do the same.
  POINT old{0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}
CPoint CDC::GetWindowOrg() const {
  POINT origin{0, 0};
  ::GetWindowOrgEx(m_hDC, &origin);
  return CPoint(origin);
}
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT old{0, 0};
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
  return CPoint(old);
}
CPoint CDC::GetViewportOrg() const {
  POINT origin{0, 0};
  ::GetViewportOrgEx(m_hDC, &origin);
  return CPoint(origin);
}
CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (!rect || ::IsRectEmpty(rect)) return;
  // With the context's DC brush: no brush is made and deleted for each of the many fills of a
  // paint.
  const HGDIOBJ old = ::SelectObject(m_hDC, ::GetStockObject(DC_BRUSH));
  if (!old) return;
  // Both the brush colour and the selected brush are put back below, so the caller's context is
  // left as it was.
  const COLORREF before = ::SetDCBrushColor(m_hDC, color);
  ::PatBlt(m_hDC, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
  ::SetDCBrushColor(m_hDC, before);
  ::SelectObject(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
  CRect rect(x, y, x + width, y + height);
  rect.NormalizeRect();  // negative sizes count from the other side (Draw3dRect uses them)
  FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  if (rect) Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
  // For x 10, y 10, width 20, height 8 the top edge covers columns 10 to 28 and the left edge rows
  // 10 to 16. One pixel is left at each end for the other colour.
  FillSolidRect(x, y, width - 1, 1, topLeft);
  FillSolidRect(x, y, 1, height - 1, topLeft);
  // With the same numbers the span from 30 to 29 is normalized to column 29, and the bottom edge
  // below becomes row 17, both inside the rectangle.
  FillSolidRect(x + width, y, -1, height, bottomRight);
  FillSolidRect(x, y + height, width, -1, bottomRight);
}

CSize CDC::GetTextExtent(const QString& text, int count) const {
  SIZE size{0, 0};
  ::GetTextExtentPoint32(m_hDC, text, count, &size);
  return CSize(size);
}

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr) {
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  // Detached before EndPaint, so the base destructor finds no handle and does not delete a context
  // that belongs to the window.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr) {
  Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr) {
  Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
