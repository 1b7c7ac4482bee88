#include "updater/NovaliftApp.h"

#include "platform/win/Translations.h"
#include "updater/NovaliftDlg.h"
#include "updater/UpdaterCommandLine.h"
#include "updater/UpdaterProgram.h"

BOOL CNovaliftApp::InitInstance() {
  CWinApp::InitInstance();
  // The buttons of its boxes speak the program's language.
  win::InstallStandardTranslations(QLocale(QLocale::Chinese, QLocale::China));
  const UpdaterCommandLine commandLine = ParseUpdaterCommandLine(m_lpCmdLine);
  if (!commandLine.launchedByPlayer) {
    ::MessageBox(nullptr, QStringLiteral(u"升级程序无法独立启动!"), UpdaterBoxCaption(), MB_OK);
    return FALSE;
  }
  m_strListUrl = commandLine.listUrl;
  CNovaliftDlg dialog(m_strListUrl);
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
