/*
 * Ties the life of a GDI handle to a C++ object. The Create functions pass the new handle to
 * Attach, which accepts it only while the object is empty, so a failed creation and a creation on
 * an object in use both return FALSE. CDC's inline methods go straight to the global functions
 * with m_hDC as the context. Selecting through a typed pointer returns a wrapper for the object
 * that was replaced. Callers put that one back before the object they selected is destroyed, as
 * destruction deletes its handle.
 */
#pragma once
// The class library's painting classes: GDI objects that own their handle (CBitmap, CBrush,
// CPen, CFont, CRgn) and device contexts (CDC, CPaintDC, CClientDC, CWindowDC), thin layers
// over Gdi.h with the class library's names and results.
//
// FromHandle gives the object that owns a handle, or a temporary one that lives as long as the
// handle (as the class library's temporary objects, do not keep it beyond the message). The
// threading rules are Gdi.h's.

#include <QString>

#include "platform/win/Gdi.h"
#include "platform/win/Regions.h"

class CWnd;

class CGdiObject {
 public:
  CGdiObject() = default;
  // Virtual because wrappers are held and destroyed through base pointers, and because FromHandle
  // needs a polymorphic type to tell a CPen from a CBrush with dynamic_cast.
  virtual ~CGdiObject();
  // A copy would hold the same handle, and both destructors would delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Null while the object is empty. Set it through Attach and Detach: a handle written here
  // directly would still be deleted by the destructor, but FromHandle would not know its owner.
  HGDIOBJ m_hObject = nullptr;
  // Lets the object be passed where a global function wants a handle. Ownership stays here, so the
  // handle must not be used after this object is gone.
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Accepts a handle of any kind. The versions in the derived classes hide this one and return
  // null when the owner is of a different class.
  static CGdiObject* FromHandle(HGDIOBJ handle);

  // Takes ownership of the handle (FALSE when this object holds one already or it is null).
  BOOL Attach(HGDIOBJ handle);
  // Gives the handle up without deleting it; from then on the caller has to delete it. Null when
  // the object was empty.
  HGDIOBJ Detach();
  // Deletes the handle this object owns.
  BOOL DeleteObject();
  int GetObject(int size, void* buffer) const { return ::GetObject(m_hObject, size, buffer); }
  UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
  BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
};

class CBitmap : public CGdiObject {
 public:
  static CBitmap* FromHandle(HBITMAP handle);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  // Only one colour plane is supported; other values give no handle and so FALSE. Null bits skip
  // the copy of initial pixels.
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  BOOL CreateBitmapIndirect(const BITMAP* bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }
  // The depth follows the bitmap selected into a memory context and is 32 bits for other contexts
  // and for null.
  BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
  // Zero means failure, which CBitmapButton::SizeToContent relies on to leave the button's size
  // alone.
  int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
  // The count is passed on as a signed LONG, so a value above 2147483647 turns negative, and then
  // nothing is copied and the result is 0.
  DWORD GetBitmapBits(DWORD count, void* bits) const {
    return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(count), bits));
  }
  // Writes from the first byte of the image. A count larger than the image is cut down to its
  // size, and the result is the number of bytes written.
  DWORD SetBitmapBits(DWORD count, const void* bits) {
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits));
  }
  // Comes out as 0 by 0, because no dimension is stored with a bitmap. For the size in pixels use
  // GetBitmap.
  CSize GetBitmapDimension() const;
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // Explicit, so that a plain colour number does not silently become a brush. A constructor cannot
  // report failure; m_hObject stays null then.
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  static CBrush* FromHandle(HBRUSH handle);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
  // A null bitmap gives FALSE. An empty CBitmap passes its null handle on to the global function.
  BOOL CreatePatternBrush(CBitmap* bitmap) {
    return bitmap && Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
  }
  BOOL CreateSysColorBrush(int index);
  int GetLogBrush(LOGBRUSH* logBrush) const { return GetObject(sizeof(LOGBRUSH), logBrush); }
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // As with CBrush, a failed creation shows only in a null m_hObject.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  static CPen* FromHandle(HPEN handle);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  int GetLogPen(LOGPEN* logPen) const { return GetObject(sizeof(LOGPEN), logPen); }
};

class CFont : public CGdiObject {
 public:
  static CFont* FromHandle(HFONT handle);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  BOOL CreateFontIndirect(const LOGFONT* logFont) { return Attach(::CreateFontIndirect(logFont)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, const QString& faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                               charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
  }
  // A size in tenths of a point at 96 pixels per inch.
  BOOL CreatePointFont(int pointSize, const QString& faceName, class CDC* dc = nullptr);
  int GetLogFont(LOGFONT* logFont) const { return GetObject(sizeof(LOGFONT), logFont); }
};

class CRgn : public CGdiObject {
 public:
  static CRgn* FromHandle(HRGN handle);
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
  }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
  BOOL CreatePolygonRgn(const POINT* points, int count, int mode) {
    return Attach(::CreatePolygonRgn(points, count, mode));
  }
  // The result is written into the region this object already holds, so create one first, for
  // example an empty one with CreateRectRgn(0, 0, 0, 0). The return value is the kind of region
  // that results, not a BOOL.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
  }
  // RGN_COPY reads only the first source, so the second is null.
  int CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
  BOOL EqualRgn(const CRgn* other) const { return other && ::EqualRgn(*this, *other); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
  int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
  // Changes the region in place and keeps the handle, unlike CreateRectRgn, which fails on an
  // object that already holds one.
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
};

