#pragma once
// Inside the window layer: the built-in window classes, each registered by the file that
// implements it.

#include "platform/win/WinStyles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WndBridge.h"

namespace win::detail {

void RegisterPlainWindowClasses();  // "AfxWnd"
void RegisterDialogClass();         // "#32770"
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterScrollBarClass();
void RegisterProgressClass();
void RegisterHeaderClass();
void RegisterListViewClass();
void RegisterToolTipClass();

bool IsStandardClass(const QString& name);
// A class of plain windows (what RegisterClass makes).
WindowClass PlainWindowClass(const WNDCLASS& info);

// A class whose windows are made of WidgetT (constructed from the CREATESTRUCT and the
// parent's client widget) and whose dialog-template controls get an ObjectT.
template <class WidgetT, class ObjectT>
WindowClass ControlClass(const QString& name, UINT classStyle) {
  WindowClass cls;
  cls.info.style = classStyle;
  cls.info.hInstance = AfxGetInstanceHandle();
  cls.info.lpszClassName = name;
  cls.makeWidget = [](const CREATESTRUCT& cs, QWidget* parent) -> WndBridge* {
    return new WidgetT(cs, parent);
  };
  cls.makeObject = []() -> CWnd* { return new ObjectT; };
  return cls;
}

// Focus as Win32 gives it: by Tab for WS_TABSTOP controls, by click for the others.
inline void ApplyTabStop(QWidget* widget, DWORD style) {
  widget->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

// Win32's exact search of list lines: after `startAfter` (-1: from the top), wrapping round,
// without regard to case; -1 when absent.
inline int FindItemExact(int count, int startAfter, const std::function<QString(int)>& textAt,
                         const QString& text) {
  const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
  for (int n = 0; n < count; ++n) {
    const int i = (first + n) % count;
    if (textAt(i).compare(text, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// Where a sorted list takes a new line: after the lines that sort before or equal to it.
inline int SortedInsertPosition(int count, const std::function<QString(int)>& textAt,
                                const QString& text) {
  int position = 0;
  while (position < count && textAt(position).compare(text, Qt::CaseInsensitive) <= 0) ++position;
  return position;
}

}  // namespace win::detail
