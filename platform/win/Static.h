#pragma once
// CStatic: a text label (SS_LEFT, SS_CENTER, SS_RIGHT; word-wrapped unless SS_SIMPLE or
// SS_LEFTNOWORDWRAP; SS_CENTERIMAGE centres vertically; the SS_*ELLIPSIS styles shorten one
// line; '&' marks a mnemonic unless SS_NOPREFIX). Before painting it asks its parent with
// WM_CTLCOLORSTATIC, whose handler may set the text colour on the device context. Without
// SS_NOTIFY it is transparent to the mouse (its parent gets the clicks); with it, it sends
// STN_CLICKED and STN_DBLCLK. SS_OWNERDRAW sends WM_DRAWITEM. Pictures (SS_BITMAP, SS_ICON)
// belong to the painting layer. User-interface thread.

#include "platform/win/Wnd.h"

class CStatic : public CWnd {
 public:
  using CWnd::Create;
  virtual BOOL Create(const QString& lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                      UINT nID = 0xFFFF);
};
