#pragma once
// The clipboard with Win32's formats, on the desktop's clipboard: CF_TEXT (text in the ANSI code
// page, NUL-terminated) and CF_UNICODETEXT (UTF-16) are its text, CF_HDROP (a DROPFILES
// block) its file list (text/uri-list), and a registered format "name" the MIME type
// "application/x-sonvia-name". Data set while the clipboard is open is published when it is
// closed. User-interface thread.

#include <QString>

#include "platform/win/GlobalMemory.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;

// FALSE while another window has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes ownership of the block; returns it, or NULL when the clipboard is not open.
HANDLE SetClipboardData(UINT format, HANDLE data);
// A block owned by the clipboard, valid until it is closed; NULL when the format is absent.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The same number for the same name (0xC000 and above); 0 for an empty name.
UINT RegisterClipboardFormat(const QString& name);
inline UINT RegisterClipboardFormatW(const QString& name) { return RegisterClipboardFormat(name); }
int GetClipboardFormatName(UINT format, QString* name, int maxCount);
