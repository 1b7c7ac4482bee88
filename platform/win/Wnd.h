#pragma once
// CWnd: the window object of the class library. It wraps a window handle (m_hWnd) and
// handles the window's messages through its message map (MessageMap.h) and WindowProc.
//
// Threads: every member belongs to the user-interface thread, except IsWindow(),
// PostMessage() and SendMessage(), which work from any thread (see WinUser.h). Members fail
// (FALSE, 0, NULL) on a window that does not exist.
//
// Lifetime: the object and the window are separate. Destroying the window (DestroyWindow,
// or the destruction of its parent or owner) sends WM_DESTROY and then WM_NCDESTROY; the
// default WM_NCDESTROY handling detaches the object and calls PostNcDestroy, where objects
// that own themselves delete themselves. Destroying the object destroys its window.

#include <QString>

#include "platform/win/MessageMap.h"
#include "platform/win/WinUser.h"

class QWidget;
class CDataExchange;
class CWnd;

namespace win::detail {
struct WindowRecord;
void FinishNcDestroy(WindowRecord* record);
}  // namespace win::detail

class CCmdTarget {
 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Runs the handler of a command (WM_COMMAND kind `code`), a notification or a reflected
  // notification of this class's message maps. TRUE when a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, UINT nKind, UINT nCode, WPARAM wParam, LPARAM lParam,
                        LRESULT* pResult);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // The first entry of this object's maps that takes the message, or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};

