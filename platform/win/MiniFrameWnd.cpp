/*
 * Creates a popup tool window by adjusting the styles and handing the rest to CWnd::CreateEx.
 */
#include "platform/win/MiniFrameWnd.h"

BOOL CMiniFrameWnd::Create(const QString& lpClassName, const QString& lpWindowName, DWORD dwStyle,
                           const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, const QString& lpClassName, const QString& lpWindowName,
                             DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT) {
  // Ownership goes to the parent's top-level window, even when a child is passed.
  HWND owner = pParentWnd ? ::GetAncestor(pParentWnd->m_hWnd, GA_ROOT) : nullptr;
  // The rectangle's edges become a size: left 10 and right 210 give width 200.
  return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, (dwStyle & ~WS_CHILD) | WS_POPUP,
                        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, owner, 0);
}
