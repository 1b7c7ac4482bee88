#pragma once
// CToolTipCtrl: tips for areas ("tools") of windows. A tool is a rectangle of a window's
// client area, or a whole window (TTF_IDISHWND). The owner relays its mouse messages with
// RelayEvent (usually from PreTranslateMessage): resting on a tool for the initial delay
// shows its text; leaving it, or a mouse button, hides it; after the automatic-pop time it
// goes by itself. TTDT_AUTOMATIC sets the initial delay and derives the others (pop 10x,
// reshow 1/5), as Win32 does. User-interface thread.

#include "platform/win/Wnd.h"

struct TOOLINFO {
  UINT cbSize;
  UINT uFlags;     // TTF_IDISHWND: uId is the tool window's handle
  HWND hwnd;       // the window that holds the tool
  UINT_PTR uId;
  RECT rect;       // in hwnd's client coordinates
  HINSTANCE hinst;
  QString lpszText;
  LPARAM lParam;
};

class CToolTipCtrl : public CWnd {
 public:
  using CWnd::Create;
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

  // A rectangle of pWnd (nIDTool names it), or with no rectangle and id 0 the whole pWnd.
  BOOL AddTool(CWnd* pWnd, const QString& text, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(const QString& text, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
  // dwDuration TTDT_AUTOMATIC, TTDT_INITIAL, TTDT_AUTOPOP or TTDT_RESHOW; -1 restores it.
  void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(static_cast<WORD>(iTime), 0)); }
  void SetDelayTime(UINT nDelay) { SetDelayTime(TTDT_AUTOMATIC, static_cast<int>(nDelay)); }
  int GetDelayTime(DWORD dwDuration) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration)); }
  void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
  void Pop() { SendMessage(TTM_POP); }
  void Update() { SendMessage(TTM_UPDATE); }

 private:
  TOOLINFO ToolFor(CWnd* pWnd, UINT_PTR nIDTool) const;
};
