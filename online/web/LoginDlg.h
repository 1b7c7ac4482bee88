#pragma once
// The login dialog: the service's login page in a web view. When the page reaches the login
// result, the view hands the response to this dialog (WM_VT_WEB_LOGIN_RESPONSE); the dialog
// passes the session id to the controller (WM_VT_LOGIN_RESULT, sent, so the user information is
// on its way before the dialog closes), hides the main window's registration link and closes.
// Enter only logs; Escape, the close button and closing the window cancel.
//
// The controller is the application's main window; the host (IVTWebHost) gives the current
// song for the operation log, the main window, and what the page's view acts on. Modal; the
// main window keeps the object until its next login request. User-interface thread.

#include "platform/win/AfxGdi.h"
#include "platform/win/AfxWin.h"
#include "platform/win/BitmapButton.h"

#include <QString>
#include <memory>

class CFixedHtmlView;
class IVTWebHost;

class CLoginDlg : public CDialog {
 public:
  static constexpr UINT IDD = 170;
  // The most UTF-16 units of a session id that the controller is handed.
  static constexpr int kMaxSessionId = 63;

  explicit CLoginDlg(CWnd* pParent = nullptr);
  ~CLoginDlg() override;

  // The controller side of the dialog and of its page view; null acts on nothing.
  void SetHost(IVTWebHost* host);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The session id of a login response: the text after its first "$" (the whole text without
  // one), cut to kMaxSessionId units.
  static QString SessionIdOf(const QString& response);

  std::unique_ptr<CFixedHtmlView> m_pView;
  CBitmapButton m_btnClose;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // wParam the response text (a const QString*, valid during the call).
  afx_msg LRESULT OnWebLoginResponse(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnCloseButton();
  DECLARE_MESSAGE_MAP()

 private:
  void Log(int code, int controlId);

  IVTWebHost* m_pHost = nullptr;
};
