#pragma once
// Window classes: a name with class styles (CS_DBLCLKS decides whether a window receives
// double clicks), an optional window procedure for windows without an object, and the kind of
// widget its windows are made of. The standard classes ("BUTTON", "EDIT", "STATIC",
// "LISTBOX", "COMBOBOX", "SCROLLBAR", "msctls_progress32", "SysHeader32", "tooltips_class32",
// the dialog class "#32770" and the class library's plain "AfxWnd") always exist; names are
// matched without regard to case. User-interface thread.

#include <QString>
#include <functional>

#include "platform/win/WinStructs.h"

// Registers a class of plain windows. 0 when the name is taken or empty.
ATOM RegisterClass(const WNDCLASS* wndClass);
BOOL UnregisterClass(const QString& className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const QString& className, WNDCLASS* wndClass);
// A class of plain windows with these attributes, registered on first use; returns its name.
QString AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
// The program's instance handle (non-null, for the calls that take one).
HINSTANCE AfxGetInstanceHandle();

class CWnd;
class QWidget;

namespace win::detail {

class WndBridge;


struct WindowClass {
  WNDCLASS info{};
  // Makes the widget of a new window; `parent` is the parent's client widget or null.
  std::function<WndBridge*(const CREATESTRUCT& cs, QWidget* parent)> makeWidget;
  // Makes the object a dialog template's control of this class gets.
  std::function<CWnd*()> makeObject;
};

const WindowClass* FindWindowClass(const QString& name);
// Adds a built-in class (the control classes register themselves through this).
void AddWindowClass(WindowClass cls);

}  // namespace win::detail
