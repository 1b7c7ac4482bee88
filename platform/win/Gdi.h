#pragma once
// The Win32 painting functions (GDI) on handles. The class library's CDC, CBitmap, CBrush,
// CPen, CFont and CRgn (AfxGdi.h) call these.
//
// Failures return what Win32 returns: FALSE, 0, NULL, CLR_INVALID (GetPixel) or HGDI_ERROR
// (SelectObject). A deleted or unknown handle makes every function fail; nothing dereferences
// a stale handle.
//
// Threads: memory device contexts and GDI objects work on any thread (one thread at a time
// per object). Window device contexts (BeginPaint, GetDC, the HDC of WM_ERASEBKGND,
// WM_CTLCOLOR* and WM_DRAWITEM) belong to the user-interface thread and to the message that
// handed them out.

#include <QString>

#include "platform/win/DeviceContext.h"
#include "platform/win/GdiTypes.h"

#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1)))

// Objects.
BOOL DeleteObject(HGDIOBJ object);
// Copies the object's description (BITMAP, LOGBRUSH, LOGPEN, LOGFONT) into `buffer`; returns the
// bytes written, or the size needed when `buffer` is null; 0 for an unknown handle or a buffer
// that is too small.
int GetObject(HGDIOBJ object, int size, void* buffer);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The brush keeps a copy of the bitmap, so the bitmap may be deleted afterwards.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* logPen);
HFONT CreateFontIndirect(const LOGFONT* logFont);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                 const QString& faceName);
inline HFONT CreateFontW(int h, int w, int e, int o, int wt, DWORD i, DWORD u, DWORD s, DWORD cs,
                         DWORD op, DWORD cp, DWORD q, DWORD pf, const QString& face) {
  return CreateFont(h, w, e, o, wt, i, u, s, cs, op, cp, q, pf, face);
}

// Bitmaps keep the depth they are made with (1, 8, 16, 24 or 32 bits per pixel). Their pixels,
// as GetBitmapBits hands them out and SetBitmapBits takes them, are rows of bmWidthBytes
// bytes (the row rounded up to whole 32-bit words), top row first:
//   16 bpp: 5-6-5 words, little-endian (red in the top 5 bits);
//   24 bpp: bytes blue, green, red;
//   32 bpp: bytes blue, green, red, alpha;
//   8 bpp: palette indexes; 1 bpp: bits, leftmost pixel in the high bit, 1 = white.
// A new bitmap is black (all zero); `bits`, when given, fills it as SetBitmapBits does.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// A bitmap of the device context's format: 32 bpp for a window or a new memory context's
// screen, the depth of the bitmap selected in a memory context (monochrome while it holds its
// first 1 x 1 bitmap, as in Win32).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Both return the bytes copied; 0 for an unknown handle.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);

// A picture file as a bitmap (IMAGE_BITMAP), icon or cursor; only LR_LOADFROMFILE names are
// files (other names are resources: the program folder's "resource/<name>" files). A BMP keeps
// its depth (4-bit files become 8-bit, 16-bit ones 5-6-5); PNG, JPEG and GIF pictures become
// 24-bit bitmaps, or 32-bit with premultiplied alpha when they have transparency. A non-zero cx
// or cy scales the picture. NULL when the file cannot be read.
HANDLE LoadImage(HINSTANCE instance, const QString& name, UINT type, int cx, int cy, UINT flags);
inline HANDLE LoadImageW(HINSTANCE i, const QString& n, UINT t, int cx, int cy, UINT f) {
  return LoadImage(i, n, t, cx, cy, f);
}
// A picture decoded from memory (BMP, PNG, JPEG, GIF), as LoadImage makes it; NULL on failure.
HBITMAP LoadBitmapFromMemory(const void* data, size_t size);
// The most a picture file may become at 32 bits a pixel (2048 x 2048 pixels, far more than the
// skin's windows show): LoadImage and LoadBitmapFromMemory refuse a larger picture before they
// allocate anything for it, and the skin's recolouring of every pixel stays short.
inline constexpr long long kMaxPictureBytes = 16LL * 1024 * 1024;
inline bool IsPictureSizeAllowed(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxPictureBytes / 4 / height;
}
// A picture file longer than this (the largest picture, uncompressed, with room for its
// headers) is not read.
inline constexpr long long kMaxPictureFileBytes = kMaxPictureBytes + 64 * 1024;
// A copy of a bitmap of the same depth (LR_MONOCHROME: 1 bpp), scaled when cx or cy differ from
// its size (0 keeps that dimension). LR_COPYDELETEORG deletes the original.
HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);

