#pragma once
// CScrollBar: a scroll bar control (SBS_HORZ or SBS_VERT). As in Win32 the program owns the
// position: the user's clicks and drags send WM_HSCROLL or WM_VSCROLL (lParam: this
// control) to the parent, which sets the new position. The range starts empty (0 to 0).
// User-interface thread.

#include "platform/win/Wnd.h"

class CScrollBar : public CWnd {
 public:
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // Both return the previous position.
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE) {
    return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
  }
  int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
    SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
  }
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL bRedraw = TRUE) {
    SendMessage(SBM_SETSCROLLINFO, bRedraw, reinterpret_cast<LPARAM>(info));
    return TRUE;
  }
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT nMask = SIF_ALL) const;
  int GetScrollLimit() const;
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) {
    return static_cast<BOOL>(SendMessage(SBM_ENABLE_ARROWS, nArrowFlags));
  }
  void ShowScrollBar(BOOL bShow = TRUE) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
};
