#pragma once
// Message boxes: a text, a caption, one of Win32's button sets and an icon, shown modally (the
// other windows take no input meanwhile; messages, timers and worker threads' sends go on).
// Returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE);
// closing the box answers as its cancel button does (IDOK for MB_OK), 0 for a set without one.
// A hook (ServiceHooks.h) answers in tests. User-interface thread; 0 elsewhere.

#include <QString>

#include "platform/win/WinTypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// An empty caption is Win32's "Error".
int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type);
inline int MessageBoxW(HWND o, const QString& t, const QString& c, UINT type) { return MessageBox(o, t, c, type); }
// Owned by the main window, with the application's name as caption.
int AfxMessageBox(const QString& text, UINT type = MB_OK, UINT helpId = 0);