// Device contexts.
HDC CreateCompatibleDC(HDC dc);  // a memory context holding a 1 x 1 monochrome bitmap
BOOL DeleteDC(HDC dc);
// Returns the object of that kind selected before (a region: its complexity); HGDI_ERROR or
// NULL when the handle is unknown. Selecting a bitmap into a window context fails.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);  // -1: the last one saved
int GetDeviceCaps(HDC dc, int index);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

// Coordinates: device = logical - window origin + viewport origin.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL LPtoDP(HDC dc, POINT* points, int count);

// Clipping; regions are in device coordinates. Return the region's complexity.
int SelectClipRgn(HDC dc, HRGN region);  // NULL removes the clip
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The logical bounds of what can be drawn: the clip, the bitmap, the paint's area.
int GetClipBox(HDC dc, RECT* rect);

// Pixels and blits. A window context's own pixels can be read (what the window and its parents
// painted so far in this paint); bitmaps of every depth take part, with Win32's conversions
// between colour and monochrome (a monochrome source gives the destination's text colour for
// 0 and its background colour for 1; a colour source gives a monochrome destination 1 where it
// has the source's background colour). The raster operation is any ternary ROP.
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // the colour set, or CLR_INVALID
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
            DWORD rop);
// Nearest-pixel scaling; negative sizes mirror.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop);
// StretchBlt's copy without the source pixels of the colour `transparent`.
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc,
                    int ySrc, int widthSrc, int heightSrc, UINT transparent);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Blends a 32-bit source (AC_SRC_ALPHA: premultiplied per-pixel alpha) with a constant alpha.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                int widthSrc, int heightSrc, BLENDFUNCTION blend);
// Pixels of a device-independent bitmap (16 bpp BI_BITFIELDS or BI_RGB 5-5-5, 24 or 32 bpp;
// bottom-up rows unless biHeight is negative). Return the scan lines drawn.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc,
                      int ySrc, UINT startScan, UINT lines, const void* bits,
                      const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int xDest, int yDest, int widthDest, int heightDest, int xSrc,
                  int ySrc, int widthSrc, int heightSrc, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop);

// Shapes: the selected pen outlines and the selected brush fills.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// Dotted XOR frame: drawing it twice removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);  // the end point is not drawn
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);

// Text in the selected font and text colour; an OPAQUE background fills the text's cells with
// the background colour. DrawText returns the height of the text (with DT_VCENTER or
// DT_BOTTOM the offset from rect->top to its bottom); DT_CALCRECT only measures, widening or
// lowering `rect`. '&' marks a mnemonic unless DT_NOPREFIX.
int DrawText(HDC dc, const QString& text, int count, RECT* rect, UINT format);
inline int DrawTextW(HDC dc, const QString& t, int c, RECT* r, UINT f) { return DrawText(dc, t, c, r, f); }
BOOL TextOut(HDC dc, int x, int y, const QString& text, int count);
inline BOOL TextOutW(HDC dc, int x, int y, const QString& t, int c) { return TextOut(dc, x, y, t, c); }
// Width of the first `count` characters (-1: all) and the font's cell height.
BOOL GetTextExtentPoint32(HDC dc, const QString& text, int count, SIZE* size);
inline BOOL GetTextExtentPoint32W(HDC dc, const QString& t, int c, SIZE* s) {
  return GetTextExtentPoint32(dc, t, c, s);
}
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// The face of the selected font as it is drawn, under the name EnumFontFamilies gives it; for a
// face the system lacks, the family that draws simplified-Chinese text in its place.
int GetTextFace(HDC dc, int count, QString* face);

// Fonts: every family of the font database, each once (charset DEFAULT_CHARSET); the callback
// returns 0 to stop. Returns the callback's last result.
using FONTENUMPROC = int (*)(const LOGFONT* logFont, const TEXTMETRIC* metrics, DWORD fontType,
                             LPARAM lParam);
int EnumFontFamilies(HDC dc, const QString& family, FONTENUMPROC proc, LPARAM lParam);
inline int EnumFontFamiliesW(HDC dc, const QString& f, FONTENUMPROC p, LPARAM l) {
  return EnumFontFamilies(dc, f, p, l);
}
int EnumFontFamiliesEx(HDC dc, const LOGFONT* logFont, FONTENUMPROC proc, LPARAM lParam,
                       DWORD flags);

// Painting a window. BeginPaint paints on the window inside its WM_PAINT; anywhere else it
// hands out a context whose drawing is dropped (the window paints itself when it is next
// invalidated). GetDC and GetWindowDC outside a paint draw on a layer over the window that
// stays until drawn over (the XOR tracking lines of a drag); inside the window's paint they
// draw on the window.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);  // NULL: a context of the screen (measuring only)
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);
