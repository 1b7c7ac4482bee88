#include "updater/NovaliftApp.h"

#include "updater/NovaliftDlg.h"
#include "updater/UpdaterCommandLine.h"

BOOL CNovaliftApp::InitInstance() {
  CWinApp::InitInstance();
  const UpdaterCommandLine commandLine = ParseUpdaterCommandLine(m_lpCmdLine);
  if (!commandLine.launchedByPlayer) {
    AfxMessageBox(QStringLiteral(u"升级程序无法独立启动!"), MB_OK);
    return FALSE;
  }
  m_strListUrl = commandLine.listUrl;
  CNovaliftDlg dialog(m_strListUrl);
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
