#pragma once
// The feedback dialog: a subject and a text for the service. Submit checks both, sends them with
// the "addmessage" call on a service thread and waits for its answer with the dialog open: a
// delivered message is thanked for and closes the dialog, a failed one is reported and the
// text stays for another try. Modal, on the caller's stack; user-interface thread.

#include "platform/win/AfxWin.h"

#include <QString>

class IVTWebHost;

class CMessageDlg : public CDialog {
 public:
  static constexpr UINT IDD = 138;
  // The longest text the service takes, in UTF-16 units.
  static constexpr int kMaxContent = 300;

  explicit CMessageDlg(CWnd* pParent = nullptr);

  // Gives the current song for the operation log; null logs none.
  void SetHost(IVTWebHost* host) { m_pHost = host; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CEdit m_editSubject;
  CEdit m_editContent;
  QString m_strSubject;
  QString m_strContent;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // wParam the call's result (ServiceErrors.h).
  afx_msg LRESULT OnFeedbackDone(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void Log(int code, int controlId);
  void Notice(const QString& text);

  IVTWebHost* m_pHost = nullptr;
  bool m_bSending = false;
};
