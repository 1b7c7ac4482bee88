#pragma once
// Which top-level windows have a button in the desktop's task bar, by the Win32 rule: an
// unowned window that is no tool window, or any window with WS_EX_APPWINDOW. The button of a
// hub window that is not shown (a program's hidden top window) goes to the windows it owns that
// have a minimise box, or no caption (the program's display windows, shown one at a time). The others (owned pop-ups, floating tool windows, tips) ask the window
// manager to leave them out.

#include "platform/win/WinTypes.h"

class QWidget;

namespace win {

// True when the top-level window `hwnd` belongs in the task bar; false for child windows.
bool ShowsInTaskbar(HWND hwnd);

}  // namespace win

namespace win::detail {
struct WindowRecord;
// Tells the window manager to keep the window out of the task bar and the pager when it has no
// button there (X11; nothing elsewhere): in its state before it is mapped, by a request once it
// is. A window that carries the program's button without a title of its own is titled as the
// hub is.
void ApplyTaskbarPresence(WindowRecord* record);
// The same for a top-level widget of the window layer's own that has no window record (a
// message box): kept out of the task bar and the pager.
void KeepOutOfTaskbar(QWidget* window);
}  // namespace win::detail
