#pragma once
// CMiniFrameWnd: a top-level frame with a small caption (a tool window), owned by the window
// given as its parent. User-interface thread; Create fails (FALSE) as CWnd::CreateEx does.

#include "platform/win/Wnd.h"

class CMiniFrameWnd : public CWnd {
 public:
  using CWnd::Create;
  // `style` without WS_CHILD: the frame is a popup owned by pParentWnd's top-level window.
  virtual BOOL Create(const QString& lpClassName, const QString& lpWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd = nullptr, UINT nID = 0);
  virtual BOOL CreateEx(DWORD dwExStyle, const QString& lpClassName, const QString& lpWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd = nullptr, UINT nID = 0);
};
