#pragma once
// Cursors and icons. System cursors are Qt's shapes; the program's own come from picture files
// (.cur files keep their hot spot) in the program folder's "resource" folder (Resources.h) or
// anywhere (LoadCursorFromFile). SetCursor shows a cursor over the window the mouse is over (or
// the one that has captured it) until the next WM_SETCURSOR, whose default handling shows the
// window class's cursor in the client area and the sizing cursors on the borders.
// User-interface thread, except loading and destroying, which work on any thread.

#include <QString>

#include "platform/win/Resources.h"
#include "platform/win/WinTypes.h"

inline const QString IDC_ARROW = MAKEINTRESOURCE(32512);
inline const QString IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const QString IDC_WAIT = MAKEINTRESOURCE(32514);
inline const QString IDC_CROSS = MAKEINTRESOURCE(32515);
inline const QString IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const QString IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const QString IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const QString IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const QString IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const QString IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const QString IDC_NO = MAKEINTRESOURCE(32648);
inline const QString IDC_HAND = MAKEINTRESOURCE(32649);
inline const QString IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const QString IDC_HELP = MAKEINTRESOURCE(32651);
inline const QString IDI_APPLICATION = MAKEINTRESOURCE(32512);

// With a null instance: a system cursor (IDC_*); otherwise the program's resource
// "resource/<name>.cur" (or .png, .ico). NULL when there is none.
HCURSOR LoadCursor(HINSTANCE instance, const QString& name);
inline HCURSOR LoadCursorW(HINSTANCE i, const QString& n) { return LoadCursor(i, n); }
HCURSOR LoadCursorFromFile(const QString& path);
inline HCURSOR LoadCursorFromFileW(const QString& p) { return LoadCursorFromFile(p); }
// The program's icon "resource/<name>.ico" (or .png); a null instance's IDI_APPLICATION is the
// program's window icon.
HICON LoadIcon(HINSTANCE instance, const QString& name);
inline HICON LoadIconW(HINSTANCE i, const QString& n) { return LoadIcon(i, n); }
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// Returns the cursor shown before; NULL hides nothing and shows the arrow.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
BOOL SetCursorPos(int x, int y);