class CDC {
 public:
  CDC() = default;
  // A context this object made (CreateCompatibleDC) is deleted with it.
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // The context used by the drawing and query methods below.
  HDC m_hDC = nullptr;
  // Set and cleared together with m_hDC by Attach and Detach, so the two name the same context.
  HDC m_hAttribDC = nullptr;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC dc);
  // Makes this object the one that FromHandle returns for the context. FALSE when dc is null or a
  // context is already held. The destructor deletes what is still attached, so a borrowed context
  // has to be detached in time.
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL DeleteDC();
  // A null dc is passed on as a null handle. Call it on an empty object: Attach refuses a second
  // context, and the newly made one would then have no owner.
  BOOL CreateCompatibleDC(CDC* dc);
  CWnd* GetWindow() const;
  BOOL IsPrinting() const { return FALSE; }

  // Works on raw handles and returns the previous one, which suits code that only needs to restore
  // it, as CBitmapButton::DrawItem does.
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  // A region is not swapped like the other objects: it becomes the clip region, and the result is
  // the kind of region, so there is no former object to put back.
  int SelectObject(CRgn* region) { return SelectClipRgn(region); }
  CGdiObject* SelectStockObject(int index);
  CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP))); }
  CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
  CBrush* GetCurrentBrush() const { return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH))); }
  CPen* GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
  // The result is the number to hand to RestoreDC, which brings back the state saved under it.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
  int GetROP2() const { return ::GetROP2(m_hDC); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }

  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const;
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const;
  void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
  // A RECT is laid out as two points, left-top and right-bottom, so it can be converted in place
  // with a count of 2.
  void DPtoLP(LPRECT rect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }
  void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
  void LPtoDP(LPRECT rect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }

  // A null region removes the clip region, so drawing is no longer limited by it.
  int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr); }
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  // The pointer is read without a check, so it must not be null; the same holds for the other
  // LPCRECT shortcuts that expand rc.
  int IntersectClipRect(LPCRECT rc) { return IntersectClipRect(rc->left, rc->top, rc->right, rc->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT rc) { return ExcludeClipRect(rc->left, rc->top, rc->right, rc->bottom); }
  int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

  // A null source is passed on as a null context, which suits raster operations that read no
  // source pixels.
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSrc, ySrc, rop);
  }
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSrc, ySrc,
                        widthSrc, heightSrc, rop);
  }
  BOOL TransparentBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                      int widthSrc, int heightSrc, UINT transparent) {
    return ::TransparentBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSrc, ySrc,
                            widthSrc, heightSrc, transparent);
  }
  BOOL AlphaBlend(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSrc, ySrc,
                        widthSrc, heightSrc, blend);
  }
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }
  COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
  COLORREF SetPixel(POINT p, COLORREF color) { return ::SetPixel(m_hDC, p.x, p.y, color); }
  BOOL SetPixelV(int x, int y, COLORREF color) { return ::SetPixelV(m_hDC, x, y, color); }

  void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
  void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
  // Null and empty rectangles draw nothing. An inverted rectangle counts as empty here; only the
  // overload with x and y turns it round.
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int width, int height, COLORREF color);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  // Draws a frame one pixel wide inside the given area. The top right and bottom left corner
  // pixels take the bottomRight colour.
  void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT rc) { return Rectangle(rc->left, rc->top, rc->right, rc->bottom); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT rc) { return Ellipse(rc->left, rc->top, rc->right, rc->bottom); }
  // The corner gives the width and height of the ellipse that rounds the corners, so its radii are
  // half of these.
  BOOL RoundRect(LPCRECT rc, POINT corner) {
    return ::RoundRect(m_hDC, rc->left, rc->top, rc->right, rc->bottom, corner.x, corner.y);
  }
  // Returns the former position, from which the next LineTo would have started.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  // Both pointers must be set, or nothing is drawn and the result is FALSE.
  BOOL FillRgn(CRgn* region, CBrush* brush) {
    return region && brush && ::FillRgn(m_hDC, *region, *brush);
  }
  BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
    return region && brush && ::FrameRgn(m_hDC, *region, *brush, width, height);
  }

  // The count of -1 stands for the whole text.
  int DrawText(const QString& text, LPRECT rect, UINT format) { return ::DrawText(m_hDC, text, -1, rect, format); }
  int DrawText(const QString& text, int count, LPRECT rect, UINT format) {
    return ::DrawText(m_hDC, text, count, rect, format);
  }
  BOOL TextOut(int x, int y, const QString& text) { return ::TextOut(m_hDC, x, y, text, -1); }
  BOOL TextOut(int x, int y, const QString& text, int count) { return ::TextOut(m_hDC, x, y, text, count); }
  CSize GetTextExtent(const QString& text) const { return GetTextExtent(text, -1); }
  CSize GetTextExtent(const QString& text, int count) const;
  CSize GetOutputTextExtent(const QString& text) const { return GetTextExtent(text, -1); }
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
};

// The context of a window's WM_PAINT (BeginPaint and EndPaint).
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  // Filled by BeginPaint and handed back to EndPaint, so it has to stay unchanged in between. Its
  // rcPaint is the area to repaint.
  PAINTSTRUCT m_ps{};

 protected:
  // Kept because EndPaint needs the window again. As a plain handle, it spares the destructor any
  // access to the CWnd.
  HWND m_hWnd = nullptr;
};

// GetDC and ReleaseDC.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  // Runs before the destructor of CDC and detaches, so the context is released and not deleted.
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};

// GetWindowDC and ReleaseDC.
class CWindowDC : public CDC {
 public:
  // The context covers the whole window with its frame and caption, not just the client area.
  explicit CWindowDC(CWnd* window);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd = nullptr;
};
