#pragma once
// The application object. A program derives one class from CWinApp, makes one global object
// of it, and its main() returns AfxWinMain(argc, argv):
//
//   class CMyApp : public CWinApp { BOOL InitInstance() override; };
//   CMyApp theApp;
//   int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
//
// AfxWinMain makes the Qt application and calls InitInstance. When it returns FALSE (a
// program whose main loop is a modal dialog run inside InitInstance), ExitInstance follows at
// once; otherwise Run handles messages until PostQuitMessage and then calls ExitInstance.
// Afterwards every window still open is destroyed and the worker threads are asked to stop
// and joined (10 seconds at most). User-interface thread only.

#include <QString>
#include <QStringList>

#include "platform/win/Wnd.h"

class CWinApp : public CCmdTarget {
 public:
  // An empty name: the program's file name without extension.
  explicit CWinApp(const QString& appName = QString());
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  // Returns the program's exit code (the PostQuitMessage code by default).
  virtual int ExitInstance();
  virtual int Run();

  CWnd* m_pMainWnd = nullptr;
  QString m_pszAppName;
  // The arguments after the program's path, as received, joined by blanks.
  QString m_lpCmdLine;
  QStringList m_arguments;  // the same, one entry per argument
};

CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
QString AfxGetAppName();
int AfxWinMain(int argc, char** argv);