// Run-modal-loop flags.
constexpr DWORD MLF_NOIDLEMSG = 0x0001;
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  // The window notifications go to when it is not the parent (SetOwner).
  HWND m_hWndOwner = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }

  // The object of a window (made on demand for windows that have none), or null for a
  // handle that names no window.
  static CWnd* FromHandle(HWND hwnd);
  // The object that handles the window's messages, without making one.
  static CWnd* FromHandlePermanent(HWND hwnd);

  // Creation. A class name names a registered window class (WindowClass.h); an empty one is
  // the plain window class. Create makes a child window (WS_CHILD is added).
  virtual BOOL Create(const QString& lpszClassName, const QString& lpszWindowName, DWORD dwStyle,
                      const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  BOOL CreateEx(DWORD dwExStyle, const QString& lpszClassName, const QString& lpszWindowName,
                DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                void* lpParam = nullptr);
  // hWndParent is the parent of a child window, the owner of a top-level one, or
  // HWND_MESSAGE for a message-only window.
  BOOL CreateEx(DWORD dwExStyle, const QString& lpszClassName, const QString& lpszWindowName,
                DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                UINT nIDorMenu, void* lpParam = nullptr);
  virtual BOOL DestroyWindow();
  // Binds this object to an existing window (taking over from the object the layer made
  // for it); FALSE when another object of the program already handles it.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();
  BOOL Attach(HWND hwnd);
  HWND Detach();

  // Messages.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE) const;
  // The default handling of the message being handled now.
  LRESULT Default();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // The queued messages of a window and its parents: the windows from pMsg->hwnd up to
  // hWndStop are asked in turn; TRUE when one took the message.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

  // Window state.
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

  // Styles.
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
  // TRUE when the style changed; nFlags other than 0 are passed to SetWindowPos.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWL_ID, nID)); }

  // Text.
  void SetWindowText(const QString& text) { ::SetWindowText(m_hWnd, text); }
  QString GetWindowText() const { return ::GetWindowText(m_hWnd); }
  void GetWindowText(QString& text) const { text = ::GetWindowText(m_hWnd); }
  int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
  void SetFont(HFONT font, BOOL bRedraw = TRUE);
  // The window's big or small icon (WM_SETICON); the previous one, or null. The caller keeps
  // the icon alive while the window shows it.
  HICON SetIcon(HICON icon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
  }
  HICON GetIcon(BOOL bBigIcon) const {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
  }
  HFONT GetFont() const;

  // Geometry.
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags);
  }
  BOOL SetWindowPos(std::nullptr_t, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, nullptr, x, y, cx, cy, nFlags);
  }
  // The class library's names for the z-order places: SetWindowPos(&wndTopMost, ...).
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;
  void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, cx, cy, bRepaint);
  }
  void MoveWindow(LPCRECT rect, BOOL bRepaint = TRUE);
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
  void ScreenToClient(LPRECT rect) const;
  void MapWindowPoints(CWnd* pWndTo, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, pWndTo ? pWndTo->m_hWnd : nullptr, points, count);
  }
  void MapWindowPoints(CWnd* pWndTo, LPRECT rect) const;
  void CenterWindow(CWnd* pAlternateOwner = nullptr);

  // Relations.
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetOwner() const;
  void SetOwner(CWnd* pOwnerWnd);
  CWnd* GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
  CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
  CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
  BOOL IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
  CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

  // Dialog items.
  void SetDlgItemText(int nID, const QString& text) { ::SetWindowText(::GetDlgItem(m_hWnd, nID), text); }
  QString GetDlgItemText(int nID) const { return ::GetWindowText(::GetDlgItem(m_hWnd, nID)); }
  void CheckDlgButton(int nID, UINT nCheck);
  UINT IsDlgButtonChecked(int nID) const;
  void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck);
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
  }

  // A message box owned by this window (MessageBox.h); an empty caption is the application's
  // name.
  int MessageBox(const QString& text, const QString& caption = QString(), UINT type = 0) const;

  // Painting.
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
  void InvalidateRect(LPCRECT rect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, rect, bErase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
  }
  void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, bRedraw, 0); }

  // Timers (see ::SetTimer).
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
  }
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

  // Scroll bars of a window created with WS_VSCROLL or WS_HSCROLL (nBar SB_VERT, SB_HORZ).
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO info, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO info, UINT nMask = SIF_ALL) const;
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
  int GetScrollPos(int nBar) const;
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  void GetScrollRange(int nBar, LPINT minPos, LPINT maxPos) const;
  int GetScrollLimit(int nBar) const;
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);

  // Data exchange with the controls of a dialog (see DataExchange.h). FALSE when an
  // exchange failed (a missing control); the failing control gets the focus.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX) {}

  // A modal loop on this window (CDialog::DoModal runs one). Returns EndModalLoop's result,
  // -1 when the window was destroyed or PostQuitMessage ended the loop.
  virtual int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

  // The Qt widget behind the window, for the layers built on this one (painting, input),
  // and the one that is its client area (where it paints; a scroll area's viewport).
  QWidget* GetWidget() const;
  QWidget* GetClientWidget() const;

 protected:
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs) { return TRUE; }
  virtual void PreSubclassWindow() {}
  virtual void PostNcDestroy() {}
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A notification its parent reflects back to this control; TRUE when this control took
  // it. The default runs the control's reflected-message entries.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Offers a notification back to the control `hWndChild` (message reflection).
  static BOOL ReflectToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT* pResult);

  // The standard handlers: each runs the default handling of its message.
  int OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
  void OnDestroy() { Default(); }
  void OnNcDestroy();
  void OnClose() { Default(); }
  void OnSize(UINT, int, int) { Default(); }
  void OnMove(int, int) { Default(); }
  void OnMoving(UINT, LPRECT) { Default(); }
  void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
  void OnWindowPosChanged(WINDOWPOS*) { Default(); }
  void OnShowWindow(BOOL, UINT) { Default(); }
  void OnActivate(UINT, CWnd*, BOOL) { Default(); }
  void OnEnable(BOOL) { Default(); }
  void OnTimer(UINT_PTR) { Default(); }
  void OnPaint() { Default(); }
  void OnNcPaint() { Default(); }
  BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
  void OnIconEraseBkgnd(CDC*) { Default(); }
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnSysColorChange() { Default(); }
  void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
  LRESULT OnNcHitTest(CPoint) { return Default(); }
  UINT OnGetDlgCode() { return static_cast<UINT>(Default()); }
  void OnSysCommand(UINT, LPARAM) { Default(); }
  HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
  void OnSetFocus(CWnd*) { Default(); }
  void OnKillFocus(CWnd*) { Default(); }
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnDropFiles(HDROP) { Default(); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }
  void OnLButtonUp(UINT, CPoint) { Default(); }
  void OnLButtonDblClk(UINT, CPoint) { Default(); }
  void OnRButtonDown(UINT, CPoint) { Default(); }
  void OnRButtonUp(UINT, CPoint) { Default(); }
  void OnRButtonDblClk(UINT, CPoint) { Default(); }
  void OnMButtonDown(UINT, CPoint) { Default(); }
  void OnMButtonUp(UINT, CPoint) { Default(); }
  void OnMouseHover(UINT, CPoint) { Default(); }
  void OnMouseLeave() { Default(); }
  BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
  int OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
  void OnNcMouseMove(UINT, CPoint) { Default(); }
  void OnNcLButtonDown(UINT, CPoint) { Default(); }
  void OnNcLButtonUp(UINT, CPoint) { Default(); }
  void OnNcLButtonDblClk(UINT, CPoint) { Default(); }
  void OnNcRButtonDown(UINT, CPoint) { Default(); }
  void OnNcRButtonUp(UINT, CPoint) { Default(); }
  void OnKeyDown(UINT, UINT, UINT) { Default(); }
  void OnKeyUp(UINT, UINT, UINT) { Default(); }
  void OnChar(UINT, UINT, UINT) { Default(); }
  void OnSysKeyDown(UINT, UINT, UINT) { Default(); }

  DECLARE_MESSAGE_MAP()

 private:
  friend void win::detail::FinishNcDestroy(win::detail::WindowRecord* record);
  explicit CWnd(HWND placeHolder) : m_hWnd(placeHolder) {}
  void BindHandle(HWND hwnd);
};

