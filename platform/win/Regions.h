#pragma once
// Regions (HRGN): sets of pixels made of rectangles, as window shapes (SetWindowRgn) and clips.
// Coordinates are those of whoever uses the region. Any thread.

#include "platform/win/GdiTypes.h"

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// Rounded corners of an ellipse `width` x `height`.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// A region of the rectangles in `data` (RDH_RECTANGLES); the transform must be null.
HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data);
// `dest` becomes a and b combined (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY); returns the
// result's complexity (NULLREGION, SIMPLEREGION, COMPLEXREGION) or RGN_ERROR.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, RECT* rect);
// The rectangles of a region as RGNDATA; returns the bytes needed (with a null buffer) or
// written, 0 when the buffer is too small.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data);

// Window shapes: the window keeps its own copy of `region` (window coordinates); the caller's
// handle is deleted, as Win32 takes it over. NULL removes the shape. Pixels outside the shape
// are neither drawn nor hit. User-interface thread.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the window's shape into `region`; RGN_ERROR when it has none.
int GetWindowRgn(HWND hwnd, HRGN region);
