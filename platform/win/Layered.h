#pragma once
// Layered windows: a window with WS_EX_LAYERED shows through where its attributes say.
//  - LWA_COLORKEY: pixels of the key colour (whatever paints them, the window or its children)
//    are transparent and click-through;
//  - LWA_ALPHA: the whole window at a constant opacity;
//  - UpdateLayeredWindow: the window shows a premultiplied 32-bit picture instead of its own
//    painting, with per-pixel alpha; pixels of alpha 0 are click-through.
// Removing WS_EX_LAYERED drops all of it; adding it again needs new attributes, as in Win32.
// User-interface thread; every function fails (FALSE) for a window without WS_EX_LAYERED.

#include "platform/win/GdiTypes.h"

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
// Moves and sizes the window to `position` and `size` (screen coordinates) when given, and
// shows `size` pixels of the bitmap selected in the memory context `source` from `sourceAt`:
// with ULW_ALPHA and AC_SRC_ALPHA as premultiplied ARGB, else opaque; times the blend's
// constant alpha; ULW_COLORKEY makes `key` transparent. `dest` is not used.
BOOL UpdateLayeredWindow(HWND hwnd, HDC dest, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourceAt, COLORREF key, const BLENDFUNCTION* blend, DWORD flags);

struct UPDATELAYEREDWINDOWINFO {
  DWORD cbSize;
  HDC hdcDst;
  const POINT* pptDst;
  const SIZE* psize;
  HDC hdcSrc;
  const POINT* pptSrc;
  COLORREF crKey;
  const BLENDFUNCTION* pblend;
  DWORD dwFlags;
  const RECT* prcDirty;
};
// As UpdateLayeredWindow; with `prcDirty` (window coordinates) only that part of the picture is
// taken from the source, the rest stays as the last update left it. A window that has no
// picture yet, or one of another size, takes the whole source.
BOOL UpdateLayeredWindowIndirect(HWND hwnd, const UPDATELAYEREDWINDOWINFO* info);
